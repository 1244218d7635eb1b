/*
 * Exercises the in-memory dataset TdxMemData and its item model MemDataModel through QtTest slots:
 * field definitions, the edit cycle with its event handlers, value conversion and refusal,
 * filtering, bulk loading and control notification. Each test builds its own dataset, mostly
 * through people(), opens it, fills it with appendRow, and reads it back with names() for the
 * visible records or recIds() for every stored record. Field 0 is the dataset's own RecId
 * throughout, so user fields start at index 1. FailingMemData overrides two storage hooks to throw
 * on demand, letting the last test check that MemDataModel stays in step with the dataset when a
 * change fails midway.
 */
#include "TestRegistry.h"

#include "ScriptedUi.h"
#include "base/Exceptions.h"
#include "data/TdxMemData.h"
#include "widgets/MemDataModel.h"

#include <QAbstractItemModelTester>
#include <QDate>
#include <QDateTime>
#include <QSignalSpy>
#include <QTest>
#include <QtEndian>
#include <limits>
#include <memory>

namespace
{
// Name (string 10), Count (integer), Wide (wide string 10), Note (memo).
std::unique_ptr<TdxMemData> people()
{
    // The dataset creates RecId itself at index 0, so these four fields land at indexes 1 to 4,
    // the indexes that appendRow and the tests use.
    auto ds = std::make_unique<TdxMemData>();
    ds->SetName(QStringLiteral("People"));
    ds->AddField(QStringLiteral("Name"), ftString, 10);
    ds->AddField(QStringLiteral("Count"), ftInteger);
    ds->AddField(QStringLiteral("Wide"), ftWideString, 10);
    ds->AddField(QStringLiteral("Note"), ftMemo);
    return ds;
}

// Fills Name (field 1) and Count (field 2) of a new last record and posts it. A defaulted count is
// an invalid QVariant, which stores null; where field 2 is an auto-increment field, that null lets
// the dataset number the record itself.
void appendRow(TdxMemData& ds, const QVariant& name, const QVariant& count = QVariant())
{
    ds.Append();
    ds.SetFieldValue(1, name);
    ds.SetFieldValue(2, count);
    ds.Post();
}

// Walks the visible records from the first, so a filter hides records from the result, and leaves
// the cursor at Eof; callers that need a current record move it afterwards.
QStringList names(TdxMemData& ds)
{
    QStringList out;
    for (ds.First(); !ds.Eof(); ds.Next())
        out << ds.FieldText(1);
    return out;
}

// Storage that fails on demand, after the views were told a change is coming.
class FailingMemData : public TdxMemData
{
public:
    // Both flags start false, so the class behaves like TdxMemData until a test sets one.
    bool failDelete = false, failOpen = false;

protected:
    // Throws before the base deletion runs, so the stored record survives and the dataset must
    // undo whatever it announced to its views.
    void deleteRecord(int stored) override
    {
        if (failDelete)
            throw Exception(QStringLiteral("disk gone"));
        TdxMemData::deleteRecord(stored);
    }
    // The base storage is opened first and the throw comes after, so the failure happens half-way
    // through the open rather than before it.
    void openStorage() override
    {
        TdxMemData::openStorage();
        if (failOpen)
            throw Exception(QStringLiteral("no memory"));
    }
};

// Reads RecId in stored order over StoredRecordCount rather than RecordCount, so filtered-out
// records are included and the order shows where Insert placed each record.
QList<int> recIds(TdxMemData& ds)
{
    QList<int> out;
    for (int i = 0; i < ds.StoredRecordCount(); ++i)
        out << ds.StoredValue(i, 0).toInt();
    return out;
}
} // namespace

// QtTest runs each private slot as a test; a slot ending in _data supplies the rows for the slot
// of the same name without that suffix.
class MemDataSet : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void fieldsAreOrderedAndFoundWithoutCase()
    {
        TdxMemData ds;
        // A fresh dataset already holds one hidden, calculated auto-increment field named RecId.
        QCOMPARE(ds.FieldCount(), 1);
        QCOMPARE(ds.FieldName(0), QStringLiteral("RecId"));
        QCOMPARE(ds.FieldType(0), ftAutoInc);
        QCOMPARE(ds.FieldKind(0), fkCalculated);
        QVERIFY(!ds.FieldDef(0).Visible);
        QCOMPARE(ds.AddField(QStringLiteral("Größe"), ftString), 1);
        QCOMPARE(ds.FieldSize(1), 20); // a string without a size gets the platform's 20
        QCOMPARE(ds.AddField(QStringLiteral("Anzahl"), ftSmallint, 7), 2);
        QCOMPARE(ds.FieldSize(2), 0);
        // Lookup ignores case, so GRÖßE finds Größe; Grösse is a different spelling, not a case
        // variant, so it gives -1.
        QCOMPARE(ds.FindField(QStringLiteral("GRÖßE")), 1);
        QCOMPARE(ds.FindField(QStringLiteral("recid")), 0);
        QCOMPARE(ds.FindField(QStringLiteral("Grösse")), -1);
        // A name that differs from an existing one only in case counts as a duplicate.
        QVERIFY_THROWS_EXCEPTION(Exception, ds.AddField(QStringLiteral("anzahl"), ftInteger));
        QVERIFY_THROWS_EXCEPTION(Exception, ds.AddField(QStringLiteral("X"), ftUnknown));
        QVERIFY_THROWS_EXCEPTION(Exception, ds.FieldByName(QStringLiteral("Missing")));
        ds.Open();
        // The structure is fixed while the dataset is open: adding or clearing fields throws until
        // Close.
        QVERIFY_THROWS_EXCEPTION(Exception, ds.AddField(QStringLiteral("Late"), ftInteger));
        QVERIFY_THROWS_EXCEPTION(Exception, ds.ClearFields());
        ds.Close();
        // ClearFields removes the added fields but keeps RecId, so one field remains.
        ds.ClearFields();
        QCOMPARE(ds.FieldCount(), 1);
    }

    void editingRunsEventsAndNumbersRecords()
    {
        auto ds = people();
        QStringList events;
        // Each handler appends its name to events, so the test can check which handlers ran and in
        // what order.
        ds->BeforePost = [&] { events << QStringLiteral("BeforePost"); };
        ds->AfterPost = [&] { events << QStringLiteral("AfterPost"); };
        ds->BeforeDelete = [&] { events << QStringLiteral("BeforeDelete"); };
        ds->AfterDelete = [&] { events << QStringLiteral("AfterDelete"); };
        // The change handler runs while the record is being inserted and sees the new value.
        ds->SetFieldOnChange(2, [&](int f) {
            events << QStringLiteral("Change %1 %2").arg(ds->FieldValue(f).toInt()).arg(int(ds->State()));
        });
        ds->Open();
        // FieldChanged fires once per SetFieldValue: three rows times Name and Count gives the six
        // counted below.
        QSignalSpy fieldSpy(ds.get(), &TDataSet::FieldChanged);

        appendRow(*ds, QStringLiteral("Anna"), 1);
        appendRow(*ds, QStringLiteral("Bert"), 2);
        appendRow(*ds, QStringLiteral("Cora"), 3);
        QCOMPARE(events.count(QStringLiteral("AfterPost")), 3);
        // The first event is the change handler of the first row, ahead of any BeforePost: it
        // already sees Count as 1 while the state is still insert.
        QCOMPARE(events.at(0), QStringLiteral("Change 1 %1").arg(int(TDataSetState::dsInsert)));
        QCOMPARE(fieldSpy.count(), 6);
        // RecIds are handed out on post in the order 1, 2, 3, and after the last append the cursor
        // stands on record 3.
        QCOMPARE(recIds(*ds), (QList<int> { 1, 2, 3 }));
        QCOMPARE(ds->RecNo(), 3);

        // Insert goes before the current record.
        ds->SetRecNo(2);
        ds->Insert();
        // RecId stays null until the record is posted.
        QVERIFY(ds->FieldIsNull(0));
        ds->SetFieldValue(1, QStringLiteral("Bea"));
        ds->Post();
        QCOMPARE(names(*ds), (QStringList { "Anna", "Bea", "Bert", "Cora" }));
        // Bea is stored between Anna and Bert but gets the next number, 4, so stored order and
        // RecId order differ.
        QCOMPARE(recIds(*ds), (QList<int> { 1, 4, 2, 3 }));

        // Edit, cancel: nothing changes; edit, post: the value is stored.
        ds->SetRecNo(3);
        // Record 3 is now Bert, since Bea moved him down one place.
        ds->Edit();
        ds->SetFieldValue(1, QStringLiteral("Berta"));
        QCOMPARE(ds->FieldText(1), QStringLiteral("Berta"));
        // Cancel drops the edit buffer, so the field text reverts to the stored value.
        ds->Cancel();
        QCOMPARE(ds->FieldText(1), QStringLiteral("Bert"));
        ds->Edit();
        ds->SetFieldValue(1, QStringLiteral("Berta"));
        ds->Post();
        // StoredText reads storage directly; stored index 2 is Bert's record, now holding Berta.
        QCOMPARE(ds->StoredText(2, 1), QStringLiteral("Berta"));

        events.clear();
        // The cursor is still on Berta, so she is the record removed.
        ds->Delete();
        QCOMPARE(events, (QStringList { "BeforeDelete", "AfterDelete" }));
        QCOMPARE(names(*ds), (QStringList { "Anna", "Bea", "Cora" }));
        // A record number is never given twice.
        appendRow(*ds, QStringLiteral("Dora"));
        // Berta's RecId 2 is not reused; Dora gets 5, one past the highest number handed out.
        QCOMPARE(recIds(*ds), (QList<int> { 1, 4, 3, 5 }));

        // A veto in BeforePost keeps the record in insert state.
        ds->BeforePost = [] { throw Exception(QStringLiteral("no")); };
        ds->Append();
        ds->SetFieldValue(1, QStringLiteral("Emil"));
        // The throw from BeforePost escapes Post, and the record stays in insert state with its
        // typed values, so the caller can correct or cancel it.
        QVERIFY_THROWS_EXCEPTION(Exception, ds->Post());
        QCOMPARE(ds->State(), TDataSetState::dsInsert);
        ds->Cancel();
        // Cancel drops the vetoed record, leaving Anna, Bea, Cora and Dora.
        QCOMPARE(ds->RecordCount(), 4);

        // Deleting in insert state only cancels; Edit on an empty dataset inserts.
        ds->BeforePost = nullptr;
        ds->Close();
        // Close and reopen leave the dataset without records, so Edit has nothing to edit and
        // starts an insert instead.
        ds->Open();
        ds->Edit();
        QCOMPARE(ds->State(), TDataSetState::dsInsert);
        // Delete of an unposted insert only cancels it; nothing is removed and the count stays 0.
        ds->Delete();
        QCOMPARE(ds->State(), TDataSetState::dsBrowse);
        QCOMPARE(ds->RecordCount(), 0);
        // With no records in browse state, both Delete and SetFieldValue throw.
        QVERIFY_THROWS_EXCEPTION(Exception, ds->Delete());
        QVERIFY_THROWS_EXCEPTION(Exception, ds->SetFieldValue(1, QStringLiteral("x")));
    }

    void nullIsKeptApartFromEmpty()
    {
        auto ds = people();
        ds->Open();
        // The first row stores an empty string and zero; the second stores null in both fields.
        appendRow(*ds, QString(""), 0);
        appendRow(*ds, QVariant(), QVariant());
        ds->First();
        QVERIFY(!ds->FieldIsNull(1));
        QVERIFY(!ds->FieldIsNull(2));
        QCOMPARE(ds->FieldValue(1), QVariant(QString("")));
        ds->Next();
        QVERIFY(ds->FieldIsNull(1));
        QVERIFY(ds->FieldIsNull(2));
        QVERIFY(!ds->FieldValue(1).isValid());
        // A null string field reads back as an invalid QVariant, and its text as an empty QString.
        QCOMPARE(ds->FieldText(1), QString());
        // A blob is null exactly when it is empty.
        ds->Edit();
        // The memo is given an empty but non-null string, yet after posting it reads back as null.
        ds->SetFieldValue(4, QString(""));
        ds->Post();
        QVERIFY(ds->FieldIsNull(4));
    }

    void valuesConvertToTheFieldType_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("size");
        QTest::addColumn<QVariant>("input");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("text");
        // Size counts characters: Müller cut to three gives Mül.
        QTest::newRow("string cut to size") << int(ftString) << 3 << QVariant("Müller") << QVariant("Mül") << "Mül";
        // An embedded zero character ends the stored string and drops everything after it.
        QTest::newRow("string ends at zero")
            << int(ftString) << 10 << QVariant(QString("ab") + QChar(0) + "c") << QVariant("ab") << "ab";
        QTest::newRow("string from number") << int(ftString) << 10 << QVariant(42) << QVariant("42") << "42";
        QTest::newRow("wide holds any character") << int(ftWideString) << 5 << QVariant(QString::fromUtf8("Ā漢€"))
                                                  << QVariant(QString::fromUtf8("Ā漢€")) << QString::fromUtf8("Ā漢€");
        // Surrounding blanks are ignored when text converts to a number.
        QTest::newRow("smallint from text") << int(ftSmallint) << 0 << QVariant(" -123 ") << QVariant(-123) << "-123";
        QTest::newRow("word top") << int(ftWord) << 0 << QVariant(65535) << QVariant(65535) << "65535";
        QTest::newRow("integer from whole double") << int(ftInteger) << 0 << QVariant(7.0) << QVariant(7) << "7";
        QTest::newRow("largeint") << int(ftLargeint) << 0 << QVariant(qlonglong(1) << 40)
                                  << QVariant(qlonglong(1) << 40) << "1099511627776";
        // The display text of a boolean is capitalised as True, whatever the spelling of the
        // input.
        QTest::newRow("boolean from text") << int(ftBoolean) << 0 << QVariant("true") << QVariant(true) << "True";
        QTest::newRow("float from text") << int(ftFloat) << 0 << QVariant("1.5") << QVariant(1.5) << "1.5";
        QTest::newRow("currency") << int(ftCurrency) << 0 << QVariant(12.25) << QVariant(12.25) << "12.25";
        QTest::newRow("bcd") << int(ftBCD) << 0 << QVariant("-12.50") << QVariant(-12.5) << "-12.5";
        QTest::newRow("date") << int(ftDate) << 0 << QVariant(QDate(1899, 12, 30)) << QVariant(QDate(1899, 12, 30))
                              << "1899-12-30";
        QTest::newRow("date from text") << int(ftDate) << 0 << QVariant("2024-02-29") << QVariant(QDate(2024, 2, 29))
                                        << "2024-02-29";
        // The time keeps its milliseconds as a value, but its text shows whole seconds only, as
        // does the text of the datetime rows below.
        QTest::newRow("time") << int(ftTime) << 0 << QVariant(QTime(12, 30, 15, 500))
                              << QVariant(QTime(12, 30, 15, 500)) << "12:30:15";
        const QDateTime dt(QDate(2001, 2, 3), QTime(4, 5, 6, 7));
        QTest::newRow("datetime") << int(ftDateTime) << 0 << QVariant(dt) << QVariant(dt) << "2001-02-03 04:05:06";
        QTest::newRow("timestamp") << int(ftTimeStamp) << 0 << QVariant(dt) << QVariant(dt) << "2001-02-03 04:05:06";
        QTest::newRow("memo") << int(ftMemo) << 0 << QVariant("Öl €") << QVariant("Öl €") << "Öl €";
        // Blob bytes come back unchanged, and the text shows each byte as one character.
        QTest::newRow("blob") << int(ftBlob) << 0 << QVariant(QByteArray("\x01\x02", 2))
                              << QVariant(QByteArray("\x01\x02", 2)) << QString("\x01\x02");
    }
    // Each row builds a one-field dataset, so the field under test is index 1. The value is
    // checked before posting, when SetFieldValue has already converted it, and again after
    // posting, when it comes from storage.
    void valuesConvertToTheFieldType()
    {
        QFETCH(int, type);
        QFETCH(int, size);
        QFETCH(QVariant, input);
        QFETCH(QVariant, value);
        QFETCH(QString, text);
        TdxMemData ds;
        ds.AddField(QStringLiteral("F"), TFieldType(type), size);
        ds.Open();
        ds.Append();
        ds.SetFieldValue(1, input);
        QCOMPARE(ds.FieldValue(1), value);
        ds.Post();
        QCOMPARE(ds.FieldValue(1), value);
        QCOMPARE(ds.FieldText(1), text);
        // Editing and posting unchanged keeps the value.
        ds.Edit();
        // Writing back the value just read must give the same value; a lossy round trip would
        // change it here.
        ds.SetFieldValue(1, ds.FieldValue(1));
        ds.Post();
        QCOMPARE(ds.FieldValue(1), value);
    }

    // Reads the raw little-endian bytes that the first stored record holds in each column, pinning
    // the stored layout of dates, times, datetimes and booleans.
    void storedBytesFollowTheFileEncoding()
    {
        TdxMemData ds;
        ds.AddField(QStringLiteral("D"), ftDate);
        ds.AddField(QStringLiteral("T"), ftTime);
        ds.AddField(QStringLiteral("DT"), ftDateTime);
        ds.AddField(QStringLiteral("B"), ftBoolean);
        ds.Open();
        ds.Append();
        ds.SetFieldValue(1, QDate(1899, 12, 30));
        ds.SetFieldValue(2, QTime(0, 0, 1, 500));
        ds.SetFieldValue(3, QDateTime(QDate(1, 1, 1), QTime(0, 0, 2)));
        ds.SetFieldValue(4, true);
        ds.Post();
        // A date is stored as a 32-bit integer.
        QCOMPARE(qFromLittleEndian<qint32>(ds.Column(1).Fixed(0)), 693594);
        // A time is stored as milliseconds since midnight: one second and 500 ms give 1500.
        QCOMPARE(qFromLittleEndian<qint32>(ds.Column(2).Fixed(0)), 1500);
        // A datetime is stored as a double of milliseconds: 0001-01-01 00:00:02 gives one day of
        // 86,400,000 ms plus 2,000 for the two seconds.
        QCOMPARE(qFromLittleEndian<double>(ds.Column(3).Fixed(0)), 86400000.0 + 2000.0);
        // A boolean takes two bytes, and true is stored as 1.
        QCOMPARE(qFromLittleEndian<quint16>(ds.Column(4).Fixed(0)), quint16(1));
    }

    void valuesTheFieldCannotHoldAreRefused_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QVariant>("input");
        QTest::addColumn<QString>("message");
        // The message names the refused character by its code point; U+0107 is ć, which
        // Windows-1252 cannot encode.
        QTest::newRow("outside Windows-1252") << int(ftString) << QVariant(QString::fromUtf8("Ać")) << "U+0107";
        QTest::newRow("memo outside Windows-1252")
            << int(ftMemo) << QVariant(QString::fromUtf8("漢")) << "Windows-1252";
        // Range messages give the type's limits; 40000 is above the smallint top of 32767.
        QTest::newRow("smallint range") << int(ftSmallint) << QVariant(40000) << "-32768 to 32767";
        QTest::newRow("word negative") << int(ftWord) << QVariant(-1) << "0 to 65535";
        QTest::newRow("integer text") << int(ftInteger) << QVariant("12a") << "'12a' is not a valid integer value";
        // A double with a fraction is refused for an integer field, while a whole double such as
        // 7.0 is accepted in the conversion rows.
        QTest::newRow("integer fraction") << int(ftInteger) << QVariant(1.5) << "not a valid integer";
        QTest::newRow("boolean") << int(ftBoolean) << QVariant("maybe") << "not a valid boolean";
        QTest::newRow("float") << int(ftFloat) << QVariant("1,2,3") << "not a valid floating point";
        QTest::newRow("date") << int(ftDate) << QVariant("31.02.2020x") << "not a valid date";
        // Exponent notation is refused for BCD, while plain decimal text such as -12.50 is
        // accepted in the conversion rows.
        QTest::newRow("bcd") << int(ftBCD) << QVariant("1e5") << "not a valid BCD";
    }
    // Every row passes size 10, which string and memo fields use; the first test shows that a size
    // given to a fixed-size type reads back as 0.
    void valuesTheFieldCannotHoldAreRefused()
    {
        QFETCH(int, type);
        QFETCH(QVariant, input);
        QFETCH(QString, message);
        TdxMemData ds;
        ds.AddField(QStringLiteral("Field1"), TFieldType(type), 10);
        ds.Open();
        ds.Append();
        try {
            ds.SetFieldValue(1, input);
            QFAIL("accepted");
        } catch (const EConvertError& e) {
            // Only EConvertError is caught; any other exception type escapes and fails the test,
            // and no exception at all fails through QFAIL.
            QVERIFY2(e.Message().contains(message), qPrintable(e.Message()));
        }
        // A refused value leaves the field as it was, here still null in the new record.
        QVERIFY(ds.FieldIsNull(1));
    }

    void recIdTakesNoValueButNull()
    {
        auto ds = people();
        ds->Open();
        ds->Append();
        // Null is the one value RecId accepts, so code that writes every column, RecId included,
        // still works.
        ds->SetFieldValue(0, QVariant()); // as a record inserted with (empty, value)
        QVERIFY_THROWS_EXCEPTION(EConvertError, ds->SetFieldValue(0, 5));
        ds->Post();
        // Post assigns the first number, 1.
        QCOMPARE(ds->FieldValue(0), QVariant(1));
    }

    void filterSeesMatchingRecordsOnly()
    {
        auto ds = people();
        ds->Open();
        for (const char* n : { "Müller", "MÜLLER", "Mueller", "müller", "Maier" })
            appendRow(*ds, QString::fromUtf8(n));
        // The field name is looked up without case, and the last argument turns on
        // case-insensitive matching: the three spellings of müller match, while Mueller and Maier
        // do not.
        ds->SetFilter(QStringLiteral("NAME"), QString::fromUtf8("müller"), true);
        QCOMPARE(names(*ds),
            (QStringList { QString::fromUtf8("Müller"), QString::fromUtf8("MÜLLER"), QString::fromUtf8("müller") }));
        // StoredIndex maps a visible record number to its stored position: the third visible
        // record, müller, is stored at index 3, behind Mueller.
        QCOMPARE(ds->StoredIndex(2), 3);
        // Matching is now case-sensitive, so only the exact spelling remains.
        ds->SetFilter(QStringLiteral("Name"), QString::fromUtf8("müller"), false);
        QCOMPARE(names(*ds), QStringList { QString::fromUtf8("müller") });
        // A posted record that no longer matches leaves the view; an appended match joins it.
        ds->First();
        ds->Edit();
        ds->SetFieldValue(1, QStringLiteral("Other"));
        ds->Post();
        // Posting checks the filter again, so the edited record leaves the view and the count
        // drops to 0.
        QCOMPARE(ds->RecordCount(), 0);
        appendRow(*ds, QString::fromUtf8("müller"));
        QCOMPARE(ds->RecordCount(), 1);
        // Storage still holds all six records: the five seeded and the new müller.
        QCOMPARE(ds->StoredRecordCount(), 6);
        ds->ClearFilter();
        QCOMPARE(ds->RecordCount(), 6);
        QCOMPARE(ds->FieldText(1), QString::fromUtf8("müller")); // stays on the same record
        QVERIFY_THROWS_EXCEPTION(Exception, ds->SetFilter(QStringLiteral("Nope"), QStringLiteral("x"), true));
        // A filter set while closed applies when the dataset opens.
        ds->SetFilter(QStringLiteral("Name"), QStringLiteral("x"), false);
        ds->Close();
        ds->Open();
        QVERIFY(ds->Filtered());
        appendRow(*ds, QStringLiteral("y"));
        QCOMPARE(ds->RecordCount(), 0);
    }

    void controlsStayQuietWhileDisabled()
    {
        auto ds = people();
        ds->Open();
        // The spies on the dataset's signals and on the model's prove that nothing reaches either
        // while controls are disabled.
        QSignalSpy data(ds.get(), &TDataSet::DataChanged);
        QSignalSpy active(ds.get(), &TDataSet::ActiveChanged);
        MemDataModel model(ds.get());
        QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
        QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
        // Disabling nests: two calls need two EnableControls before notifications resume.
        ds->DisableControls();
        ds->DisableControls();
        appendRow(*ds, QStringLiteral("a"));
        // Closing empties the records, so only b remains to be shown.
        ds->Close();
        ds->Open();
        appendRow(*ds, QStringLiteral("b"));
        ds->EnableControls();
        // One of the two enables has run: the dataset is still disabled, and all four spies still
        // count zero.
        QVERIFY(ds->ControlsDisabled());
        QCOMPARE(data.count() + active.count() + reset.count() + inserted.count(), 0);
        QCOMPARE(model.rowCount(), 0); // what it was told, not what it has not been told yet
        ds->EnableControls();
        QVERIFY(!ds->ControlsDisabled());
        // The second enable sends one DataChanged, and the model does one reset instead of
        // replaying each change.
        QCOMPARE(data.count(), 1);
        QCOMPARE(active.count(), 0); // open before and after
        QCOMPARE(reset.count(), 1);
        QCOMPARE(model.rowCount(), 1);
        QCOMPARE(model.data(model.index(0, 1)).toString(), QStringLiteral("b"));
        ds->EnableControls(); // unbalanced: ignored
        QVERIFY(!ds->ControlsDisabled());
    }

    void openAndCloseRunTheirHandlers()
    {
        auto ds = people();
        QStringList events;
        ds->BeforeOpen = [&] { events << QStringLiteral("BeforeOpen"); };
        ds->AfterOpen = [&] { events << QStringLiteral("AfterOpen"); };
        // BeforeClose records how many records it still sees, which shows whether the pending
        // insert was posted first.
        ds->BeforeClose = [&] { events << QStringLiteral("BeforeClose %1").arg(ds->RecordCount()); };
        ds->AfterClose = [&] { events << QStringLiteral("AfterClose"); };
        ds->AfterPost = [&] { events << QStringLiteral("AfterPost"); };
        ds->Open();
        appendRow(*ds, QStringLiteral("a"));
        // A record being typed is posted before the close, so BeforeClose sees it.
        ds->Append();
        ds->SetFieldValue(1, QStringLiteral("b"));
        // Close posts the record in insert state, giving the second AfterPost, and then runs
        // BeforeClose and AfterClose.
        ds->Close();
        QCOMPARE(events,
            (QStringList { "BeforeOpen", "AfterOpen", "AfterPost", "AfterPost", "BeforeClose 2", "AfterClose" }));
        // A closed dataset holds no records, and reading a field throws.
        QCOMPARE(ds->RecordCount(), 0);
        QVERIFY_THROWS_EXCEPTION(Exception, ds->FieldValue(1));

        // An untouched new record is dropped; a BeforeClose that throws keeps the records.
        ds->Open();
        appendRow(*ds, QStringLiteral("c"));
        // The appended record receives no values, so closing would drop it instead of posting it.
        ds->Append();
        ds->BeforeClose = [] { throw Exception(QStringLiteral("kept")); };
        QVERIFY_THROWS_EXCEPTION(Exception, ds->Close());
        QVERIFY(ds->Active());
        // The throwing BeforeClose aborts the close: the dataset stays open, and RecordCount is 1
        // with only c.
        QCOMPARE(ds->RecordCount(), 1);
    }

    void createsFieldsFromAnotherDataSet()
    {
        TdxMemData source;
        TFieldDef name;
        name.Name = QStringLiteral("Name");
        name.DataType = ftString;
        name.Size = 30;
        name.DisplayLabel = QStringLiteral("Nachname");
        name.DisplayWidth = 12;
        // AddField also takes a complete TFieldDef, so the label and width travel with the field.
        source.AddField(name);
        source.AddField(QStringLiteral("Count"), ftInteger);
        source.AddField(QStringLiteral("Photo"), ftGraphic);
        TdxMemData target;
        target.AddField(QStringLiteral("Old"), ftInteger);
        // The target is open and has a field of its own, to show that copying closes it and
        // replaces its structure.
        target.Open();
        target.CreateFieldsFromDataSet(&source);
        // Fields cannot change while the dataset is open, so the target is closed and stays
        // closed.
        QVERIFY(!target.Active());
        QCOMPARE(target.FieldCount(), 4); // RecId of its own, the source's RecId left out
        QCOMPARE(target.FieldName(0), QStringLiteral("RecId"));
        QCOMPARE(target.FieldName(1), QStringLiteral("Name"));
        QCOMPARE(target.FieldSize(1), 30);
        QCOMPARE(target.FieldDef(1).DisplayLabel, QStringLiteral("Nachname"));
        QCOMPARE(target.FieldDef(1).DisplayWidth, 12);
        QCOMPARE(target.FieldType(3), ftGraphic);
        // The target's own field Old is gone.
        QCOMPARE(target.FindField(QStringLiteral("Old")), -1);
        // In a BeforeOpen handler, as the program's datasets take their structure.
        TdxMemData other;
        // The structure is copied while Open is under way, and the dataset then opens with it.
        other.BeforeOpen = [&] { other.CreateFieldsFromDataSet(&target); };
        other.Open();
        QVERIFY(other.Active());
        QCOMPARE(other.FieldCount(), 4);
    }

    void loadingAppendsStraightIntoStorage()
    {
        TdxMemData ds;
        ds.AddField(QStringLiteral("Name"), ftString, 5);
        ds.AddField(QStringLiteral("Auto"), ftAutoInc);
        int posts = 0;
        ds.AfterPost = [&] { ++posts; };
        ds.Open();
        // AppendStoredRecord throws unless the load flag is set.
        QVERIFY_THROWS_EXCEPTION(Exception, ds.AppendStoredRecord());
        QSignalSpy data(&ds, &TDataSet::DataChanged);
        // While loading, records go straight into storage: there is no edit state and no
        // AfterPost, and DataChanged is held back.
        ds.SetLoadFlag(true);
        // A value of -1 leaves the Auto column unwritten for that record.
        const int autos[] = { 10, -1, 3, -1 };
        for (int a : autos) {
            const int rec = ds.AppendStoredRecord();
            // Writes three narrow bytes into the size-5 Name column of the stored record.
            ds.StoredColumn(1).SetNarrow(rec, "abc", 3);
            if (a >= 0) {
                char b[4];
                qToLittleEndian<qint32>(a, b);
                ds.StoredColumn(2).SetFixed(rec, b);
            }
            ds.FinishStoredRecord(rec);
        }
        QCOMPARE(data.count(), 0);
        ds.SetLoadFlag(false);
        // Clearing the flag sends one DataChanged for the whole load and puts the cursor on the
        // first record.
        QCOMPARE(data.count(), 1);
        QCOMPARE(posts, 0);
        QCOMPARE(ds.RecordCount(), 4);
        QCOMPARE(ds.RecNo(), 1);
        // RecIds are numbered 1 to 4 in load order.
        QCOMPARE(recIds(ds), (QList<int> { 1, 2, 3, 4 }));
        QList<int> autoValues;
        for (int i = 0; i < 4; ++i)
            autoValues << ds.StoredValue(i, 2).toInt();
        // Missing Auto values continue from the highest value seen so far: after 10 the first gap
        // gets 11, the loaded 3 does not lower that, and the last gap gets 12.
        QCOMPARE(autoValues, (QList<int> { 10, 11, 3, 12 }));
        appendRow(ds, QStringLiteral("x"));
        // Later appends continue both counters: RecId 5, and Auto 13 because appendRow writes null
        // to field 2.
        QCOMPARE(ds.StoredValue(4, 0).toInt(), 5);
        QCOMPARE(ds.StoredValue(4, 2).toInt(), 13);
        // StoredColumn is only available while loading.
        QVERIFY_THROWS_EXCEPTION(Exception, ds.StoredColumn(1));
    }

    void modelReflectsTheRecords()
    {
        auto ds = people();
        ds->Open();
        MemDataModel model(ds.get());
        // The tester checks the model's signals and answers against the item model rules on every
        // change, and reports failures through QtTest.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        appendRow(*ds, QStringLiteral("a"), 1);
        appendRow(*ds, QStringLiteral("b"), 2);
        QCOMPARE(model.rowCount(), 2);
        // Five columns: RecId plus the four fields from people().
        QCOMPARE(model.columnCount(), 5);
        QCOMPARE(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("Name"));
        QCOMPARE(model.data(model.index(1, 2)).toString(), QStringLiteral("2"));
        // DisplayRole gives the field text, and EditRole the typed value.
        QCOMPARE(model.data(model.index(1, 2), Qt::EditRole), QVariant(2));
        // The RecId column is read-only, and the field columns are editable.
        QVERIFY(!(model.flags(model.index(0, 0)) & Qt::ItemIsEditable));
        QVERIFY(model.flags(model.index(0, 1)) & Qt::ItemIsEditable);

        int posts = 0;
        ds->AfterPost = [&] { ++posts; };
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        // setData edits and posts in one step, so AfterPost runs once and the model emits one
        // dataChanged.
        QVERIFY(model.setData(model.index(0, 1), QStringLiteral("z")));
        QCOMPARE(posts, 1);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(ds->StoredText(0, 1), QStringLiteral("z"));

        ScriptedUi ui;
        ScopedUi scoped(&ui);
        // The two characters are outside Windows-1252, so the conversion fails: setData returns
        // false, one error is reported through ui, the edit is cancelled back to browse state, and
        // z stays stored.
        QVERIFY(!model.setData(model.index(0, 1), QString::fromUtf8("ž漢")));
        QCOMPARE(ui.errors().size(), 1);
        QCOMPARE(ds->State(), TDataSetState::dsBrowse);
        QCOMPARE(ds->StoredText(0, 1), QStringLiteral("z"));

        ds->First();
        ds->Delete();
        // Deleting the first record removes one row from the model.
        QCOMPARE(model.rowCount(), 1);
        ds->SetFilter(QStringLiteral("Name"), QStringLiteral("nothing"), false);
        // A filter that matches nothing empties the model; after Close there are no rows and no
        // columns either.
        QCOMPARE(model.rowCount(), 0);
        ds->ClearFilter();
        ds->Close();
        QCOMPARE(model.rowCount(), 0);
        QCOMPARE(model.columnCount(), 0);
    }

    // Every begin the model gets is ended, also when the change between fails; the model
    // then shows what the dataset holds.
    void modelStaysConsistentWhenAChangeFails()
    {
        FailingMemData ds;
        ds.AddField(QStringLiteral("Name"), ftString, 10);
        ds.AddField(QStringLiteral("Auto"), ftAutoInc);
        ds.Open();
        MemDataModel model(&ds);
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        // The model agrees with the dataset when its row count equals the visible record count.
        auto consistent = [&] { return model.rowCount() == ds.RecordCount(); };
        // A loaded record takes the last number the auto-increment field has.
        ds.SetLoadFlag(true);
        const int rec = ds.AppendStoredRecord();
        char b[4];
        qToLittleEndian<qint32>(std::numeric_limits<qint32>::max(), b);
        // Auto gets the largest qint32, so no number is left for any later record.
        ds.StoredColumn(2).SetFixed(rec, b);
        ds.FinishStoredRecord(rec);
        ds.SetLoadFlag(false);
        QCOMPARE(model.rowCount(), 1);

        // Insert: no number left for the new record.
        ds.Append();
        ds.SetFieldValue(1, QStringLiteral("x"));
        // Post fails because Auto cannot go past the largest qint32; the row counts still agree,
        // and the record stays in insert state.
        QVERIFY_THROWS_EXCEPTION(Exception, ds.Post());
        QVERIFY(consistent());
        QCOMPARE(ds.State(), TDataSetState::dsInsert);
        ds.Cancel();

        // Remove: the storage refuses.
        ds.failDelete = true;
        // deleteRecord throws, so Delete fails, the record stays, and the model still shows one
        // row.
        QVERIFY_THROWS_EXCEPTION(Exception, ds.Delete());
        QVERIFY(consistent());
        QCOMPARE(model.rowCount(), 1);
        ds.failDelete = false;
        // With the flag cleared, the same Delete succeeds.
        ds.Delete();
        QCOMPARE(model.rowCount(), 0);

        // Reset: opening fails half-way.
        ds.Close();
        ds.failOpen = true;
        // openStorage throws after the base storage has opened, and the model must still match
        // whatever RecordCount reports.
        QVERIFY_THROWS_EXCEPTION(Exception, ds.Open());
        QVERIFY(consistent());
        ds.failOpen = false;
        // A plain reopen works afterwards, and the model shows the appended y.
        ds.Open();
        appendRow(ds, QStringLiteral("y"));
        QCOMPARE(model.rowCount(), 1);
        QCOMPARE(model.data(model.index(0, 1)).toString(), QStringLiteral("y"));
    }
};
TN_TEST(MemDataSet);
#include "tst_MemDataSet.moc"
