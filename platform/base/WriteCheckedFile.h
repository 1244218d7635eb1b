#pragma once
#include <QFile>

// A file that remembers why its first write failed. Some writers never look at what their
// writes return (Qt's PDF engine): through this file their output on a full disk is known to
// be cut instead of passing for complete.
class WriteCheckedFile : public QFile
{
public:
    using QFile::QFile;
    // Writes out what is buffered and closes the file. The system's error number of the first
    // write that failed, 0 when every write went through.
    int Finish();
    int WriteError() const { return m_error; }

protected:
    qint64 writeData(const char* data, qint64 len) override;

private:
    void noteError();
    int m_error = 0;
};
