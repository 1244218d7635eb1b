/*
 * Tests TLabelDesign, a layout of five fields plus Middle and Signature. It covers the layout's
 * defaults and field lookup, how it registers print jobs and tells them of each field change, what
 * happens when it is destroyed, and its text form. kLayoutAtStart is the exact text that a layout
 * built by newModuleLayout saves. changeEverything alters something in each part, so tests can
 * check what reading a text restores. Print jobs are FakePrintJob objects that log their Check and
 * Refresh calls into a shared list, which several tests compare entry by entry.
 */
#include "TestRegistry.h"
#include "TestSupport.h"
#include "support_FakePrintJob.h"

#include "base/Exceptions.h"
#include "standard/TLabelDesign.h"

#include <QTest>
#include <algorithm>

namespace
{
// The application's layout at start, as its module describes it.
const char* const kLayoutAtStart = R"(object LabelDesign: TLabelDesign
  MaxFields = 5
  Styles = [fsMiddle, fsLeftSign, fsRightSign]
  Field1.Font.Charset = DEFAULT_CHARSET
  Field1.Font.Color = clWindowText
  Field1.Font.Height = -11
  Field1.Font.Name = 'Tahoma'
  Field1.Font.Style = []
  Field1.Backcolor = clNone
  Field1.HAlignment = taHAuto
  Field1.VAlignment = taVAuto
  Field1.Angle = ta0
  Field1.Styles = [fsView, fsPrint]
  Field2.Font.Charset = DEFAULT_CHARSET
  Field2.Font.Color = clWindowText
  Field2.Font.Height = -11
  Field2.Font.Name = 'Tahoma'
  Field2.Font.Style = []
  Field2.Backcolor = clNone
  Field2.HAlignment = taHAuto
  Field2.VAlignment = taVAuto
  Field2.Angle = ta0
  Field2.Styles = [fsView, fsPrint]
  Field3.Font.Charset = DEFAULT_CHARSET
  Field3.Font.Color = clWindowText
  Field3.Font.Height = -11
  Field3.Font.Name = 'Tahoma'
  Field3.Font.Style = []
  Field3.Backcolor = clNone
  Field3.HAlignment = taHAuto
  Field3.VAlignment = taVAuto
  Field3.Angle = ta0
  Field3.Styles = [fsView, fsPrint]
  Field4.Font.Charset = DEFAULT_CHARSET
  Field4.Font.Color = clWindowText
  Field4.Font.Height = -11
  Field4.Font.Name = 'Tahoma'
  Field4.Font.Style = []
  Field4.Backcolor = clNone
  Field4.HAlignment = taHAuto
  Field4.VAlignment = taVAuto
  Field4.Angle = ta0
  Field4.Styles = [fsView, fsPrint]
  Field5.Font.Charset = DEFAULT_CHARSET
  Field5.Font.Color = clWindowText
  Field5.Font.Height = -11
  Field5.Font.Name = 'Tahoma'
  Field5.Font.Style = []
  Field5.Backcolor = clNone
  Field5.HAlignment = taHAuto
  Field5.VAlignment = taVAuto
  Field5.Angle = ta0
  Field5.Styles = [fsView, fsPrint]
  Middle.Font.Charset = DEFAULT_CHARSET
  Middle.Font.Color = clWindowText
  Middle.Font.Height = -11
  Middle.Font.Name = 'Tahoma'
  Middle.Font.Style = []
  Middle.Backcolor = clNone
  Middle.HAlignment = taHAuto
  Middle.VAlignment = taVAuto
  Middle.Angle = ta0
  Middle.Styles = [fsView, fsPrint]
  Signature.Font.Charset = DEFAULT_CHARSET
  Signature.Font.Color = clWindowText
  Signature.Font.Height = -11
  Signature.Font.Name = 'Tahoma'
  Signature.Font.Style = []
  Signature.Backcolor = clNone
  Signature.HAlignment = taHAuto
  Signature.VAlignment = taVAuto
  Signature.Angle = ta90
  Signature.Styles = [fsView, fsPrint]
  Left = 336
  Top = 16
end
)";

// The layout of the template module: Tahoma -11 (the default font at 96 ppi) at 336/16.
TLabelDesign* newModuleLayout(TComponent* module)
{
    // Sets the name and the design position, then gives every part the font that kLayoutAtStart
    // records. These equal the defaults, so the saved text differs from a bare layout's only by
    // the Left and Top lines.
    auto* design = new TLabelDesign(module);
    design->SetName(QStringLiteral("LabelDesign"));
    design->SetDesignPosition(336, 16);
    for (int i = 0; i < 7; ++i) {
        // Indices 0 to 4 are Field1 to Field5 through GetField, 5 is the Middle and 6 is the
        // Signature.
        TPControl* f = i < 5 ? design->GetField(i) : i == 5 ? design->Middle() : design->Signature();
        f->Font()->SetName(QStringLiteral("Tahoma"));
        f->Font()->SetHeight(-11);
        f->Font()->SetColor(clWindowText);
    }
    return design;
}

// Makes thirteen changes that touch every part. MaxFields and Styles are among them but notify no
// print job, which is why reading the start text back counts 11 refreshes.
void changeEverything(TLabelDesign& d)
{
    d.SetMaxFields(3);
    d.SetStyles(fsLeftSign);
    d.Field1()->Font()->SetName(QStringLiteral("Arial"));
    d.Field2()->Font()->SetStyle(fsBold | fsItalic);
    d.Field3()->SetBackcolor(TColor(0x123456));
    d.Field4()->SetHAlignment(taRight);
    d.Field4()->Font()->SetHeight(-20);
    d.Field5()->SetVAlignment(taVCenter);
    d.Field5()->Font()->SetCharset(ANSI_CHARSET);
    d.Middle()->SetAngle(ta270);
    d.Middle()->Font()->SetColor(clRed);
    d.Signature()->SetStyles(fsPrint);
    d.Signature()->SetAngle(ta0);
}
} // namespace

class StandardLayout : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Middle and Signature both read column 1, like Field1. The Signature's placeholder is the
    // short F1, and the Signature alone starts at ta90.
    void newLayout()
    {
        TLabelDesign design;
        QCOMPARE(design.FieldsCount(), 5);
        QCOMPARE(design.MaxFields(), 5);
        QCOMPARE(design.Styles(), TPDesignerStyles(fsMiddle) | fsLeftSign | fsRightSign);
        const QList<TPControl*> fields = { design.Field1(), design.Field2(), design.Field3(), design.Field4(),
            design.Field5(), design.Middle(), design.Signature() };
        const QList<int> columns = { 1, 2, 3, 4, 5, 1, 1 };
        const QStringList texts = { "Field1", "Field2", "Field3", "Field4", "Field5", "Field1", "F1" };
        for (int i = 0; i < fields.size(); ++i) {
            QCOMPARE(fields[i]->Column(), columns[i]);
            QCOMPARE(fields[i]->GetText(), texts[i]);
            QCOMPARE(fields[i]->LabelDesign(), static_cast<ILabelDesign*>(&design));
            QCOMPARE(fields[i]->Angle(), i == 6 ? ta90 : ta0);
        }
        QCOMPARE(design.PrintJobs().Count(), 0);
    }

    void getField_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("column");
        // Indices 0 to 4 give Field1 to Field5. Any other index, negative or past the end, gives
        // Field1 rather than null or an exception, unlike the view's GetItem.
        QTest::newRow("-1") << -1 << 1;
        QTest::newRow("0") << 0 << 1;
        QTest::newRow("1") << 1 << 2;
        QTest::newRow("2") << 2 << 3;
        QTest::newRow("3") << 3 << 4;
        QTest::newRow("4") << 4 << 5;
        QTest::newRow("5") << 5 << 1;
        QTest::newRow("100") << 100 << 1;
    }
    void getField()
    {
        QFETCH(int, index);
        QFETCH(int, column);
        TLabelDesign design;
        // Entry 0 is null so that a column number indexes its field directly; no row expects it.
        const QList<TPControl*> byColumn
            = { nullptr, design.Field1(), design.Field2(), design.Field3(), design.Field4(), design.Field5() };
        QCOMPARE(design.GetField(index), byColumn[column]);
    }

    void registration()
    {
        QStringList log;
        FakePrintJob job(QStringLiteral("A"), &log);
        TLabelDesign design;
        // Adding the same job twice keeps one entry, and removing an absent job is harmless. After
        // removal a field change no longer reaches the job, so its log stays empty.
        design.AddLabelPrint(&job);
        design.AddLabelPrint(&job);
        QCOMPARE(design.PrintJobs().Count(), 1);
        design.RemoveLabelPrint(&job);
        QCOMPARE(design.PrintJobs().Count(), 0);
        design.RemoveLabelPrint(&job);
        design.Field3()->SetAngle(ta180);
        QVERIFY(log.isEmpty());
    }

    // Every change of a field reaches every print job in registration order; MaxFields
    // and Styles reach nobody.
    void refreshOrder()
    {
        QStringList log;
        FakePrintJob b(QStringLiteral("B"), &log);
        FakePrintJob a(QStringLiteral("A"), &log);
        TLabelDesign design; // goes first: the jobs were registered directly
        design.AddLabelPrint(&b);
        design.AddLabelPrint(&a);
        design.Field2()->SetAngle(ta270);
        // Each job gets Check and then Refresh before the next job starts. B comes first because
        // it was added first.
        QCOMPARE(log, QStringList({ "B.Check", "B.Refresh", "A.Check", "A.Refresh" }));
        log.clear();
        // A change to a field's font counts like any other field change: two entries for each job.
        design.Signature()->Font()->SetStyle(fsBold);
        QCOMPARE(log.size(), 4);
        log.clear();
        design.SetMaxFields(3);
        design.SetStyles(fsMiddle);
        // Setting Field2's angle to the value it already has sends nothing either.
        design.Field2()->SetAngle(ta270);
        QVERIFY(log.isEmpty());
        QCOMPARE(design.MaxFields(), 3);
        QCOMPARE(design.Styles(), TPDesignerStyles(fsMiddle));
    }

    // A job that goes away or is added while the layout refreshes.
    void refreshWalksACopy()
    {
        QStringList log;
        FakePrintJob a(QStringLiteral("A"), &log);
        FakePrintJob c(QStringLiteral("C"), &log);
        FakePrintJob late(QStringLiteral("D"), &log);
        TLabelDesign design;
        auto* b = new FakePrintJob(QStringLiteral("B"), &log);
        design.AddLabelPrint(&a);
        design.AddLabelPrint(b);
        design.AddLabelPrint(&c);
        a.onRefresh = [&] {
            delete b;
            b = nullptr;
            design.AddLabelPrint(&a); // already there: no second visit
        };
        c.onCheck = [&] { design.RemoveLabelPrint(&c); };
        a.onCheck = [&] { design.AddLabelPrint(&late); };
        // b unregisters itself when destroyed
        b->SetLabelDesign(&design);
        // The walk starts over A, B and C. A's Check adds D, which is not visited. A's Refresh
        // destroys B, which unregisters and is skipped. C's Check removes C, so C's Refresh never
        // comes. Only jobs that were registered when the walk began, and are still registered at
        // each call, are visited.
        design.Middle()->SetHAlignment(taRight);
        QCOMPARE(log, QStringList({ "A.Check", "A.Refresh", "C.Check" }));
        QCOMPARE(design.PrintJobs().Count(), 2); // A and the late D
    }

    // A print job holding a layout that goes away lets go of it cleanly.
    void layoutGoesFirst()
    {
        QStringList log;
        auto* design = new TLabelDesign;
        FakePrintJob job(QStringLiteral("A"), &log);
        job.SetLabelDesign(design);
        QCOMPARE(job.view.FieldCount(), 5);
        // Destroying the layout clears the job's pointer and empties its view without any Check or
        // Refresh, as the empty log shows.
        delete design;
        QCOMPARE(job.LabelDesign(), nullptr);
        QCOMPARE(job.view.FieldCount(), 0);
        QVERIFY(log.isEmpty());
    }

    // The layout tells each registered job through the interface it implements, whatever else
    // the job is; a job drawing with another layout keeps it.
    void jobsToldThroughTheirInterface()
    {
        // Implements only the print-job interface, with no FakePrintJob behind it, and records
        // every layout reported destroyed.
        struct PlainJob : IBasePrintLabel {
            QList<ILabelDesign*> told;
            void Refresh() override { }
            TPDesignerStyles GetStyles() const override { return {}; }
            bool IsLeft2Right() const override { return true; }
            void CheckLabelDesign() override { }
            void LabelDesignDestroyed(ILabelDesign* design) override { told << design; }
        } plain;
        QStringList log;
        FakePrintJob other(QStringLiteral("B"), &log);
        TLabelDesign kept;
        other.SetLabelDesign(&kept);
        auto* design = new TLabelDesign;
        // other is registered here even though it holds kept. The destroyed layout's notice does
        // not make it drop kept, and kept still counts it.
        design->AddLabelPrint(&plain);
        design->AddLabelPrint(&other);
        // Taken as the interface pointer before the delete, since that is the pointer the notice
        // carries and the object is gone afterwards.
        ILabelDesign* const asInterface = design;
        delete design;
        QCOMPARE(plain.told, QList<ILabelDesign*>({ asInterface }));
        QCOMPARE(other.LabelDesign(), &kept);
        QCOMPARE(other.view.FieldCount(), 5);
        QCOMPARE(kept.PrintJobs().Count(), 1);
        QVERIFY(log.isEmpty());
    }

    void componentText()
    {
        TComponent module;
        module.SetName(QStringLiteral("dm_templates"));
        TLabelDesign* design = newModuleLayout(&module);
        // The module's name, dm_templates, appears nowhere in the text. Every line ends in a
        // newline, 76 in all: the header, MaxFields and Styles, ten lines for each of the seven
        // parts, then Left, Top and end.
        const QString text = design->SaveToString();
        QCOMPARE(text, QString::fromLatin1(kLayoutAtStart));
        QCOMPARE(text.count(QLatin1Char('\n')), 76);

        // Made by its constructor alone: no design position.
        TComponent other;
        auto* plain = new TLabelDesign(&other);
        plain->SetName(QStringLiteral("LabelDesign"));
        QString expected = QString::fromLatin1(kLayoutAtStart);
        // A layout never given a design position omits Left and Top entirely rather than writing
        // zeros.
        expected.remove(QStringLiteral("  Left = 336\n  Top = 16\n"));
        QCOMPARE(plain->SaveToString(), expected);
    }

    void changedLayoutReadBack()
    {
        TComponent module;
        TLabelDesign* design = newModuleLayout(&module);
        changeEverything(*design);
        const QString changed = design->SaveToString();
        // Only changed values are checked here; the colour 0x123456 is saved in decimal as
        // 1193046.
        QVERIFY(changed.contains(QStringLiteral("\n  MaxFields = 3\n  Styles = [fsLeftSign]\n")));
        QVERIFY(changed.contains(QStringLiteral("\n  Field2.Font.Style = [fsBold, fsItalic]\n")));
        QVERIFY(changed.contains(QStringLiteral("\n  Field3.Backcolor = 1193046\n")));
        QVERIFY(changed.contains(QStringLiteral("\n  Field5.Font.Charset = ANSI_CHARSET\n")));
        QVERIFY(changed.contains(QStringLiteral("\n  Signature.Styles = [fsPrint]\n")));

        // Reading the text at start restores every property and refreshes the print jobs.
        QStringList log;
        // The job is linked before the reading so it logs the refreshes that the reading causes.
        FakePrintJob job(QStringLiteral("A"), &log);
        job.SetLabelDesign(design);
        // Reading reverts the 13 changes. MaxFields and Styles notify nobody, which leaves 11
        // field changes with one refresh each.
        const ReadStop stop = design->LoadFromString(QString::fromLatin1(kLayoutAtStart));
        QVERIFY(!stop.stopped);
        QCOMPARE(design->SaveToString(), QString::fromLatin1(kLayoutAtStart));
        QCOMPARE(job.refreshes, 11); // one for each property that changes back

        // And the changed text into a fresh layout gives the changed layout.
        TComponent other;
        auto* fresh = new TLabelDesign(&other);
        fresh->SetName(QStringLiteral("LabelDesign"));
        // The fresh layout gets the same position as the original, since Left and Top are saved
        // only when set, so both saved texts can match line for line.
        fresh->SetDesignPosition(336, 16);
        QVERIFY(!fresh->LoadFromString(changed).stopped);
        QCOMPARE(fresh->SaveToString(), changed);
        QCOMPARE(fresh->Field2()->Font()->Style(), fsBold | fsItalic);
        QCOMPARE(fresh->Middle()->Angle(), ta270);
    }

    // Lines that are missing leave their fields alone; names are matched without regard
    // to case; an unknown line ends the reading silently.
    void partialTexts()
    {
        TComponent module;
        TLabelDesign* design = newModuleLayout(&module);
        changeEverything(*design);
        QStringList lines = QString::fromLatin1(kLayoutAtStart).split(QLatin1Char('\n'));
        // Drops every Middle and Signature line. Reading then restores the five fields, while
        // Middle and Signature keep the values changeEverything gave them.
        lines.erase(std::remove_if(lines.begin(), lines.end(),
                        [](const QString& l) {
                            return l.startsWith(QLatin1String("  Middle."))
                                || l.startsWith(QLatin1String("  Signature."));
                        }),
            lines.end());
        QVERIFY(!design->LoadFromString(lines.join(QLatin1Char('\n'))).stopped);
        QCOMPARE(design->Field3()->Backcolor().value, clNone.value);
        QCOMPARE(design->Middle()->Angle(), ta270);
        QCOMPARE(design->Middle()->Font()->Color().value, clRed.value);
        QCOMPARE(design->Signature()->Styles(), TPControlStyles(fsPrint));

        // The second line matches Field1.Backcolor despite its case and is applied. The unknown
        // Frame property on the third line is recorded as skipped, and the fourth line is applied.
        // The unknown set member fsBogus on the fifth line stops the reading there, so Field2's
        // ta90 on the sixth line is never applied and Field2 stays at ta0.
        const ReadStop stop = design->LoadFromString(QStringLiteral("object LabelDesign: TLabelDesign\n"
                                                                    "  field1.BACKCOLOR = clYellow\n"
                                                                    "  Field1.Frame = 2\n"
                                                                    "  Field1.Angle = ta180\n"
                                                                    "  Field1.Styles = [fsBogus]\n"
                                                                    "  Field2.Angle = ta90\n"
                                                                    "end\n"));
        // The unknown property is skipped, the unknown set member ends the reading.
        QVERIFY(stop.stopped);
        QCOMPARE(stop.line, 5);
        QCOMPARE(int(stop.skipped.size()), 1);
        QCOMPARE(stop.skipped[0].line, 3);
        QCOMPARE(design->Field1()->Backcolor().value, clYellow.value);
        QCOMPARE(design->Field1()->Angle(), ta180);
        QCOMPARE(design->Field2()->Angle(), ta0);

        // A text without the object header throws EConvertError instead of returning a stop, and
        // the layout keeps what it had, as the identical saved text shows.
        const QString before = design->SaveToString();
        QVERIFY_THROWS_EXCEPTION(EConvertError, design->LoadFromString(QStringLiteral("Field1.Angle = ta90")));
        QCOMPARE(design->SaveToString(), before);
    }
};
TN_TEST(StandardLayout);
#include "tst_StandardLayout.moc"
