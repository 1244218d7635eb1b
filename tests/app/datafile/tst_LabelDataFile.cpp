/*
 * Tests the label data file format: the binary image of a TdxMemData dataset's field descriptors
 * and records, written by SaveToStream and SaveToBinaryFile and read by LoadFromStream and
 * LoadFromBinaryFile. The helpers in the anonymous namespace turn hex text into bytes, build the
 * usual Name/Wide/Count dataset, show stored records as text and round-trip bytes through a
 * MemoryStream. Each slot either compares saved bytes with an expected image, checks what a load
 * yields from current, older or edge-case files, or checks that a refused or damaged input leaves
 * the dataset and any existing file as they were. The first two slots measure peak memory, so
 * their order in the class matters.
 */
#include "TestRegistry.h"
#include "TestSupport.h"
#include "support_RecordCalls.h"

#include "base/Exceptions.h"
#include "data/TdxMemData.h"
#include "datafile/MemDataFile.h"
#include "datafile/MemoryStream.h"
#include "datafile/TdxMemDataStreamer.h"

#include <QBuffer>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <csignal>
#include <memory>
#include <sys/resource.h>

namespace
{
// QByteArray::fromHex skips characters that are not hex digits, so the tables below can be spaced
// into groups and split over several string literals.
QByteArray hex(const char* text)
{
    return QByteArray::fromHex(QByteArray(text));
}

// The saved image of an empty dataset with the single integer field idxLayout, 33 bytes as
// emptyIdxMapIsThe33ByteStream checks; the damaged-file rows cut it short at 20 and 28 bytes.
const char* const kIdxMap = "56 65 72 8F C2 F5 28 5C 8F FE 3F 01 00 00 00 04 00 00 00 03 00 0A 00"
                            " 69 64 78 4C 61 79 6F 75 74 00";
// The header the writer puts first; the olderVersionsAreRead row named 1.91 uses it, and most
// hand-built files start with it.
const char* const kHeader191 = "56 65 72 8F C2 F5 28 5C 8F FE 3F";
// "Name" string of 10 and "Count" integer, then ("Müller", 42), (null, null), ("", -1).
const char* const kTwoFieldsHead = "56 65 72 8F C2 F5 28 5C 8F FE 3F 02 00 00 00 0A 00 00 00 01 00 05 00 4E 61 6D 65"
                                   " 00 04 00 00 00 03 00 06 00 43 6F 75 6E 74 00";
// The three records described above, in the order they are appended; this follows kTwoFieldsHead
// directly.
const char* const kTwoFieldsRecords = "01 06 00 00 00 4D FC 6C 6C 65 72 01 2A 00 00 00"
                                      " 00 00 00 00 00 00"
                                      " 01 00 00 00 00 01 FF FF FF FF";

// The exact file that saving the Name/Count dataset with those three records must give, both to a
// stream and to a file on disk.
QByteArray twoFieldsFile()
{
    return hex(kTwoFieldsHead) + hex(kTwoFieldsRecords);
}

// Name (string 10), Wide (wide string 10), Count (integer).
std::unique_ptr<TdxMemData> labelRecords()
{
    // Field numbers 1 to 3 are the added fields; rows() and appendRow() never touch index 0.
    auto ds = std::make_unique<TdxMemData>();
    ds->AddField(QStringLiteral("Name"), ftString, 10);
    ds->AddField(QStringLiteral("Wide"), ftWideString, 10);
    ds->AddField(QStringLiteral("Count"), ftInteger);
    // Opened before it is returned, so callers can append at once.
    ds->Open();
    return ds;
}

// Every record as "value|value|...", null shown as <null>.
QStringList rows(TdxMemData& ds)
{
    QStringList out;
    // Reads stored records by index, from 0 to StoredRecordCount() - 1, rather than stepping
    // through the dataset's current record.
    for (int r = 0; r < ds.StoredRecordCount(); ++r) {
        QStringList values;
        // Starts at 1 so only the added fields appear, e.g. a Name/Count record ("Müller", 42)
        // shows as "Müller|42".
        for (int f = 1; f < ds.FieldCount(); ++f)
            values << (ds.StoredIsNull(r, f) ? QStringLiteral("<null>") : ds.StoredText(r, f));
        out << values.join(u'|');
    }
    return out;
}

QByteArray saved(TdxMemData& ds)
{
    // Saving into memory lets tests compare exact byte images without touching the disk.
    MemoryStream out;
    SaveToStream(ds, out);
    return out.Bytes();
}

// Loads bytes; returns the error message, empty when none.
QString load(TdxMemData& ds, const QByteArray& bytes)
{
    MemoryStream in(bytes);
    // Only Exception is caught and turned into its message; any other exception type passes
    // through and fails the test.
    try {
        LoadFromStream(ds, in);
    } catch (const Exception& e) {
        return e.Message();
    }
    return QString();
}

void appendRow(TdxMemData& ds, const QVariantList& values)
{
    // Values go to fields 1, 2, ... in list order; a shorter list leaves the rest unset, so
    // appendRow(*ds, {"old"}) shows as "old|<null>|<null>".
    ds.Append();
    for (int i = 0; i < values.size(); ++i)
        ds.SetFieldValue(i + 1, values.at(i));
    ds.Post();
}

QByteArray readFile(const QString& path)
{
    QFile f(path);
    // A missing or unreadable file gives empty bytes, so a later comparison fails rather than
    // throwing.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    // QFile closes in its destructor, so the bytes are on disk when the helper returns.
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}
} // namespace

// n descriptors of an integer field "x" that no dataset has.
QByteArray descriptors(int n)
{
    QByteArray out;
    // Four bytes for the count plus ten per descriptor, computed in qsizetype: n = 3 reserves 34
    // bytes.
    out.reserve(4 + 10 * qsizetype(n));
    // The count is stored lowest byte first: n = 32768 gives 00 80 00 00.
    out += char(n & 0xFF);
    out += char((n >> 8) & 0xFF);
    out += char((n >> 16) & 0xFF);
    out += char((n >> 24) & 0xFF);
    for (int i = 0; i < n; ++i)
        out += hex("04 00 00 00 03 00 02 00 78 00");
    return out;
}

// Slots run one after another in declaration order within one process; the first two rely on that
// for their peak-memory baselines.
class LabelDataFile : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // First in its process, so that the peak memory before it is the start-up's.
    void millionsOfDescriptorsAreRefusedCheaply()
    {
        // 5 million descriptors, 50 MB, written in pieces so that the test itself stays small.
        const QString path = TestSupport::tempDir() + QStringLiteral("/many.tvd2");
        // Written as 50 blocks of 100,000 descriptors (count / 100'000 = 50), each block 1,000,000
        // bytes.
        const int count = 5'000'000;
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // Only the four count bytes are kept by left(4), so the file announces all five
            // million descriptors before any of them follows.
            f.write(hex(kHeader191) + descriptors(count).left(4));
            // mid(4) drops that block's own count, leaving descriptor bytes alone to append one
            // block after another.
            const QByteArray block = descriptors(100'000).mid(4);
            for (int i = 0; i < count / 100'000; ++i)
                QCOMPARE(f.write(block), block.size());
            f.write(hex("01 01 00 00 00"));
        }
        // The file's size sets the memory allowance checked at the end.
        const qint64 size = QFileInfo(path).size();
        auto ds = labelRecords();
        appendRow(*ds, { QStringLiteral("old") });
        // Taken after the dataset is built and filled, so the growth measured covers only the
        // load.
        const qint64 before = TestSupport::peakMemory();
        QString message;
        try {
            LoadFromBinaryFile(*ds, path);
        } catch (const Exception& e) {
            message = e.Message();
        }
        // Refusal gives the generic message; the dataset stays open with its one earlier record.
        QCOMPARE(message, QStringLiteral("The data is incorrect"));
        QVERIFY(ds->Active());
        QCOMPARE(rows(*ds), QStringList { "old|<null>|<null>" });
        // The file is read whole; nothing is made per descriptor.
        const qint64 grown = TestSupport::peakMemory() - before;
        // Growth must stay below the file size plus 32 MiB (33,554,432 bytes), which leaves room
        // to read the file whole but not for anything per descriptor.
        QVERIFY2(grown < size + 32 * 1024 * 1024, qPrintable(QString::number(grown)));
    }

    // A file of more records than an import may bring is refused before a record is stored:
    // one-byte records (a null string) would otherwise fill the memory. The dataset keeps its
    // records. Second in its process, after a test of a lower peak.
    void tooManyRecordsAreRefusedCheaply_data()
    {
        QTest::addColumn<int>("records");
        QTest::addColumn<bool>("refused");
        // The limit is exclusive: one more record than MaxLabelDataRecords is refused, exactly
        // that many loads.
        QTest::newRow("twenty million") << 20'000'000 << true;
        QTest::newRow("one more than the limit") << MaxLabelDataRecords + 1 << true;
        QTest::newRow("as many as the limit") << MaxLabelDataRecords << false;
    }
    void tooManyRecordsAreRefusedCheaply()
    {
        QFETCH(int, records);
        QFETCH(bool, refused);
        // Pins the limit at 1048576 so the message texts compared below stay right.
        QCOMPARE(MaxLabelDataRecords, 1048576);
        // "Name", a string of 10, then a null flag byte per record.
        QByteArray file = hex(kHeader191) + hex("01 00 00 00 0A 00 00 00 01 00 05 00 4E 61 6D 65 00");
        // One zero byte per record after the single descriptor, so the file grows by one byte per
        // record.
        file.append(records, '\0');
        auto ds = labelRecords();
        appendRow(*ds, { QStringLiteral("old") });
        // The second old record fills every field, so the check shows that all kept values survive
        // the refusal.
        appendRow(*ds, { QStringLiteral("older"), QStringLiteral("x"), 2 });
        const qint64 before = TestSupport::peakMemory();
        const QString message = load(*ds, file);
        if (refused) {
            QCOMPARE(message,
                QStringLiteral("The label data file holds more than 1048576 records; the program does not load that "
                               "many. The label records stay as they are."));
            QCOMPARE(rows(*ds), (QStringList { "old|<null>|<null>", "older|x|2" }));
            const qint64 grown = TestSupport::peakMemory() - before;
            // On refusal the peak may grow by at most 64 MiB, even for the twenty-million-record
            // file.
            QVERIFY2(grown < 64 * 1024 * 1024, qPrintable(QString::number(grown)));
        } else {
            QCOMPARE(message, QString());
            QCOMPARE(ds->StoredRecordCount(), records);
            // At exactly the limit every record is stored and the last one's Name is null, as its
            // zero byte says.
            QVERIFY(ds->StoredIsNull(records - 1, 1));
        }
    }

    // What the reader would refuse is not written: the old file stays.
    void tooManyRecordsAreNotWritten()
    {
        const QString path = TestSupport::tempDir() + QStringLiteral("/viele.tvd2");
        // A marker content, so the test can see whether the save touched the file.
        writeFile(path, "old");
        TdxMemData ds;
        ds.AddField(QStringLiteral("Count"), ftInteger);
        ds.Open();
        // The 1048577 records are made through the stored-record calls while the load flag is set,
        // with room reserved first, instead of one Append and Post each.
        ds.SetLoadFlag(true);
        ds.ReserveStoredRecords(MaxLabelDataRecords + 1);
        // i runs from 0 to MaxLabelDataRecords inclusive, giving 1048577 records, one past the
        // limit.
        for (int i = 0; i <= MaxLabelDataRecords; ++i)
            ds.FinishStoredRecord(ds.AppendStoredRecord());
        ds.SetLoadFlag(false);
        QString message;
        try {
            SaveToBinaryFile(ds, path);
        } catch (const Exception& e) {
            message = e.Message();
        }
        QCOMPARE(message,
            QStringLiteral("The label records hold 1048577 records; a label data file holds at most 1048576, the "
                           "program loads no more. Delete records before you save."));
        // The refused save leaves the marker file byte for byte.
        QCOMPARE(readFile(path), QByteArray("old"));
        // One fewer is written and read back.
        ds.Last();
        ds.Delete();
        SaveToBinaryFile(ds, path);
        TdxMemData back;
        back.AddField(QStringLiteral("Count"), ftInteger);
        back.Open();
        LoadFromBinaryFile(back, path);
        QCOMPARE(back.StoredRecordCount(), MaxLabelDataRecords);
    }

    void emptyIdxMapIsThe33ByteStream()
    {
        TdxMemData idxMap;
        idxMap.AddField(QStringLiteral("idxLayout"), ftInteger);
        idxMap.Open();
        // Both sides are compared as spaced upper-case hex, so a failure prints readable,
        // comparable bytes.
        QCOMPARE(saved(idxMap).toHex(' ').toUpper(), hex(kIdxMap).toHex(' ').toUpper());
        QCOMPARE(hex(kIdxMap).size(), 33);
        // A record added before the load must be gone afterwards: loading the empty image replaces
        // the records rather than adding to them.
        appendRow(idxMap, { 7 });
        QCOMPARE(load(idxMap, hex(kIdxMap)), QString());
        QVERIFY(idxMap.Active());
        QCOMPARE(idxMap.RecordCount(), 0);
    }

    void twoFieldsWithANullRecordByteForByte()
    {
        TdxMemData ds;
        ds.AddField(QStringLiteral("Name"), ftString, 10);
        ds.AddField(QStringLiteral("Count"), ftInteger);
        ds.Open();
        // A non-ASCII name, a record of nulls and a record with an empty string and a negative
        // number, each compared against the fixed image.
        appendRow(ds, { QString::fromUtf8("Müller"), 42 });
        appendRow(ds, { QVariant(), QVariant() });
        appendRow(ds, { QString(""), -1 });
        QCOMPARE(saved(ds).toHex(' ').toUpper(), twoFieldsFile().toHex(' ').toUpper());

        TdxMemData back;
        back.AddField(QStringLiteral("Name"), ftString, 10);
        back.AddField(QStringLiteral("Count"), ftInteger);
        back.Open();
        QCOMPARE(load(back, twoFieldsFile()), QString());
        QCOMPARE(rows(back), (QStringList { QString::fromUtf8("Müller|42"), "<null>|<null>", "|-1" }));
        // The third record's Name is stored and read back as an empty string, distinct from the
        // null of the second.
        QVERIFY(!back.StoredIsNull(2, 1)); // empty, not null
        // Index 0, outside the added fields, reads 3 for the third record (index 2).
        QCOMPARE(back.StoredValue(2, 0).toInt(), 3);
    }

    void everyValueLayoutByteForByte()
    {
        TdxMemData ds;
        ds.AddField(QStringLiteral("Small"), ftSmallint);
        ds.AddField(QStringLiteral("W"), ftWord);
        ds.AddField(QStringLiteral("B"), ftBoolean);
        ds.AddField(QStringLiteral("F"), ftFloat);
        ds.AddField(QStringLiteral("D"), ftDate);
        ds.AddField(QStringLiteral("T"), ftTime);
        ds.AddField(QStringLiteral("DT"), ftDateTime);
        ds.AddField(QStringLiteral("L"), ftLargeint);
        ds.AddField(QStringLiteral("WS"), ftWideString, 3);
        ds.AddField(QStringLiteral("Bl"), ftBlob);
        ds.AddField(QStringLiteral("M"), ftMemo);
        ds.AddField(QStringLiteral("Calc"), ftInteger, 0, fkCalculated);
        ds.Open();
        // One value per field in order, chosen at edges: -2 for a signed small integer, 65535 for
        // a word, 1899-12-30, a time with 500 ms, year 1, 1 << 40, a two-character wide string in
        // a field of 3, a blob holding a zero byte, an empty memo, and 99 for the calculated
        // field.
        const QVariantList values { -2, 65535, true, 0.5, QDate(1899, 12, 30), QTime(0, 0, 1, 500),
            QDateTime(QDate(1, 1, 1), QTime(0, 0, 2)), qlonglong(1) << 40, QString::fromUtf8("Ā€"),
            QByteArray("\x00\x01", 2), QString(""), 99 };
        appendRow(ds, values);
        // An empty list leaves every field of the second record null.
        appendRow(ds, {});
        const QByteArray expected
            = hex("56 65 72 8F C2 F5 28 5C 8F FE 3F 0B 00 00 00 02 00 00 00 02 00 06 00 53 6D 61 6C 6C 00 02 00 00"
                  "00 04 00 02 00 57 00 02 00 00 00 05 00 02 00 42 00 08 00 00 00 06 00 02 00 46 00 04 00 00 00 09"
                  "00 02 00 44 00 04 00 00 00 0A 00 02 00 54 00 08 00 00 00 0B 00 03 00 44 54 00 08 00 00 00 15 00"
                  "02 00 4C 00 03 00 00 00 14 00 03 00 57 53 00 00 00 00 00 0D 00 03 00 42 6C 00 00 00 00 00 0E 00"
                  "02 00 4D 00 01 FE FF 01 FF FF 01 01 00 01 00 00 00 00 00 00 E0 3F 01 5A 95 0A 00 01 DC 05 00 00"
                  "01 00 00 00 40 8F 99 94 41 01 00 00 00 00 00 01 00 00 01 02 00 00 00 00 01 AC 20 02 00 00 00 00"
                  "01 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00"
                  "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00");
        QCOMPARE(saved(ds).toHex(' ').toUpper(), expected.toHex(' ').toUpper());

        // Loading the expected image into the same dataset replaces its two records with the two
        // read back.
        QCOMPARE(load(ds, expected), QString());
        QCOMPARE(ds.StoredRecordCount(), 2);
        // Fields 1 to 10 must come back equal to what was written; the memo and the calculated
        // field are checked apart below.
        for (int f = 1; f <= 10; ++f)
            QCOMPARE(ds.StoredValue(0, f), values.at(f - 1));
        QVERIFY(ds.StoredIsNull(0, 11)); // an empty memo is written as count 0
        QVERIFY(ds.StoredIsNull(0, 12)); // calculated: never written
        // The second record reads back null in every written field.
        for (int f = 1; f <= 11; ++f)
            QVERIFY(ds.StoredIsNull(1, f));
    }

    void olderVersionsAreRead_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QStringList>("expected");
        // No header: descriptors first, fixed values without flag byte, strings with a length
        // that counts the terminating zero (present above 1).
        QTest::newRow("no header") << hex("02 00 00 00 0B 00 00 00 01 00 05 00 4E 61 6D 65 00 04 00 00 00 03 00 06 00"
                                          " 43 6F 75 6E 74 00"
                                          " 04 00 00 00 41 62 63 00 07 00 00 00"
                                          " 00 00 00 00 FF FF FF FF")
                                   << QStringList { "Abc|<null>|7", "<null>|<null>|-1" };
        // 1.0: fixed values with flag bytes; a wide string has one byte more before its
        // characters; "Gone" (a wide string the dataset lacks) is passed over whole.
        const QByteArray v10body
            = hex("04 00 00 00"
                  " 0B 00 00 00 01 00 05 00 4E 61 6D 65 00  05 00 00 00 14 00 05 00 57 69 64 65 00"
                  " 05 00 00 00 14 00 05 00 47 6F 6E 65 00  04 00 00 00 03 00 06 00 43 6F 75 6E 74 00"
                  " 03 00 00 00 48 69 00"
                  " 04 00 00 00 00 D6 00 6C 00 AC 20 00 00"
                  " 03 00 00 00 00 61 00 62 00 00 00"
                  " 01 05 00 00 00"
                  " 01 00 00 00 00  00 00 00 00  01 00 00 00  00 00 00 00 00");
        // The missing "Gone" field leaves the three dataset fields; the second record is null
        // throughout.
        const QStringList v10rows { QString::fromUtf8("Hi|Öl€|5"), "<null>|<null>|<null>" };
        QTest::newRow("1.0") << hex("56 65 72 00 00 00 00 00 00 F0 3F") + v10body << v10rows;
        // The same body under three different headers must give the same rows, as the row names
        // say.
        QTest::newRow("0.5 reads as 1.0") << hex("56 65 72 00 00 00 00 00 00 E0 3F") + v10body << v10rows;
        QTest::newRow("NaN reads as 1.0") << hex("56 65 72 00 00 00 00 00 00 F8 7F") + v10body << v10rows;
        // From 1.85 a string has a flag byte and a count; below 1.905 the stored size of
        // ftString (5) counts a terminating zero, so 4 characters are kept, from 1.905 on 5.
        const QByteArray v185body = hex("02 00 00 00 05 00 00 00 01 00 05 00 4E 61 6D 65 00 04 00 00 00 03 00 06 00"
                                        " 43 6F 75 6E 74 00"
                                        " 01 06 00 00 00 41 62 63 64 65 66 01 07 00 00 00"
                                        " 00 01 08 00 00 00"
                                        " 01 00 00 00 00 00 00 00 00 00");
        // The 1.85, 1.905 and 1.91 rows share one body and differ only in the first Name: four
        // characters kept below 1.905, five from 1.905 on.
        QTest::newRow("1.85") << hex("56 65 72 9A 99 99 99 99 99 FD 3F") + v185body
                              << QStringList { "Abcd|<null>|7", "<null>|<null>|8", "|<null>|<null>" };
        QTest::newRow("1.905") << hex("56 65 72 7B 14 AE 47 E1 7A FE 3F") + v185body
                               << QStringList { "Abcde|<null>|7", "<null>|<null>|8", "|<null>|<null>" };
        QTest::newRow("1.91") << hex(kHeader191) + v185body
                              << QStringList { "Abcde|<null>|7", "<null>|<null>|8", "|<null>|<null>" };
    }
    void olderVersionsAreRead()
    {
        QFETCH(QByteArray, file);
        QFETCH(QStringList, expected);
        // A fresh Name/Wide/Count dataset for each row; fields a file lacks show as <null>.
        auto ds = labelRecords();
        QCOMPARE(load(*ds, file), QString());
        QCOMPARE(rows(*ds), expected);
    }

    void fieldsAreMatchedByName()
    {
        // EXTRA (string), Gone (blob) and Lost (integer) are not in the dataset; NAME fills
        // Name; the second "name" is read but the first supplies the value; Wide is missing.
        const QByteArray file = hex(kHeader191)
            + hex("06 00 00 00"
                  " 05 00 00 00 01 00 06 00 45 58 54 52 41 00"
                  " 0A 00 00 00 01 00 05 00 4E 41 4D 45 00"
                  " 00 00 00 00 0D 00 05 00 47 6F 6E 65 00"
                  " 04 00 00 00 03 00 05 00 4C 6F 73 74 00"
                  " 0A 00 00 00 01 00 05 00 6E 61 6D 65 00"
                  " 04 00 00 00 03 00 06 00 43 6F 75 6E 74 00"
                  " 01 02 00 00 00 78 79  01 03 00 00 00 41 62 63  02 00 00 00 AA BB  01 09 00 00 00"
                  " 01 01 00 00 00 5A  01 05 00 00 00"
                  " 00  00  00 00 00 00  00 00 00 00 00  00  00 00 00 00 00");
        auto ds = labelRecords();
        QCOMPARE(load(*ds, file), QString());
        // "NAME" fills Name, so names match regardless of case; the records of the fields the
        // dataset lacks are read and dropped.
        QCOMPARE(rows(*ds), (QStringList { "Abc|<null>|5", "<null>|<null>|<null>" }));

        // A file none of whose fields the dataset has still gives its records, all null.
        TdxMemData other;
        other.AddField(QStringLiteral("Unrelated"), ftInteger);
        // The dataset shares no field with the file.
        other.Open();
        QCOMPARE(load(other, file), QString());
        // The file's two records still arrive, every value null.
        QCOMPARE(rows(other), (QStringList { "<null>", "<null>" }));
    }

    void stringLengthsAndSizes()
    {
        // A string field stored with a huge size (a valid file may declare one) and a short value.
        auto ds = labelRecords();
        // The declared size is far larger than the data that follows; the load must still succeed
        // and read just the three-character value.
        QCOMPARE(load(*ds,
                     hex(kHeader191)
                         + hex("01 00 00 00 FF FF FF 7F 01 00 05 00 4E 61 6D 65 00"
                               " 01 03 00 00 00 61 62 63")),
            QString());
        QCOMPARE(rows(*ds), QStringList { "abc|<null>|<null>" });

        // A 255-character field with a short value; a longer value is cut to the dataset's size;
        // a zero character ends a value; the next value is read right after a cut.
        TdxMemData wide;
        wide.AddField(QStringLiteral("Long"), ftString, 255);
        wide.AddField(QStringLiteral("Short"), ftString, 4);
        wide.AddField(QStringLiteral("Count"), ftInteger);
        wide.Open();
        QCOMPARE(load(wide,
                     hex(kHeader191)
                         + hex("03 00 00 00 FF 00 00 00 01 00 05 00 4C 6F 6E 67 00"
                               " FF 00 00 00 01 00 06 00 53 68 6F 72 74 00"
                               " 04 00 00 00 03 00 06 00 43 6F 75 6E 74 00"
                               " 01 01 00 00 00 78  01 06 00 00 00 61 62 63 64 65 66  01 02 00 00 00"
                               " 01 04 00 00 00 61 00 62 63  01 01 00 00 00 79  01 03 00 00 00")),
            QString());
        // Worked through: Short has size 4, so "abcdef" becomes "abcd" and Count 2 is read right
        // after; in the second record "a" stops at the zero character and "y" fills Short.
        QCOMPARE(rows(wide), (QStringList { "x|abcd|2", "a|y|3" }));
    }

    void damagedFilesEndWithAnError_data()
    {
        QTest::addColumn<QByteArray>("file");
        // The good two-field image and its header, cut or extended to make several of the damaged
        // rows below.
        const QByteArray two = twoFieldsFile();
        const QByteArray twoHead = hex(kTwoFieldsHead);
        // What a failed copy leaves: the program never writes a file without its header.
        QTest::newRow("empty file") << QByteArray();
        QTest::newRow("two bytes") << hex("56 65");
        QTest::newRow("version cut short") << hex("56 65 72 8F C2 F5 28");
        QTest::newRow("no descriptor count") << hex(kHeader191);
        QTest::newRow("cut in a descriptor") << hex(kIdxMap).left(20);
        QTest::newRow("cut in a name") << hex(kIdxMap).left(28);
        // Two bytes short of the end of the last record.
        QTest::newRow("cut mid-record") << two.left(two.size() - 2);
        QTest::newRow("cut after a flag byte") << twoHead + hex("01 06 00 00 00 4D FC 6C 6C 65 72 01 2A 00 00 00 01");
        QTest::newRow("cut after a negative string count")
            << twoHead + hex("01 01 00 00 00 41 01 01 00 00 00 01 FF FF FF FF");
        QTest::newRow("huge string count") << twoHead + hex("01 F0 FF FF 7F 41 01 01 00 00 00");
        QTest::newRow("negative descriptor count") << hex(kHeader191) + hex("FF FF FF FF 00 00");
        QTest::newRow("more descriptors than bytes") << hex(kHeader191) + hex("E8 03 00 00 04 00 00 00 03 00");
        QTest::newRow("descriptor count zero with bytes after") << hex(kHeader191) + hex("00 00 00 00 01");
        // One past the 32767 descriptors that validEdgeFilesLoadEmpty loads, so the column bound
        // is exclusive.
        QTest::newRow("more descriptors than a table has columns")
            << hex(kHeader191) + descriptors(32768) + QByteArray(5 * 32768, '\0');
        QTest::newRow("negative stored size") << hex(kHeader191) + hex("01 00 00 00 FF FF FF FF 03 00 02 00 41 00 01");
        // A 256-character name is refused on reading; 254 loads and the writer already refuses
        // 255.
        QTest::newRow("name length 256") << hex(kHeader191) + hex("01 00 00 00 04 00 00 00 03 00 00 01")
                + QByteArray(256, 'a') + hex("01 01 00 00 00");
        QTest::newRow("cut after a negative name length")
            << hex(kHeader191) + hex("01 00 00 00 04 00 00 00 03 00 FF FF 01");
        // Unlike the huge string size in stringLengthsAndSizes, a huge size on a fixed-size field
        // is refused.
        QTest::newRow("huge fixed stored size with a short value")
            << hex(kHeader191) + hex("01 00 00 00 FF FF FF 7F 03 00 06 00 43 6F 75 6E 74 00 01 2A 00 00 00");
        QTest::newRow("zero-byte records without header")
            << hex("01 00 00 00 00 00 00 00 03 00 06 00 43 6F 75 6E 74 00 05");
        QTest::newRow("negative blob length")
            << hex(kHeader191) + hex("01 00 00 00 00 00 00 00 0D 00 02 00 42 00 01 00 00 00 AA FF FF FF FF");
        QTest::newRow("skipped blob past the end")
            << hex(kHeader191) + hex("01 00 00 00 00 00 00 00 0D 00 02 00 42 00 10 00 00 00 AA");
        QTest::newRow("skipped fixed value cut")
            << hex(kHeader191) + hex("01 00 00 00 08 00 00 00 06 00 02 00 42 00 01 00 00 00");
        QTest::newRow("old wide string cut")
            << hex("56 65 72 00 00 00 00 00 00 F0 3F 01 00 00 00 05 00 00 00 14 00 05 00 57 69 64 65 00"
                   " 03 00 00 00 00 61 00 62 00 00");
        QTest::newRow("old skipped wide string cut")
            << hex("56 65 72 00 00 00 00 00 00 F0 3F 01 00 00 00 05 00 00 00 14 00 05 00 47 6F 6E 65 00"
                   " 03 00 00 00 00 61 00 62 00 00");
    }
    // The dataset stays as it was: its records, its current row, no close, open or view reset.
    void damagedFilesEndWithAnError()
    {
        QFETCH(QByteArray, file);
        // Every damaged row must give "The data is incorrect" and change nothing in this dataset.
        auto ds = labelRecords();
        appendRow(*ds, { QStringLiteral("old") });
        appendRow(*ds, { QStringLiteral("older"), QStringLiteral("x"), 2 });
        // Record 1 made current, so the check after the load shows the position is kept too.
        ds->SetRecNo(1);
        QStringList events;
        // The open and close handlers and the observer record any notification the failed load
        // might cause.
        ds->BeforeClose = [&] { events << QStringLiteral("BeforeClose"); };
        ds->BeforeOpen = [&] { events << QStringLiteral("BeforeOpen"); };
        RecordCalls view;
        ds->AddObserver(&view);
        QCOMPARE(load(*ds, file), QStringLiteral("The data is incorrect"));
        ds->RemoveObserver(&view);
        QVERIFY(ds->Active());
        QVERIFY(!ds->ControlsDisabled());
        QVERIFY(!ds->LoadFlag());
        QCOMPARE(rows(*ds), (QStringList { "old|<null>|<null>", "older|x|2" }));
        QCOMPARE(ds->RecNo(), 1);
        // No BeforeClose or BeforeOpen: the failed load never closed or reopened the dataset.
        QCOMPARE(events, QStringList());
        // Not a single reset or other notification reached the observer.
        QCOMPARE(view.resets + view.others, 0);
    }

    // A negative length or count reads nothing (an empty value from 1.85 on, null before);
    // a negative name length reads an empty name, whose field is skipped. Loading goes on.
    void negativeLengthsReadNothing_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QStringList>("records");
        QTest::addColumn<QByteArray>("resaved");
        const QByteArray descriptors = hex("03 00 00 00 0A 00 00 00 01 00 05 00 4E 61 6D 65 00"
                                           " 0A 00 00 00 14 00 05 00 57 69 64 65 00"
                                           " 04 00 00 00 03 00 06 00 43 6F 75 6E 74 00");
        // The current header and three descriptors matching labelRecords(); the expected resaved
        // images start with it.
        const QByteArray head = hex(kHeader191) + descriptors;
        QTest::newRow("1.91, negative counts in string and wide string") << head
                + hex("01 FB FF FF FF  01 02 00 00 00 61 00 62 00  01 01 00 00 00"
                      " 01 01 00 00 00 78  01 FF FF FF FF  01 02 00 00 00"
                      " 01 00 00 00 80  00  00 00 00 00 00") << QStringList { "|ab|1", "x||2", "|<null>|<null>" }
                                                                         << head
                + hex("01 00 00 00 00  01 02 00 00 00 61 00 62 00  01 01 00 00 00"
                      " 01 01 00 00 00 78  01 00 00 00 00  01 02 00 00 00"
                      " 01 00 00 00 00  00  00 00 00 00 00");
        // A 1.5 file, where negative lengths give null rather than an empty value.
        QTest::newRow("1.5, negative lengths")
            << hex("56 65 72 00 00 00 00 00 00 F8 3F 03 00 00 00 0B 00 00 00 01 00 05 00 4E 61 6D 65 00"
                   " 0A 00 00 00 14 00 05 00 57 69 64 65 00 04 00 00 00 03 00 06 00 43 6F 75 6E 74 00"
                   " FF FF FF FF  03 00 00 00 00 61 00 62 00 00 00  01 01 00 00 00"
                   " 02 00 00 00 78 00  FE FF FF FF  01 02 00 00 00"
                   " 00 00 00 80  00 00 00 80  01 03 00 00 00")
            << QStringList { "<null>|ab|1", "x|<null>|2", "<null>|<null>|3" }
            << head
                + hex("00  01 02 00 00 00 61 00 62 00  01 01 00 00 00"
                      " 01 01 00 00 00 78  00  01 02 00 00 00"
                      " 00  00  01 03 00 00 00");
        // The middle descriptor has name length -1, so its values are read and dropped and Wide
        // stays null.
        QTest::newRow("descriptor with name length -1") << hex(kHeader191)
                + hex("03 00 00 00 0A 00 00 00 01 00 05 00 4E 61 6D 65 00  04 00 00 00 03 00 FF FF"
                      " 04 00 00 00 03 00 06 00 43 6F 75 6E 74 00"
                      " 01 01 00 00 00 78  01 63 00 00 00  01 05 00 00 00"
                      " 01 01 00 00 00 79  01 64 00 00 00  01 06 00 00 00")
                                                        << QStringList { "x|<null>|5", "y|<null>|6" }
                                                        << head
                + hex("01 01 00 00 00 78  00  01 05 00 00 00"
                      " 01 01 00 00 00 79  00  01 06 00 00 00");
    }
    void negativeLengthsReadNothing()
    {
        QFETCH(QByteArray, file);
        QFETCH(QStringList, records);
        QFETCH(QByteArray, resaved);
        auto ds = labelRecords();
        QCOMPARE(load(*ds, file), QString());
        QCOMPARE(rows(*ds), records);
        // Saving what was loaded gives the resaved image: the values read from negative lengths
        // are written back in the normal form, under the current header and descriptors.
        QCOMPARE(saved(*ds).toHex(' '), resaved.toHex(' '));
    }

    void validEdgeFilesLoadEmpty_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<int>("records");
        // The records column is the count after the load, which replaces the earlier "old" record.
        QTest::newRow("idxMap") << hex(kIdxMap) << 0;
        QTest::newRow("no fields, no records") << hex(kHeader191) + hex("00 00 00 00") << 0;
        // Exactly as many descriptors as a table has columns, with one record, loads.
        QTest::newRow("as many descriptors as a table has columns")
            << hex(kHeader191) + descriptors(32767) + QByteArray(5 * 32767, '\0') << 1;
        // A 254-character name is the longest that loads here; 256 is among the damaged rows.
        QTest::newRow("name of 254 characters") << hex(kHeader191) + hex("01 00 00 00 04 00 00 00 03 00 FF 00")
                + QByteArray(254, 'a')
                + hex("00 01 01 00 00 00") << 1;
    }
    void validEdgeFilesLoadEmpty()
    {
        QFETCH(QByteArray, file);
        QFETCH(int, records);
        auto ds = labelRecords();
        appendRow(*ds, { QStringLiteral("old") });
        QCOMPARE(load(*ds, file), QString());
        QVERIFY(ds->Active());
        QCOMPARE(ds->StoredRecordCount(), records);
    }

    void loadReplacesRecordsThroughCloseAndOpen()
    {
        auto ds = labelRecords();
        appendRow(*ds, { QStringLiteral("old") });
        QStringList events;
        // Records the record count at close time; "BeforeClose 1" shows the old record is still
        // there when the dataset closes.
        ds->BeforeClose = [&] { events << QStringLiteral("BeforeClose %1").arg(ds->RecordCount()); };
        ds->BeforeOpen = [&] { events << QStringLiteral("BeforeOpen"); };
        ds->AfterPost = [&] { events << QStringLiteral("AfterPost"); };
        QBuffer buffer;
        buffer.setData(QByteArray("skip") + twoFieldsFile());
        buffer.open(QIODevice::ReadOnly);
        // The load starts at the device's current position, past four bytes of other data.
        buffer.seek(4);
        RecordCalls view;
        ds->AddObserver(&view);
        LoadFromStream(*ds, buffer);
        ds->RemoveObserver(&view);
        QCOMPARE(events, (QStringList { "BeforeClose 1", "BeforeOpen" }));
        // The whole load reaches the observer as a single reset.
        QCOMPARE(view.resets, 1);
        QCOMPARE(view.others, 0);
        // The file has no Wide field, so Wide is null in every loaded record.
        QCOMPARE(
            rows(*ds), (QStringList { QString::fromUtf8("Müller|<null>|42"), "<null>|<null>|<null>", "|<null>|-1" }));
        // After a load the first record is current.
        QCOMPARE(ds->RecNo(), 1);
        QVERIFY(!ds->ControlsDisabled());
        // The load consumes the rest of the device, ending at its size.
        QCOMPARE(buffer.pos(), buffer.size());

        // A close that fails ends the load before anything is read; the records stay.
        ds->BeforeClose = [] { throw Exception(QStringLiteral("save failed")); };
        QCOMPARE(load(*ds, hex(kIdxMap)), QStringLiteral("save failed"));
        // The three records from the earlier load are still stored.
        QCOMPARE(ds->StoredRecordCount(), 3);
        QVERIFY(!ds->ControlsDisabled());
        QVERIFY(!ds->LoadFlag());
    }

    // A BeforeOpen that gives the dataset other fields: the file is matched to those.
    void fieldsGivenOnOpenAreTheOnesLoaded()
    {
        auto ds = labelRecords();
        appendRow(*ds, { QStringLiteral("old") });
        // BeforeOpen runs during the load and replaces the fields; the file is then matched
        // against these new fields.
        ds->BeforeOpen = [&] {
            ds->ClearFields();
            ds->AddField(QStringLiteral("count"), ftInteger);
            ds->AddField(QStringLiteral("Extra"), ftString, 5);
        };
        MemoryStream in(twoFieldsFile());
        // The list starts with a stale entry to show the load replaces its contents rather than
        // appending.
        QStringList notLoaded { QStringLiteral("stale") };
        LoadFromStream(*ds, in, &notLoaded);
        // "count" takes the file's Count values by case-insensitive name; Extra is not in the file
        // and stays null.
        QCOMPARE(rows(*ds), (QStringList { "42|<null>", "<null>|<null>", "-1|<null>" }));
        // The file's Name field, which the new fields lack, is reported as not loaded.
        QCOMPARE(notLoaded, QStringList { "Name" });
        QCOMPARE(ds->RecNo(), 1);
    }

    void filesAreWrittenAndReadWhole()
    {
        const QString dir = TestSupport::tempDir();
        const QString path = dir + QStringLiteral("/labels.tvd2");
        TdxMemData ds;
        ds.AddField(QStringLiteral("Name"), ftString, 10);
        ds.AddField(QStringLiteral("Count"), ftInteger);
        SaveToBinaryFile(ds, path); // closed: nothing happens
        QVERIFY(!QFile::exists(path));
        ds.Open();
        appendRow(ds, { QString::fromUtf8("Müller"), 42 });
        appendRow(ds, { QVariant(), QVariant() });
        appendRow(ds, { QString(""), -1 });
        SaveToBinaryFile(ds, path);
        QCOMPARE(readFile(path), twoFieldsFile());

        int closes = 0;
        ds.BeforeClose = [&] { ++closes; };
        // A missing path and a folder both throw EFileError before the dataset is closed.
        QVERIFY_THROWS_EXCEPTION(EFileError, LoadFromBinaryFile(ds, dir + QStringLiteral("/missing.tvd2")));
        QVERIFY_THROWS_EXCEPTION(EFileError, LoadFromBinaryFile(ds, dir));
        QCOMPARE(closes, 0);
        // The three records saved above are still there after both failed loads.
        QCOMPARE(ds.StoredRecordCount(), 3);
        // The two-field head followed by one record, which must replace the three.
        writeFile(path, hex(kTwoFieldsHead) + hex("01 01 00 00 00 41 01 07 00 00 00"));
        LoadFromBinaryFile(ds, path);
        // A successful file load closes the dataset once.
        QCOMPARE(closes, 1);
        QCOMPARE(rows(ds), QStringList { "A|7" });
    }

    void failedSaveKeepsTheOldFile()
    {
        const QString dir = TestSupport::tempDir();
        TdxMemData ds;
        ds.AddField(QStringLiteral("Name"), ftString, 40);
        ds.Open();
        for (int i = 0; i < 100; ++i)
            appendRow(ds, { QStringLiteral("record %1").arg(i) });

        // A folder that is a regular file.
        writeFile(dir + QStringLiteral("/plain"), "x");
        try {
            SaveToBinaryFile(ds, dir + QStringLiteral("/plain/labels.tvd2"));
            QFAIL("saved");
        } catch (const EFileError& e) {
            // The error message must name the file that could not be written.
            QVERIFY2(e.Message().contains(QStringLiteral("labels.tvd2")), qPrintable(e.Message()));
        }

        // The disk takes no more than 64 bytes per file (root ignores permission bits).
        const QString path = dir + QStringLiteral("/labels.tvd2");
        const QByteArray old = twoFieldsFile();
        writeFile(path, old);
        struct rlimit saved;
        QCOMPARE(getrlimit(RLIMIT_FSIZE, &saved), 0);
        // Exceeding RLIMIT_FSIZE raises SIGXFSZ, which would end the process; ignored, the write
        // fails with an error the save must report.
        const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit small = saved;
        small.rlim_cur = 64;
        // A 64-byte cap is far below the 100 records of "record N", so the save cannot finish.
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
        QString message;
        try {
            SaveToBinaryFile(ds, path);
        } catch (const EFileError& e) {
            message = e.Message();
        }
        // The limit and handler are restored before any check, so a failed check cannot leave them
        // in place for later tests.
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, oldHandler);
        QVERIFY2(message.startsWith(QStringLiteral("Cannot write file")), qPrintable(message));
        // The old file's bytes are unchanged after the failed save.
        QCOMPARE(readFile(path), old);
        // Only the two files remain in the folder; the failed save left no other file behind.
        QCOMPARE(QDir(dir).entryList(QDir::Files), (QStringList { "labels.tvd2", "plain" }));
    }

    void writerRefusesNamesItCannotReadBack_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("refused");
        // 254 characters is the longest name written; Windows-1252 letters like umlauts are
        // accepted, letters outside it are refused.
        QTest::newRow("254 characters") << QString(254, u'a') << false;
        QTest::newRow("255 characters") << QString(255, u'a') << true;
        QTest::newRow("umlauts") << QString::fromUtf8("Größe") << false;
        QTest::newRow("outside Windows-1252") << QString::fromUtf8("Łódź") << true;
    }
    void writerRefusesNamesItCannotReadBack()
    {
        QFETCH(QString, name);
        QFETCH(bool, refused);
        TdxMemData ds;
        ds.AddField(QStringLiteral("First"), ftInteger);
        ds.AddField(name, ftString, 5);
        ds.Open();
        appendRow(ds, { 1, QStringLiteral("v") });
        MemoryStream out;
        QBuffer device;
        device.open(QIODevice::WriteOnly);
        if (refused) {
            // A refused name throws for both a MemoryStream and a QIODevice target, and neither
            // receives a single byte.
            QVERIFY_THROWS_EXCEPTION(Exception, SaveToStream(ds, out));
            QCOMPARE(out.Size(), 0);
            QVERIFY_THROWS_EXCEPTION(Exception, SaveToStream(ds, device));
            QCOMPARE(device.size(), 0);
            return;
        }
        SaveToStream(ds, device);
        // An accepted name round-trips: loading into the same dataset gives back its one record
        // "1|v".
        QCOMPARE(load(ds, device.data()), QString());
        QCOMPARE(rows(ds), QStringList { "1|v" });
    }
};
TN_TEST(LabelDataFile);
#include "tst_LabelDataFile.moc"
