#include "PdfTools.h"
#include "TestRegistry.h"
#include "TestSupport.h"
#include "support_PrintScript.h"
#include "support_TemplateFixtures.h"

#include "PrivateCups.h"
#include "TLabelPrint.h"
#include "Tdm_import.h"
#include "TfLabelPrintDialog.h"
#include "Tf_LabelPreview.h"
#include "data/TdxMemData.h"
#include "design/TCustomDesignCtrl.h"
#include "design/TDesignPanel.h"
#include "printing/TPreview.h"
#include "sql/SqlTable.h"
#include "standard/TLabelDesign.h"
#include "widgets/ErrorGuard.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPrinterInfo>
#include <QTabWidget>
#include <QTest>
#include <QtMath>
#include <memory>

using namespace TemplateFixtures;

namespace
{
const QString kBuilt = QStringLiteral(TAVINDOR_BINARY_DIR "/bin/templates/");
// A raw queue and one whose driver offers 600 dpi: Qt draws for both at 1200 pixels per inch,
// the PDF file at 300.
const QString kFine = QStringLiteral("Etiketten-Büro");
const QString kCoarse = QStringLiteral("Etiketten-600");
constexpr double kTolerance = 0.5; // mm

// The bounding box of everything not white on an image, in millimetres from its corner.
QRectF inkMM(const QImage& image)
{
    const QImage img = image.convertToFormat(QImage::Format_RGB32);
    int left = img.width(), top = img.height(), right = -1, bottom = -1;
    for (int y = 0; y < img.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        for (int x = 0; x < img.width(); ++x) {
            const QRgb c = line[x];
            if (qRed(c) > 230 && qGreen(c) > 230 && qBlue(c) > 230)
                continue;
            left = qMin(left, x);
            right = qMax(right, x);
            top = qMin(top, y);
            bottom = qMax(bottom, y);
        }
    }
    if (right < 0)
        return QRectF();
    const double mmPerPixel = 1000.0 / img.dotsPerMeterX();
    return QRectF(
        left * mmPerPixel, top * mmPerPixel, (right + 1 - left) * mmPerPixel, (bottom + 1 - top) * mmPerPixel);
}

// Page 1 of a PDF rasterised at 150 pixels per inch.
QImage firstPage(const QString& pdf)
{
    const QString prefix = pdf + QStringLiteral("-page");
    PdfTools::run(QStringLiteral("pdftoppm"),
        { QStringLiteral("-r"), QStringLiteral("150"), QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
            QStringLiteral("1"), QStringLiteral("-singlefile"), QStringLiteral("-png"), pdf, prefix });
    QImage img(prefix + QStringLiteral(".png"));
    img.setDotsPerMeterX(qRound(150 / 0.0254));
    img.setDotsPerMeterY(qRound(150 / 0.0254));
    return img;
}

// Page 1 of a job drawn at the job's resolution, scaled to 150 pixels per inch (as a preview
// scales it to the screen).
QImage pageAt150(TCustomPrintJob* job)
{
    job->UpdatePages();
    constexpr double ppi = 150;
    QImage img(qCeil(job->PaperWidth() * ppi / 25.4), qCeil(job->PaperHeight() * ppi / 25.4), QImage::Format_RGB32);
    img.fill(Qt::white);
    img.setDotsPerMeterX(qRound(ppi / 0.0254));
    img.setDotsPerMeterY(qRound(ppi / 0.0254));
    QPainter painter(&img);
    painter.scale(ppi / job->Resolution(), ppi / job->Resolution());
    job->RenderPage(painter, 1, dtPrint);
    return img;
}

QString describe(const QRectF& r)
{
    return QStringLiteral("(%1, %2) %3 x %4 mm")
        .arg(r.x(), 0, 'f', 2)
        .arg(r.y(), 0, 'f', 2)
        .arg(r.width(), 0, 'f', 2)
        .arg(r.height(), 0, 'f', 2);
}

bool sameInk(const QRectF& a, const QRectF& b)
{
    return qAbs(a.left() - b.left()) <= kTolerance && qAbs(a.top() - b.top()) <= kTolerance
        && qAbs(a.right() - b.right()) <= kTolerance && qAbs(a.bottom() - b.bottom()) <= kTolerance;
}

const QString kFarbcode = QStringLiteral("Farbcode 70 x 36 (3 x 8)");
const QStringList kRecord
    = { QStringLiteral("2024000117"), QStringLiteral("Müller"), QStringLiteral("Anna"), QStringLiteral("2024") };
} // namespace

class PrintOutputs : public QObject
{
    Q_OBJECT
    std::unique_ptr<PrivateCups> cups;
    int m_kept = 0;

    // Prints all records through the print dialog to one output ("" the PDF file), after
    // choosing every output once and looking at the preview; the printed file.
    QString printThroughDialog(Fixture& f, const QString& output, const QString& pdf)
    {
        const int jobs = cups->capturedJobs().size();
        if (output.isEmpty())
            f.ui.fileAnswers.push_back(pdf);
        PrintScript::whenDialogShown([output](TfLabelPrintDialog& d) {
            auto* cb = d.findChild<QComboBox*>(QStringLiteral("cb_printer"));
            auto* pages = d.findChild<QTabWidget*>(QStringLiteral("pc"));
            for (int i = 0; i < cb->count(); ++i) {
                cb->setCurrentIndex(i);
                pages->setCurrentIndex(1);
                QTest::qWait(20);
                pages->setCurrentIndex(0);
            }
            PrintScript::printTo(d, output);
        });
        if (!Guarded([&] { f.module.PrintLabels(true, true, true); }))
            return QString();
        QString printed = pdf;
        if (!output.isEmpty()) {
            const QStringList captured = cups->waitForJobs(jobs + 1);
            printed = captured.size() == jobs + 1 ? captured.last() : QString();
        }
        // TAVINDOR_SHOTS_DIR keeps every printout to look at.
        const QString keep = qEnvironmentVariable("TAVINDOR_SHOTS_DIR");
        if (!keep.isEmpty() && !printed.isEmpty()) {
            QDir().mkpath(keep);
            const QString name = QStringLiteral("%1-%2-%3.pdf")
                                     .arg(f.templates.tTemplates()->FieldText(
                                              f.templates.tTemplates()->FieldByName(QStringLiteral("Bezeichnung"))),
                                         output.isEmpty() ? QStringLiteral("PDF-Datei") : output)
                                     .arg(++m_kept);
            QFile::copy(printed, keep + QLatin1Char('/') + QString(name).replace(QLatin1Char('/'), QLatin1Char('_')));
        }
        return printed;
    }

private Q_SLOTS:
    void initTestCase()
    {
        TestSupport::initTestEnvironment();
        cups = std::make_unique<PrivateCups>();
        QList<PrivateCups::Queue> queues = PrivateCups::defaultQueues();
        queues.append({ kCoarse, QStringLiteral("Etiketten 600 dpi"), 600 });
        QVERIFY2(cups->start(queues, kFine), qPrintable(cups->errorString()));
        QVERIFY(QPrinterInfo::availablePrinterNames().contains(kCoarse));
    }
    void cleanupTestCase() { cups.reset(); }

    // A Professional label prints at the resolution of its output: label 1's ink lies at the
    // same millimetres on the PDF file (300 pixels per inch) and on the queues (1200), in
    // whatever order the outputs are chosen; the previews, drawn at the resolution of the
    // output chosen last, show it there too.
    void professionalLabelOnEveryOutput()
    {
        Shipped f(QStringLiteral("Farbcode.tdbd"), kFarbcode);
        f.addRecord(kRecord);
        TLabelPrint* job = f.templates.LabelPrint();
        const QList<QPair<QString, int>> outputs = { { QString(), 300 }, { kFine, 1200 }, { kCoarse, 1200 },
            { QString(), 300 }, { kCoarse, 1200 }, { QString(), 300 }, { kFine, 1200 } };
        QRectF reference;
        int n = 0;
        for (const auto& [output, ppi] : outputs) {
            const QString name = output.isEmpty() ? QStringLiteral("PDF-Datei") : output;
            const QString printed = printThroughDialog(f, output, f.dir + QStringLiteral("/out%1.pdf").arg(++n));
            QVERIFY2(!printed.isEmpty(), qPrintable(name + QLatin1String(": ") + f.ui.errors().join('\n')));
            QCOMPARE(job->Resolution(), ppi);
            const QRectF ink = inkMM(firstPage(printed));
            if (reference.isNull()) {
                reference = ink;
                // The label's rounded frame: 69 x 35 mm from (0.5, 5) mm.
                QVERIFY2(qAbs(ink.width() - 69) < 1 && qAbs(ink.height() - 35) < 1 && qAbs(ink.left() - 0.5) < 1
                        && qAbs(ink.top() - 5) < 1,
                    qPrintable(describe(ink)));
            }
            QVERIFY2(sameInk(ink, reference),
                qPrintable(QStringLiteral("%1 (%2 ppi): %3, first %4")
                               .arg(name)
                               .arg(ppi)
                               .arg(describe(ink), describe(reference))));

            // The preview draws at the job's resolution (the output printed to last).
            TdxMemData* records = f.templates.MemLabel();
            records->Open();
            f.templates.AppendToMemLabel(*f.module.MemData(),
                { QStringLiteral("Aktennummer"), QStringLiteral("Name"), QStringLiteral("Vorname"),
                    QStringLiteral("Jahr") });
            job->Refresh();
            const QRectF preview = inkMM(pageAt150(job));
            records->Close();
            QVERIFY2(sameInk(preview, reference),
                qPrintable(QStringLiteral("preview at %1 ppi: %2").arg(ppi).arg(describe(preview))));
        }
        QCOMPARE(f.ui.errors(), QStringList());
    }

    // A Standard label lies at the same millimetres on every output too, whichever was chosen
    // before.
    void standardLabelOnEveryOutput_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("labels") << QStringLiteral("Etiketten 70 x 36 (3 x 8)");
        QTest::newRow("spine") << QStringLiteral("Ordnerrücken 38 x 190 (5 x 1)");
        QTest::newRow("register tab") << QStringLiteral("Registerschild 105 x 48 (2 x 6)");
    }
    void standardLabelOnEveryOutput()
    {
        QFETCH(QString, name);
        Shipped f(QStringLiteral("Standard.tdbd"), name);
        f.addRecord({ QStringLiteral("2024000117"), QStringLiteral("Müller"), QStringLiteral("Anna"),
            QStringLiteral("2024"), QStringLiteral("Einkauf") });
        QRectF reference;
        int n = 0;
        for (const QString& output : { QString(), kFine, kCoarse, QString() }) {
            const QString printed = printThroughDialog(f, output, f.dir + QStringLiteral("/out%1.pdf").arg(++n));
            QVERIFY2(!printed.isEmpty(), qPrintable(output + QLatin1String(": ") + f.ui.errors().join('\n')));
            const QRectF ink = inkMM(firstPage(printed));
            QVERIFY2(ink.width() > 10 && ink.height() > 5, qPrintable(describe(ink)));
            if (reference.isNull())
                reference = ink;
            QVERIFY2(sameInk(ink, reference),
                qPrintable(QStringLiteral("%1: %2, first %3")
                               .arg(output.isEmpty() ? QStringLiteral("PDF-Datei") : output, describe(ink),
                                   describe(reference))));
        }
        QCOMPARE(f.ui.errors(), QStringList());
    }

    // The batch applies its template while the default queue (1200 pixels per inch) is the
    // output and may print to the PDF file.
    void professionalLabelInTheBatch()
    {
        Shipped reference(QStringLiteral("Farbcode.tdbd"), kFarbcode);
        reference.addRecord(kRecord);
        const QString first = printThroughDialog(reference, kFine, QString());
        QVERIFY(!first.isEmpty());

        Fixture f;
        const QString database = f.dir + QStringLiteral("/Farbcode.tdbd");
        QFile::copy(kBuilt + QStringLiteral("Farbcode.tdbd"), database);
        QFile csv(f.dir + QStringLiteral("/daten.csv"));
        QVERIFY(csv.open(QIODevice::WriteOnly));
        csv.write("Aktennummer;Name;Vorname;Jahr\r\n" + kRecord.join(QLatin1Char(';')).toLatin1() + "\r\n");
        csv.close();
        QFile spec(f.dir + QStringLiteral("/batch.ini"));
        QVERIFY(spec.open(QIODevice::WriteOnly));
        spec.write("[Import]\r\nFormat=Text\r\nFileName=daten.csv\r\nHeaderLine=1\r\n[AUTOLOAD]\r\nTemplatefile="
            + database.toUtf8() + "\r\nTemplateID=1\r\n");
        spec.close();
        f.module.SetCommandLineParams({ spec.fileName() });
        Tdm_import::ClosingMessage = [](const QString&) {};
        const QString pdf = f.dir + QStringLiteral("/batch.pdf");
        f.ui.fileAnswers.push_back(pdf);
        PrintScript::whenDialogShown([](TfLabelPrintDialog& d) { PrintScript::printTo(d, QString()); });
        const bool ran = Guarded([&] { f.module.RunAutoLoad(); });
        Tdm_import::ClosingMessage = nullptr;
        QVERIFY2(ran, qPrintable(f.ui.errors().join('\n')));
        QCOMPARE(f.templates.LabelPrint()->Resolution(), 300);
        const QRectF ink = inkMM(firstPage(pdf));
        const QRectF expected = inkMM(firstPage(first));
        QVERIFY2(sameInk(ink, expected), qPrintable(describe(ink) + QLatin1String(" against ") + describe(expected)));
    }

    // The layout preview of a Professional template, the records to print closed: every
    // element draws as it does without data (a data element shows its column's name), and
    // no error is raised.
    void layoutPreviewWithoutRecords()
    {
        Shipped f(QStringLiteral("Farbcode.tdbd"), kFarbcode);
        f.addRecord(kRecord);
        // Once printed, the records to print keep their fields but are closed.
        QVERIFY(!printThroughDialog(f, kFine, QString()).isEmpty());
        TLabelPrint* job = f.templates.LabelPrint();
        QVERIFY(!f.templates.MemLabel()->Active());
        f.module.a_previewLayout()->trigger();
        QCOMPARE(job->PreviewWindows().size(), 1);
        Tf_LabelPreview* window = job->PreviewWindows().first();
        QTRY_VERIFY(window->pr()->DrawCount() > 0);
        QTest::qWait(50);
        window->close();
        QCOMPARE(f.ui.errors(), QStringList());

        // Every element on the page: the frame, each colour letter, the texts, the barcode.
        job->SetPrintOption(poPrintData);
        const QImage page = pageAt150(job);
        const double scale = 150.0 / job->Resolution();
        TDesignPanel* panel = f.templates.DesignPanel();
        QCOMPARE(panel->ControlCount(), 15);
        const QPoint corner = job->GetLabelRect(1, 1).toQRect().translated(job->PageAreaOffset()).topLeft();
        for (int i = 0; i < panel->ControlCount(); ++i) {
            const auto* e = qobject_cast<const TCustomDesignCtrl*>(panel->Controls(i));
            QVERIFY(e);
            const QRectF device = e->BoundsRect().toQRect().translated(corner);
            const QRect r(QPointF(device.topLeft() * scale).toPoint(), QPointF(device.bottomRight() * scale).toPoint());
            const int white = TestSupport::countColor(page, qRgb(255, 255, 255), r);
            QVERIFY2(white < r.width() * r.height(), qPrintable(e->Name() + QLatin1String(" draws nothing")));
        }
        const QString pdf = f.dir + QStringLiteral("/layout.pdf");
        job->PrintToPdf(pdf, 1, 1);
        const QString text = PdfTools::pdfText(pdf);
        QVERIFY2(text.contains(QLatin1String("Name")) && text.contains(QLatin1String("Vorname")), qPrintable(text));
    }

    // A Standard field's background shows on both copies; the teal of the middle field of
    // "Registerschild 105 x 48 (2 x 6)" behind its white text.
    void fieldBackgroundOnBothCopies()
    {
        Shipped f(QStringLiteral("Standard.tdbd"), QStringLiteral("Registerschild 105 x 48 (2 x 6)"));
        f.addRecord(kRecord);
        TLabelPrint* job = f.templates.LabelPrint();
        job->SetDeviceResolution(150);
        f.templates.LabelDesign()->GetField(0)->SetBackcolor(clTeal);
        TdxMemData* records = f.templates.MemLabel();
        records->Open();
        f.templates.AppendToMemLabel(*f.module.MemData(), { QStringLiteral("Aktennummer"), QStringLiteral("Name") });
        job->Refresh();
        const QImage page = job->PageImage(1, dtPrint);
        records->Close();
        const QPoint offset = job->PageAreaOffset();
        const TRect label = job->GetLabelRect(1, 1);
        const TRect middle = job->GetMiddleRect(label);
        TRect a = job->GetLabelInnerRect(label);
        TRect b = a;
        a.Bottom = middle.Top;
        b.Top = middle.Bottom;
        const QRgb teal = qRgb(0, 128, 128);
        const auto tealShare = [&](const TRect& r) {
            const QRect area = r.toQRect().translated(offset);
            return double(TestSupport::countColor(page, teal, area)) / (area.width() * area.height());
        };
        QVERIFY2(tealShare(middle) > 0.5, qPrintable(QString::number(tealShare(middle))));
        // Field 1 in the first stripe above the strip and in the last one below it, turned.
        QVERIFY2(
            tealShare(job->GetFieldRect(a, 0)) > 0.5, qPrintable(QString::number(tealShare(job->GetFieldRect(a, 0)))));
        QVERIFY2(tealShare(job->GetFieldRect(b, job->MaxFields() - 1)) > 0.5,
            qPrintable(QString::number(tealShare(job->GetFieldRect(b, job->MaxFields() - 1)))));
        QVERIFY(tealShare(job->GetFieldRect(a, 1)) < 0.01);
    }

    // Each job reaches the print server titled with the program and the template.
    void jobTitleNamesTheTemplate_data()
    {
        QTest::addColumn<QString>("database");
        QTest::addColumn<QString>("name");
        QTest::newRow("Professional") << QStringLiteral("Farbcode.tdbd") << kFarbcode;
        QTest::newRow("Standard") << QStringLiteral("Standard.tdbd") << QStringLiteral("Ordnerrücken 38 x 190 (5 x 1)");
    }
    void jobTitleNamesTheTemplate()
    {
        QFETCH(QString, database);
        QFETCH(QString, name);
        Shipped f(database, name);
        f.addRecord(kRecord);
        const QString printed = printThroughDialog(f, kCoarse, QString());
        QVERIFY(!printed.isEmpty());
        QCOMPARE(PrivateCups::jobTitle(printed), QStringLiteral("Tavindor Nelvo - ") + name);
        const QString pdf = printThroughDialog(f, QString(), f.dir + QStringLiteral("/titled.pdf"));
        QCOMPARE(PdfTools::pdfInfo(pdf, QStringLiteral("Title")), QStringLiteral("Tavindor Nelvo - ") + name);
    }
};

TN_TEST(PrintOutputs);
#include "tst_PrintOutputs.moc"
