#pragma once

// What the helper tavindor-xlsread writes to its standard output for the first worksheet of a
// legacy Excel workbook, and the exchange engine reads back. Lines of ASCII words end in '\n';
// a cell's value follows its line as that many bytes of UTF-8:
//   "TNXLS 1"                       the format and its version
//   "D <rows> <columns>"            the worksheet's size
//   per row, from 0 in order:
//     "R <row>"
//     "C <column> <kind> <bytes>"   each cell that holds a value, columns ascending
//   "E"                             the end; anything after it is damage
// Kinds: 'T' text, 'N' number (C locale), 'D' date "yyyy-MM-dd", 'M' date and time
// "yyyy-MM-dd hh:mm:ss", 'H' time "hh:mm:ss".
// The helper's exit code tells why a file was refused; its standard error carries a number.
namespace XlsFrameFormat
{
constexpr const char* Magic = "TNXLS 1";
constexpr int ExitOk = 0;
constexpr int ExitUsage = 1;
constexpr int ExitNotAWorkbook = 2; // standard error: FreeXL's error code
constexpr int ExitPassword = 3;
constexpr int ExitNoWorksheet = 4;
constexpr int ExitBadCell = 5; // standard error: the 1-based row
constexpr int ExitWriteFailed = 6;
// Never more than these; BIFF8 has at most 65536 rows and 256 columns.
constexpr unsigned MaxRows = 16u * 1024u * 1024u;
constexpr unsigned MaxColumns = 65535u;
} // namespace XlsFrameFormat
