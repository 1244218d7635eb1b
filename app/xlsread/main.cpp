// tavindor-xlsread <file>: reads the first worksheet of a legacy Excel workbook with FreeXL and
// writes its cells to standard output (exchange/XlsFrameFormat.h). It runs in a process of its
// own because FreeXL can crash on damaged files; the program turns a crash into an error.
#include "exchange/XlsFrameFormat.h"

#include <freexl.h>

#include <cstdio>
#include <cstring>

namespace
{
using namespace XlsFrameFormat;

// Writes a header line "C column kind length" and then exactly length raw bytes with no line end.
// For example, the text Meier in column 2 gives "C 2 T 5" followed by Meier. It returns false when
// either write fails, so the loops stop.
bool cell(unsigned column, char kind, const char* bytes, size_t length)
{
    return std::printf("C %u %c %zu\n", column, kind, length) > 0
        && (length == 0 || std::fwrite(bytes, 1, length, stdout) == length);
}

bool text(unsigned column, char kind, const char* value)
{
    // A null text is written as a cell of length 0, for which cell writes only the header line.
    return cell(column, kind, value ? value : "", value ? std::strlen(value) : 0);
}

int read(const char* path)
{
    const void* handle = nullptr;
    // The handle may be set even when opening fails, so it is closed before returning; the FreeXL
    // code goes to stderr.
    const int rc = freexl_open(path, &handle);
    if (rc != FREEXL_OK) {
        if (handle)
            freexl_close(handle);
        std::fprintf(stderr, "%d\n", rc);
        return ExitNotAWorkbook;
    }
    unsigned int password = 0;
    if (freexl_get_info(handle, FREEXL_BIFF_PASSWORD, &password) == FREEXL_OK && password == FREEXL_BIFF_OBFUSCATED) {
        freexl_close(handle);
        return ExitPassword;
    }
    unsigned int rows = 0;
    unsigned short columns = 0;
    // Only the first worksheet is read. A sheet of more than MaxRows rows is refused like a
    // missing one, before any output.
    if (freexl_select_active_worksheet(handle, 0) != FREEXL_OK
        || freexl_worksheet_dimensions(handle, &rows, &columns) != FREEXL_OK || rows > MaxRows) {
        freexl_close(handle);
        return ExitNoWorksheet;
    }
    // The output is the magic line and "D rows columns", then "R row" with that row's cells for
    // each row, and finally "E".
    bool ok = std::printf("%s\nD %u %u\n", Magic, rows, unsigned(columns)) > 0;
    for (unsigned row = 0; ok && row < rows; ++row) {
        ok = std::printf("R %u\n", row) > 0;
        for (unsigned short c = 0; ok && c < columns; ++c) {
            FreeXL_CellValue v;
            // A cell that cannot be read ends the run with its one-based row on stderr; the output
            // written so far has no closing "E".
            if (freexl_get_cell_value(handle, row, c, &v) != FREEXL_OK) {
                freexl_close(handle);
                std::fprintf(stderr, "%u\n", row + 1);
                return ExitBadCell;
            }
            char number[64];
            switch (v.type) {
            case FREEXL_CELL_INT:
                // The cell length is snprintf's return value; 64 bytes hold any int or any %.17g
                // double, and 17 significant digits give the double back exactly.
                ok = cell(c, 'N', number, size_t(std::snprintf(number, sizeof number, "%d", v.value.int_value)));
                break;
            case FREEXL_CELL_DOUBLE:
                ok = cell(c, 'N', number, size_t(std::snprintf(number, sizeof number, "%.17g", v.value.double_value)));
                break;
            case FREEXL_CELL_TEXT:
            case FREEXL_CELL_SST_TEXT:
                ok = text(c, 'T', v.value.text_value);
                break;
            case FREEXL_CELL_DATE:
                ok = text(c, 'D', v.value.text_value);
                break;
            case FREEXL_CELL_DATETIME:
                ok = text(c, 'M', v.value.text_value);
                break;
            case FREEXL_CELL_TIME:
                ok = text(c, 'H', v.value.text_value);
                break;
            // Cells of any other type write nothing, so a row lists only the cells of the types
            // above.
            default:
                break;
            }
        }
    }
    freexl_close(handle);
    // The flush is checked because stdout is fully buffered and a write error may only appear
    // there.
    ok = ok && std::printf("E\n") > 0 && std::fflush(stdout) == 0;
    return ok ? ExitOk : ExitWriteFailed;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: tavindor-xlsread <file.xls>\n");
        return ExitUsage;
    }
    // Static, because setvbuf needs the buffer to stay valid as long as stdout is in use.
    static char buffer[1 << 16];
    std::setvbuf(stdout, buffer, _IOFBF, sizeof buffer);
    return read(argv[1]);
}
