#pragma once
#include "data/FieldDef.h"

#include <QString>
#include <QVariant>
#include <QVector>

// A target of rows: a header of columns, then one row of stored values per record (typed as
// the in-memory dataset gives them; null for null), then Finish, which completes the target.
// Nothing the user had is replaced before Finish succeeds. Writers throw Exception
// (EFileError naming the file).
class TableWriter
{
public:
    struct Column {
        QString name;
        TFieldDef def;
    };
    virtual ~TableWriter() = default;
    virtual void Begin(const QVector<Column>& columns, bool headerLine) = 0;
    virtual void WriteRow(const QVector<QVariant>& values) = 0;
    virtual void Finish() = 0;
};

// A file written under a temporary name beside the target and put in its place only when it
// is complete; removed when it never is.
class TempTarget
{
public:
    explicit TempTarget(const QString& target);
    ~TempTarget();
    TempTarget(const TempTarget&) = delete;
    TempTarget& operator=(const TempTarget&) = delete;
    const QString& Path() const { return m_temp; }
    // Replaces the target by the temporary file. Throws EFileError naming the target.
    void Commit();

private:
    QString m_target, m_temp;
    bool m_committed = false;
};

// Writes bytes to fileName through a temporary file that replaces it only when complete.
void WriteFileAtomically(const QString& fileName, const QByteArray& bytes);
