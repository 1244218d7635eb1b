// Import of 100,000 rows whose second value lies in a column that fills no field: once in the
// fifth column, once in the sheet's last (XLSX column XFD, ODS after 16,000 empty columns, XML
// after 16,000 other names). Goal: the time per row does not grow with the widest column (the
// wide file takes at most 1.5 times the narrow one). Prints the best of three runs.
#include "data/TdxMemData.h"
#include "exchange/ExchangeEngine.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <array>
#include <cstdio>
#include <memory>

namespace
{
constexpr int kRows = 100000;

// Builds a fresh, opened target with four fields; importMs calls it once per run, so each import
// starts from an empty set and the record count check stays valid.
std::unique_ptr<TdxMemData> records()
{
    auto d = std::make_unique<TdxMemData>();
    d->AddField(QStringLiteral("Aktennummer"), ftString, 10);
    d->AddField(QStringLiteral("Name"), ftString, 40);
    d->AddField(QStringLiteral("Vorname"), ftWideString, 40);
    d->AddField(QStringLiteral("Jahr"), ftInteger);
    d->Open();
    return d;
}

quint32 crc32(const QByteArray& data)
{
    // The 256-entry table is built once, on the first call, by eight shift-or-xor steps per byte
    // value; the loop below then consumes one input byte per table lookup.
    static const std::array<quint32, 256> table = [] {
        std::array<quint32, 256> t {};
        for (quint32 i = 0; i < 256; ++i) {
            quint32 c = i;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    // Starting from all ones and inverting at the end gives the CRC-32 the zip format stores for
    // each entry.
    quint32 c = 0xFFFFFFFFu;
    for (char b : data)
        c = table[(c ^ quint8(b)) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

// Appends v little-endian, keeping only the low `bytes` bytes: put(b, 0x1234, 2) appends 0x34,
// then 0x12, and put(b, 0x12345, 2) drops the 0x1.
void put(QByteArray& b, quint32 v, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        b.append(char((v >> (8 * i)) & 0xFF));
}

// What a local header and a central directory entry share, from "version needed" on: a stored
// (uncompressed) entry without time, date or extra field.
void putEntryFields(QByteArray& b, quint32 crc, quint32 size, quint32 nameSize)
{
    // Fields in order: version needed, flags, method 0 (stored), time and date together, CRC, both
    // sizes, name length, extra length.
    put(b, 20, 2);
    put(b, 0, 2);
    put(b, 0, 2);
    put(b, 0, 4);
    put(b, crc, 4);
    // Compressed and uncompressed size are equal because nothing is compressed.
    put(b, size, 4);
    put(b, size, 4);
    put(b, nameSize, 2);
    put(b, 0, 2);
}

// A zip file of stored (uncompressed) entries.
void writeZip(const QString& path, const QList<QPair<QByteArray, QByteArray>>& entries)
{
    QByteArray out, central;
    for (const auto& [name, data] : entries) {
        // The local header's offset is recorded before writing it, so the central directory entry
        // can point back to it.
        const quint32 offset = quint32(out.size());
        const quint32 crc = crc32(data);
        put(out, 0x04034b50, 4);
        putEntryFields(out, crc, quint32(data.size()), quint32(name.size()));
        out += name + data;
        put(central, 0x02014b50, 4);
        put(central, 20, 2); // version made by
        putEntryFields(central, crc, quint32(data.size()), quint32(name.size()));
        // Comment length, start disk, internal attributes, then four bytes of external attributes,
        // all zero.
        put(central, 0, 2);
        put(central, 0, 2);
        put(central, 0, 2);
        put(central, 0, 4);
        put(central, offset, 4);
        central += name;
    }
    // The central directory follows the last entry's data; its start is kept for the end record.
    const quint32 at = quint32(out.size());
    out += central;
    // End record: two disk numbers, entries on this disk and in total (two bytes each, so counts
    // wrap above 65535), directory size and offset, comment length.
    put(out, 0x06054b50, 4);
    put(out, 0, 2);
    put(out, 0, 2);
    put(out, quint32(entries.size()), 2);
    put(out, quint32(entries.size()), 2);
    put(out, quint32(central.size()), 4);
    put(out, at, 4);
    put(out, 0, 2);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(out) != out.size())
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
}

void writeXlsx(const QString& path, bool wide)
{
    QByteArray rows;
    for (int r = 1; r <= kRows; ++r) {
        const QByteArray n = QByteArray::number(r);
        // Each row holds "A-n" in column A and "x" either in column E (fifth) or XFD (the sheet's
        // last), with nothing in between.
        rows += "<row r=\"" + n + "\"><c r=\"A" + n + "\" t=\"inlineStr\"><is><t>A-" + n + "</t></is></c><c r=\""
            + (wide ? "XFD" : "E") + n + "\" t=\"inlineStr\"><is><t>x</t></is></c></row>";
    }
    writeZip(path,
        { { "xl/workbook.xml",
              "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheets><sheet "
              "name=\"A\" sheetId=\"1\"/></sheets></workbook>" },
            { "xl/worksheets/sheet1.xml",
                "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>" + rows
                    + "</sheetData></worksheet>" } });
}

void writeOds(const QString& path, bool wide)
{
    // Three repeated empty cells put "x" in the fifth column; 16000 put it in column 16002.
    const QByteArray gap = wide ? "<table:table-cell table:number-columns-repeated=\"16000\"/>"
                                : "<table:table-cell table:number-columns-repeated=\"3\"/>";
    QByteArray rows;
    for (int r = 1; r <= kRows; ++r)
        rows += "<table:table-row><table:table-cell office:value-type=\"string\"><text:p>A-" + QByteArray::number(r)
            + "</text:p></table:table-cell>" + gap
            + "<table:table-cell office:value-type=\"string\"><text:p>x</text:p></table:table-cell></table:table-row>";
    writeZip(path,
        { { "mimetype", "application/vnd.oasis.opendocument.spreadsheet" },
            { "content.xml",
                "<office:document-content xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
                "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
                "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\"><office:body><office:spreadsheet>"
                "<table:table table:name=\"A\">"
                    + rows + "</table:table></office:spreadsheet></office:body></office:document-content>" } });
}

void writeXml(const QString& path, bool wide)
{
    // A first record with 16000 (or 1) empty elements u0, u1, … makes the file name that many
    // distinct fields; every later record uses only the last name.
    QByteArray xml = "<records><record>";
    const int names = wide ? 16000 : 1;
    for (int i = 0; i < names; ++i)
        xml += "<u" + QByteArray::number(i) + "/>";
    xml += "</record>";
    const QByteArray last = "u" + QByteArray::number(names - 1);
    for (int r = 1; r <= kRows; ++r)
        xml += "<record><Aktennummer>A-" + QByteArray::number(r) + "</Aktennummer><" + last + ">x</" + last
            + "></record>";
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(xml + "</records>");
}

double importMs(Exchange::Format format, const QString& file)
{
    // Starts far above any real time, so the first run always replaces it.
    double best = 1e12;
    for (int i = 0; i < 3; ++i) {
        auto target = records();
        Exchange::Options o;
        o.format = format;
        o.fileName = file;
        o.headerLine = false;
        QElapsedTimer t;
        // Only Import is timed; building the target and the options stays outside.
        t.start();
        Exchange::Import(*target, o);
        best = std::min(best, t.nsecsElapsed() / 1e6);
        // A short count is reported but does not fail the run; only the time ratio does.
        if (target->RecordCount() != kRows)
            std::fprintf(stderr, "%s: %d records, not %d\n", qPrintable(file), target->RecordCount(), kRows);
    }
    return best;
}
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    int failed = 0;
    // Each case pairs a format with its file extension and the writer that builds its narrow and
    // wide file.
    const struct {
        Exchange::Format format;
        const char* ext;
        void (*write)(const QString&, bool);
    } cases[] = { { Exchange::Format::Xlsx, "xlsx", writeXlsx }, { Exchange::Format::Ods, "ods", writeOds },
        { Exchange::Format::Xml, "xml", writeXml } };
    for (const auto& c : cases) {
        const QString narrow = dir.filePath(QStringLiteral("narrow.") + QLatin1String(c.ext));
        const QString wide = dir.filePath(QStringLiteral("wide.") + QLatin1String(c.ext));
        c.write(narrow, false);
        c.write(wide, true);
        // Both times are the best of three, which damps one-off stalls such as first file access.
        const double n = importMs(c.format, narrow), w = importMs(c.format, wide);
        std::printf("%-4s %d rows: fifth column %.0f ms, widest column %.0f ms (%.2f x)\n",
            qPrintable(Exchange::FormatKey(c.format)), kRows, n, w, w / n);
        // Counts the formats whose wide file takes more than 1.5 times the narrow one; any such
        // format makes the exit code 1.
        failed += w > 1.5 * n;
    }
    return failed ? 1 : 0;
}
