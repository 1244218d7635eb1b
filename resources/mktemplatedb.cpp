// Builds a template database (an SQLite file) from an SQL script.
//   mktemplatedb <script.sql> <output.tdbd>
// Statements end with ';' at the end of a line. A line @include(file) stands for that file's
// lines (the tables and colours the databases share). A token @layout(file) stands for a BLOB
// holding that text file's content as UTF-16 little-endian code units (no byte-order mark,
// no terminator), the form in which templates store their layouts; the file is read
// relative to the script's folder.
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTextStream>
#include <cstdio>

static QByteArray utf16le(const QString& text)
{
    QByteArray out;
    out.reserve(text.size() * 2);
    for (QChar c : text) {
        out.append(char(c.unicode() & 0xFF));
        out.append(char(c.unicode() >> 8));
    }
    return out;
}

static int fail(const QString& msg)
{
    std::fprintf(stderr, "mktemplatedb: %s\n", qPrintable(msg));
    return 1;
}

// The script's lines with every @include(file) line replaced by that file's lines.
static bool expandIncludes(const QString& path, QStringList& out, int depth = 0)
{
    QFile f(path);
    if (depth > 8 || !f.open(QIODevice::ReadOnly)) {
        fail(QStringLiteral("cannot read %1").arg(path));
        return false;
    }
    static const QRegularExpression include(QStringLiteral("^\\s*@include\\(([^)]+)\\)\\s*$"));
    const QString dir = QFileInfo(path).absolutePath();
    for (const QString& line : QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'))) {
        const auto m = include.match(line);
        if (!m.hasMatch())
            out << line;
        else if (!expandIncludes(dir + QLatin1Char('/') + m.captured(1).trimmed(), out, depth + 1))
            return false;
    }
    return true;
}

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    if (argc != 3)
        return fail(QStringLiteral("usage: mktemplatedb <script.sql> <output.tdbd>"));
    const QString script = QString::fromLocal8Bit(argv[1]);
    const QString output = QString::fromLocal8Bit(argv[2]);
    QStringList lines;
    if (!expandIncludes(script, lines))
        return 1;
    const QString baseDir = QFileInfo(script).absolutePath();

    const QString tmp = output + QStringLiteral(".tmp");
    QFile::remove(tmp);
    int rc = 0;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("build"));
        db.setDatabaseName(tmp);
        if (!db.open())
            return fail(db.lastError().text());
        QSqlQuery q(db);
        db.transaction();
        static const QRegularExpression endOfStatement(QStringLiteral(";\\s*$"), QRegularExpression::MultilineOption);
        static const QRegularExpression layoutToken(QStringLiteral("@layout\\(([^)]+)\\)"));
        QString statement;
        for (const QString& line : lines) {
            if (line.trimmed().startsWith(QLatin1String("--")) && statement.trimmed().isEmpty())
                continue;
            statement += line + QLatin1Char('\n');
            if (!endOfStatement.match(line).hasMatch())
                continue;
            QList<QByteArray> blobs;
            QString text = statement;
            for (auto m = layoutToken.match(text); m.hasMatch(); m = layoutToken.match(text)) {
                QFile lf(baseDir + QLatin1Char('/') + m.captured(1).trimmed());
                if (!lf.open(QIODevice::ReadOnly))
                    return fail(QStringLiteral("cannot read %1").arg(lf.fileName()));
                blobs << utf16le(QString::fromUtf8(lf.readAll()));
                text.replace(m.capturedStart(), m.capturedLength(), QStringLiteral("?"));
            }
            q.prepare(text);
            for (const QByteArray& b : blobs)
                q.addBindValue(b);
            if (!q.exec()) {
                rc = fail(QStringLiteral("%1\n%2").arg(q.lastError().text(), text));
                break;
            }
            statement.clear();
        }
        if (rc == 0)
            db.commit();
        q.finish();
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("build"));
    if (rc != 0) {
        QFile::remove(tmp);
        return rc;
    }
    QFile::remove(output);
    if (!QFile::rename(tmp, output))
        return fail(QStringLiteral("cannot write %1").arg(output));
    return 0;
}
