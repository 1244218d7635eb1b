/*
 * Builds test data for the exchange tests. It makes an open in-memory record set with one field
 * per kind plus sample rows, and text dumps of its stored records. It also provides plain file
 * reads and writes, and zip files made by a python3 process. makeXls assembles a one-sheet legacy
 * Excel workbook byte by byte from little-endian records. It wraps that workbook in a compound
 * file made of a header, one FAT sector, one directory sector and the stream's sectors. writeFile
 * ends the run through qFatal when it fails.
 */
#include "support_ExchangeFixtures.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace ExchangeFixtures
{

std::unique_ptr<TdxMemData> makeRecords()
{
    // addRecord and rows both address fields from index 1, so the eight fields added here are the
    // ones they fill and print.
    auto data = std::make_unique<TdxMemData>();
    data->SetName(QStringLiteral("MemData"));
    data->AddField(QStringLiteral("Aktennummer"), ftString, 10);
    data->AddField(QStringLiteral("Name"), ftString, 30);
    data->AddField(QStringLiteral("Jahr"), ftInteger);
    data->AddField(QStringLiteral("Betrag"), ftCurrency);
    data->AddField(QStringLiteral("Datum"), ftDate);
    data->AddField(QStringLiteral("Aktiv"), ftBoolean);
    data->AddField(QStringLiteral("Zeit"), ftTime);
    data->AddField(QStringLiteral("Menge"), ftFloat);
    data->Open();
    return data;
}

void addRecord(TdxMemData& data, const QStringList& values)
{
    // Empty texts are skipped, so those fields stay null instead of holding an empty value. Value
    // i goes to field i + 1.
    data.Append();
    for (int i = 0; i < values.size(); ++i)
        if (!values.at(i).isEmpty())
            data.SetFieldValue(i + 1, values.at(i));
    data.Post();
}

void addSampleRecords(TdxMemData& data)
{
    addRecord(data,
        { QStringLiteral("A-0001"), QStringLiteral("Müller; \"Hans\""), QStringLiteral("2024"),
            QStringLiteral("1234.5"), QStringLiteral("2024-12-31"), QStringLiteral("True"), QStringLiteral("08:30:00"),
            QStringLiteral("0.25") });
    addRecord(data,
        { QStringLiteral("=1+2"), QStringLiteral("Zeile 1\nZeile 2"), QStringLiteral("-5"), QStringLiteral("-0.99"),
            QStringLiteral("0999-01-02"), QStringLiteral("False"), QStringLiteral("23:59:59"),
            QStringLiteral("1234567.125") });
    // The five empty texts leave Jahr through Zeit null in this record.
    addRecord(data,
        { QStringLiteral("@x"), QStringLiteral("+49 Straße ÄÖÜß €"), QString(), QString(), QString(), QString(),
            QString(), QStringLiteral("-1e-7") });
}

QStringList rows(const TdxMemData& data)
{
    QStringList out;
    // Stored records are read directly, one line per record, with field 0 left out.
    for (int s = 0; s < data.StoredRecordCount(); ++s) {
        QStringList cells;
        for (int f = 1; f < data.FieldCount(); ++f)
            cells << (data.StoredIsNull(s, f) ? QStringLiteral("<null>") : data.StoredText(s, f));
        out << cells.join(u'|');
    }
    return out;
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    // A failed open or a short write ends the run, so callers never go on with a partial file.
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

QByteArray readFile(const QString& path)
{
    QFile f(path);
    // An unreadable file yields the text <missing>, so a comparison fails showing that word
    // instead of an empty result.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

QString python()
{
    // The fixed path is preferred over a PATH lookup. findExecutable returns an empty string when
    // nothing is found, and starting an empty program fails, so makeZip then returns false.
    if (QFileInfo::exists(QStringLiteral("/usr/bin/python3")))
        return QStringLiteral("/usr/bin/python3");
    return QStandardPaths::findExecutable(QStringLiteral("python3"));
}

bool makeZip(const QString& path, const QList<QPair<QString, QByteArray>>& entries)
{
    // Entry bytes go to files named 0, 1, ... in a temporary directory that is removed when the
    // function returns.
    QTemporaryDir parts;
    // Under -c, sys.argv[0] is "-c" and sys.argv[1] is the zip path. The loop from 2 in steps of 2
    // therefore takes (name, file) pairs and stores each file under its name, deflated.
    QStringList args { QStringLiteral("-c"),
        QStringLiteral("import sys, zipfile\n"
                       "z = zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED)\n"
                       "for i in range(2, len(sys.argv), 2):\n"
                       "    z.write(sys.argv[i + 1], sys.argv[i])\n"
                       "z.close()\n"),
        path };
    for (int i = 0; i < entries.size(); ++i) {
        const QString part = parts.filePath(QString::number(i));
        writeFile(part, entries.at(i).second);
        args << entries.at(i).first << part;
    }
    QProcess p;
    p.start(python(), args);
    // The result is true only when python ends normally with code 0 within 60 seconds.
    return p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

} // namespace ExchangeFixtures

namespace ExchangeFixtures
{
namespace
{
void put16(QByteArray& b, int v)
{
    // The low byte is written first. put32 likewise writes the low half first, so -1 becomes four
    // 0xFF bytes and 0x12345678 becomes 78 56 34 12.
    b.append(char(v & 0xFF)).append(char((v >> 8) & 0xFF));
}
void put32(QByteArray& b, qint64 v)
{
    put16(b, int(v & 0xFFFF));
    put16(b, int((v >> 16) & 0xFFFF));
}
// Each record is its type, then the body length in 16 bits, then the body.
void record(QByteArray& out, int type, const QByteArray& body)
{
    put16(out, type);
    put16(out, int(body.size()));
    out += body;
}
QByteArray bof(int kind)
{
    QByteArray b;
    put16(b, 0x0600);
    put16(b, kind);
    put16(b, 0x0DBB);
    put16(b, 0x07CC);
    put32(b, 0);
    put32(b, 0x06);
    return b;
}
// The string is written as its length in UTF-16 units, a flag byte 1, then each unit as two bytes.
// "Müller" gives 6, then 1, then twelve bytes.
QByteArray unicode16(const QString& s)
{
    QByteArray b;
    put16(b, int(s.size()));
    b.append(char(1));
    for (QChar c : s)
        put16(b, c.unicode());
    return b;
}
} // namespace

QByteArray makeXls(const QList<QList<QVariant>>& rows)
{
    // Every distinct value that is neither a double nor null enters the shared string table in
    // first-seen order, and string cells refer to it by index. For rows {"a", 1.0}, {}, {"b"} the
    // table is a, b.
    QStringList strings;
    for (const auto& row : rows)
        for (const QVariant& v : row)
            if (v.typeId() != QMetaType::Double && !v.isNull() && !strings.contains(v.toString()))
                strings << v.toString();
    QByteArray sst;
    put32(sst, strings.size());
    put32(sst, strings.size());
    for (const QString& s : strings)
        sst += unicode16(s);

    // The sheet record must hold the sheet's byte offset, which equals the size of this globals
    // block. The offset field has a fixed width, so a first build with 0 measures that size and
    // the second build writes it.
    auto globals = [&](qint64 sheetOffset) {
        QByteArray g;
        record(g, 0x0809, bof(0x0005));
        QByteArray cp;
        put16(cp, 1200);
        record(g, 0x0042, cp);
        QByteArray xf(20, '\0');
        for (int i = 0; i < 16; ++i)
            record(g, 0x00E0, xf);
        QByteArray sheet;
        put32(sheet, sheetOffset);
        sheet.append(char(0)).append(char(0));
        sheet.append(char(6)).append(char(1));
        for (QChar c : QStringLiteral("Daten"))
            put16(sheet, c.unicode());
        record(g, 0x0085, sheet);
        record(g, 0x00FC, sst);
        record(g, 0x000A, QByteArray());
        return g;
    };
    const qint64 offset = globals(0).size();
    QByteArray stream = globals(offset);
    record(stream, 0x0809, bof(0x0010));
    // columns is the width of the widest row. The size record gets rows.size() and this width, so
    // the example above gives 3 rows and 2 columns.
    int columns = 0;
    for (const auto& row : rows)
        columns = std::max(columns, int(row.size()));
    QByteArray dim;
    put32(dim, 0);
    put32(dim, rows.size());
    put16(dim, 0);
    put16(dim, columns);
    put16(dim, 0);
    record(stream, 0x0200, dim);
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows.at(r).size(); ++c) {
            const QVariant& v = rows.at(r).at(c);
            // Null cells write nothing, so they read back empty, and an empty row writes no cell
            // at all.
            if (v.isNull())
                continue;
            QByteArray cell;
            put16(cell, r);
            put16(cell, c);
            put16(cell, 15);
            // Doubles become number cells. Any other value becomes a string cell holding its index
            // in the table.
            if (v.typeId() == QMetaType::Double) {
                const double d = v.toDouble();
                cell.append(reinterpret_cast<const char*>(&d), 8);
                record(stream, 0x0203, cell);
            } else {
                put32(cell, strings.indexOf(v.toString()));
                record(stream, 0x00FD, cell);
            }
        }
    record(stream, 0x000A, QByteArray());
    // Large enough to live in normal sectors, not the mini stream.
    const qint64 size = std::max<qint64>(stream.size(), 4096);
    // The stream is padded to at least 4096 bytes, the figure also written into the header, then
    // up to whole 512-byte sectors. A 1000-byte stream becomes 4096 bytes (8 sectors), and a
    // 5000-byte stream becomes 5120 bytes (10 sectors).
    stream.append(QByteArray(int((size + 511) / 512 * 512 - stream.size()), '\0'));
    const int streamSectors = int(stream.size() / 512);

    QByteArray header;
    header += QByteArray::fromHex("D0CF11E0A1B11AE1");
    header += QByteArray(16, '\0');
    put16(header, 0x003E);
    put16(header, 0x0003);
    put16(header, 0xFFFE);
    put16(header, 9);
    put16(header, 6);
    header += QByteArray(6, '\0');
    put32(header, 0); // directory sectors (version 3)
    put32(header, 1); // FAT sectors
    put32(header, 1); // first directory sector
    put32(header, 0);
    put32(header, 4096);
    put32(header, -2); // no mini FAT
    put32(header, 0);
    put32(header, -2); // no DIFAT sectors
    put32(header, 0);
    put32(header, 0); // DIFAT[0]: the FAT is sector 0
    while (header.size() < 512)
        put32(header, -1);

    // The first two entries cover the FAT itself in sector 0 and the directory in sector 1. The
    // stream's sectors from 2 on follow, and unused entries are -1.
    QByteArray fat;
    put32(fat, -3);
    put32(fat, -2);
    for (int i = 0; i < streamSectors; ++i)
        put32(fat, i + 1 < streamSectors ? 2 + i + 1 : -2);
    while (fat.size() < 512)
        put32(fat, -1);

    // Each directory entry is 128 bytes. It holds the name padded to 64 bytes, the name's byte
    // length including the terminator, the type byte and one more byte. Then come both siblings
    // set to -1, the child, zeroed fields, the start sector, the size and a final zero.
    auto entry = [](const QString& name, int type, int child, qint64 start, qint64 size) {
        QByteArray e;
        for (QChar c : name)
            put16(e, c.unicode());
        e.append(QByteArray(64 - e.size(), '\0'));
        put16(e, int(name.size() + 1) * 2);
        e.append(char(type)).append(char(1));
        put32(e, -1);
        put32(e, -1);
        put32(e, child);
        e += QByteArray(16 + 4 + 16, '\0');
        put32(e, start);
        put32(e, size);
        put32(e, 0);
        return e;
    };
    // The root has child 1, the Workbook entry, and no stream of its own. Workbook starts at
    // sector 2 with the padded size, and 256 zero bytes fill the rest of the 512-byte directory
    // sector.
    QByteArray dir = entry(QStringLiteral("Root Entry"), 5, 1, -2, 0);
    dir += entry(QStringLiteral("Workbook"), 2, -1, 2, stream.size());
    dir += QByteArray(256, '\0');
    // The file is laid out as the header, then FAT sector 0, directory sector 1 and the stream
    // from sector 2 on.
    return header + fat + dir + stream;
}
} // namespace ExchangeFixtures
