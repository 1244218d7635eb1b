#pragma once
#include "exchange/XlsFrameReader.h"

// The first worksheet of a legacy Excel workbook (BIFF, *.xls): texts, numbers, dates and
// times. FreeXL reads it in the helper program tavindor-xlsread, beside this program, so that
// a damaged file that crashes FreeXL ends in an error and not in a crash of ours.
class XlsReader : public XlsFrameReader
{
public:
    // Reads the workbook now; throws EFileError naming the file (not a workbook, damaged,
    // protected by a password, the reader crashed, took too long or is missing).
    explicit XlsReader(const QString& fileName);

    // The helper: the one set here, else tavindor-xlsread in the program's folder.
    static QString HelperPath();
    static void SetHelperPath(const QString& path);
    // How long the helper may read before it is stopped.
    static int TimeLimitMsecs();
    static void SetTimeLimitMsecs(int msecs);
    // Output of the helper beyond this is refused (a damaged file can repeat one long text in
    // every cell).
    static constexpr qint64 MaxOutputBytes = qint64(512) * 1024 * 1024;
};
