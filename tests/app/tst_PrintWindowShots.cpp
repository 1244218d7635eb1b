// The print dialog and a preview of a Professional page as a user sees them: with the
// program's language file and a private print server. scripts/print-screenshots runs this
// class on a real X server and keeps the pictures (TAVINDOR_SHOTS_DIR); under ctest it checks
// that the windows show texts, not keys, and that the preview shows the labels.
#include "TestRegistry.h"
#include "TestSupport.h"

#include "PrivateCups.h"
#include "ScriptedUi.h"
#include "support_Shots.h"

#include "TLabelPrint.h"
#include "Tdm.h"
#include "Tdm_language.h"
#include "TfLabelPrintDialog.h"
#include "Tf_LabelPreview.h"
#include "base/MathUtil.h"
#include "base/Screen.h"
#include "data/TdxMemData.h"
#include "design/TDesignBarcode.h"
#include "design/TDesignColorText.h"
#include "design/TDesignPanel.h"
#include "design/TDesignShape.h"
#include "design/TDesignSpace.h"
#include "design/TDesignText.h"
#include "printing/TPreview.h"
#include "standard/TLabelDesign.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <memory>

namespace
{
// Creates a T owned by owner, puts it on the panel and sets its box in the panel's units. The
// caller sets the caption, colours and other details.
template <class T>
T* place(TComponent* owner, TDesignPanel* panel, double left, double top, double width, double height)
{
    auto* e = new T(owner);
    e->SetParent(panel);
    e->SetLeft(left);
    e->SetTop(top);
    e->SetWidth(width);
    e->SetHeight(height);
    return e;
}

// Runs the event loop five times with a 20 ms wait each time, about 100 ms in all. This lets
// follow-up events queued by a paint or a layout land before a check or a picture is taken; a
// single processEvents can leave them waiting.
void settle()
{
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::processEvents();
        QTest::qWait(20);
    }
}

// Filing labels of 70 x 36 mm, 3 x 8 on A4: the file number in colours, name, year and a
// barcode, framed.
struct ProfessionalSheet {
    TComponent module;
    TdxMemData* records = new TdxMemData(&module);
    TdxMemData* colors = new TdxMemData(&module);
    TDataSource* recordSource = new TDataSource(&module);
    TDataSource* colorSource = new TDataSource(&module);
    TDesignPanel* panel = new TDesignPanel(&module);
    TLabelDesign layout;
    TLabelPrint job;

    ProfessionalSheet()
    {
        module.SetName(QStringLiteral("Module"));
        // SetFieldValue indices follow the AddField order, starting at 1: field 1 is the file
        // number, field 2 the name and field 3 the year.
        records->AddField(QStringLiteral("Aktennummer"), ftString, 10);
        records->AddField(QStringLiteral("Name"), ftString, 40);
        records->AddField(QStringLiteral("Jahr"), ftString, 4);
        records->Open();
        const char* names[] = { "Müller, Anna", "Schäfer, Jörg", "Weiß, Lena", "Özdemir, Can", "Krause, Eva" };
        // Fourteen records. The file numbers are 40712 + 137 * i, for example "40712" for i = 0
        // and "42493" for i = 13. Names repeat every five records. Years are "20" + (24 + i % 3),
        // giving 2024, 2025, 2026 and round again. Fourteen labels fit on one sheet of 3 x 8 = 24,
        // so both tests expect a single page.
        for (int i = 0; i < 14; ++i) {
            records->Append();
            records->SetFieldValue(1, QStringLiteral("%1").arg(40712 + 137 * i));
            records->SetFieldValue(2, QString::fromUtf8(names[i % 5]));
            records->SetFieldValue(3, QStringLiteral("20%1").arg(24 + i % 3));
            records->Post();
        }
        // Moves back to the first record so printing starts at record 0 and not at the last one
        // appended.
        records->First();

        // Colour table with one row per character "0" to "9" in CHAR. Fields 1 to 7 follow the
        // AddField order.
        colors->AddField(QStringLiteral("CHAR"), ftString, 3);
        colors->AddField(QStringLiteral("FontColor"), ftLargeint);
        colors->AddField(QStringLiteral("FontName"), ftString, 50);
        colors->AddField(QStringLiteral("FontSize"), ftInteger);
        colors->AddField(QStringLiteral("FontStyle"), ftInteger);
        colors->AddField(QStringLiteral("BackColor"), ftLargeint);
        colors->AddField(QStringLiteral("FontOutline"), ftBoolean);
        colors->Open();
        const quint32 backs[] = { 0x3030D0, 0x30A0F0, 0x20C0E0, 0x40B040, 0xC08030, 0xC03060, 0x8040A0, 0x606060,
            0x2060A0, 0x208080 }; // BGR
        // Every row gets font colour 0xFFFFFF, which reads the same in BGR and RGB, the DejaVu
        // Sans font, size 14, style 1 and its own background from backs. The outline is on only
        // when i % 3 == 0, that is for rows 0, 3, 6 and 9.
        for (int i = 0; i < 10; ++i) {
            colors->Append();
            colors->SetFieldValue(1, QString::number(i));
            colors->SetFieldValue(2, qint64(0xFFFFFF));
            colors->SetFieldValue(3, QStringLiteral("DejaVu Sans"));
            colors->SetFieldValue(4, 14);
            colors->SetFieldValue(5, 1);
            colors->SetFieldValue(6, qint64(backs[i]));
            colors->SetFieldValue(7, i % 3 == 0);
            colors->Post();
        }
        recordSource->SetDataSet(records);
        colorSource->SetDataSet(colors);

        // The panel has the same 70 x 36 size as the label set on the job further down. Records
        // and the colour table are attached to the panel as well as to the job.
        panel->SetWidth(70);
        panel->SetHeight(36);
        panel->SetDataSource(recordSource);
        panel->SetCTDataSource(colorSource);
        // Five colour texts, each 7 wide, at left 2 + 7.5 * i, giving 2, 9.5, 17, 24.5 and 32.
        // Text i shows one character of field 1 starting at position i + 1, so each of the five
        // digits of the file number gets its own cell.
        for (int i = 0; i < 5; ++i) {
            auto* c = place<TDesignColorText>(&module, panel, 2 + 7.5 * i, 2, 7, 10);
            c->SetCaptionTyp(ltData);
            c->SetCaptionField(1);
            c->SetCaptionStart(i + 1);
            c->SetCaptionLength(1);
            c->SetFontSize(16);
        }
        // Shows two characters of the year starting at the third, so "2025" becomes "25".
        auto* year = place<TDesignColorText>(&module, panel, 43, 2, 12, 10);
        year->SetCaptionTyp(ltData);
        year->SetCaptionField(3);
        year->SetCaptionStart(3);
        year->SetCaptionLength(2);
        year->SetFontSize(16);
        auto* name = place<TDesignText>(&module, panel, 2, 14, 54, 6);
        name->SetCaptionTyp(ltData);
        name->SetCaptionField(2);
        name->SetHAlignment(taLeft);
        name->SetVAlignment(taVCenter);
        // Made through CreateNew rather than place, so its parent and box are set by hand here. It
        // encodes field 1 as Code 128B.
        auto* code = TDesignBarcode::CreateNew(&module);
        code->SetParent(panel);
        code->SetLeft(2);
        code->SetTop(22);
        code->SetWidth(40);
        code->SetHeight(12);
        code->SetBCTyp(bcCode128B);
        code->SetCaptionTyp(ltData);
        code->SetCaptionField(1);
        auto* dot = place<TDesignShape>(&module, panel, 58, 3, 9, 9);
        dot->SetShape(stCircle);
        dot->SetBackColor(TColor(0x3060C0));
        auto* tag = place<TDesignText>(&module, panel, 45, 24, 22, 8);
        tag->SetCaption(QStringLiteral("Archiv"));
        tag->SetFontOutline(true);
        // Covers the whole 70 x 36 panel with all four borders on, so every label is drawn framed.
        auto* frame = place<TDesignSpace>(&module, panel, 0, 0, 70, 36);
        frame->Border()->SetLeft(true);
        frame->Border()->SetTop(true);
        frame->Border()->SetRight(true);
        frame->Border()->SetBottom(true);

        // The page settings sit between BeginUpdate and EndUpdate. Eight rows of 36 plus top and
        // bottom borders of 4.5 give 8 * 36 + 9 = 297. Three columns of 70 with no side borders
        // give 210. Together that is A4 portrait.
        job.BeginUpdate();
        job.Border()->SetLeft(0);
        job.Border()->SetTop(4.5);
        job.Border()->SetRight(0);
        job.Border()->SetBottom(4.5);
        job.SetPRowCount(8);
        job.SetPColCount(3);
        job.Label()->SetLWidth(70);
        job.Label()->SetLHeight(36);
        job.SetStartLabelIdx(1);
        job.SetDataSource(recordSource);
        job.SetCTDataSource(colorSource);
        job.SetPrintOption(poPrintData);
        job.SetMaxFields(layout.MaxFields());
        job.SetLabelDesign(&layout);
        job.EndUpdate();
        // Turns off the job's own drawing with printDefault = false and lets the panel draw each
        // label instead. The zoom scales design units from screen to job resolution: for example
        // 100 * 600 / 96 gives 625 at 600 dpi on a 96 ppi screen. The label is then drawn into the
        // rectangle the job gives for that row and column.
        job.SetOnPrintData([this](TBaseLabelPrint* sender, TPControlList*, TCanvas& canvas, TDrawArea, TDrawTarget, int,
                               int row, int col, int, bool& printDefault) {
            printDefault = false;
            panel->SetZoom(Round(100.0 * sender->Resolution() / Screen::PixelsPerInch()));
            panel->PrintLabel(canvas, sender->GetLabelRect(row, col));
        });
        // Runs once the handler is installed, so the refresh already goes through it.
        job.Refresh();
    }
};

// Non-white pixels of an image.
int inked(const QImage& img)
{
    // Masks off alpha and counts every pixel whose RGB value is not pure white. An all-white image
    // gives 0.
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            n += (img.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF;
    return n;
}
} // namespace

// Fields set up once for the whole class: a private print server, a temporary folder, the picture
// folder inside it, the scripted UI and its installer, the main data module and the language
// module.
class PrintWindowShots : public QObject
{
    Q_OBJECT
    std::unique_ptr<PrivateCups> cups;
    QString dir;
    QString shots;
    std::unique_ptr<ScriptedUi> ui;
    std::unique_ptr<ScopedUi> scopedUi;
    std::unique_ptr<Tdm> module;
    std::unique_ptr<Tdm_language> language;

    // Keeps the window's picture; on a real X server also the whole screen, as X shows it.
    void shoot(QWidget* w, const QString& name)
    {
        // Settles first so the picture shows the finished paint and not a half-laid-out window.
        settle();
        QVERIFY(Shots::save(w, shots, name));
    }

private Q_SLOTS:
    void initTestCase()
    {
        cups = std::make_unique<PrivateCups>();
        // The printer name given here is the one the dialog test expects to be selected. On
        // failure the server's error text is reported.
        QVERIFY2(cups->start(PrivateCups::defaultQueues(), QStringLiteral("Etiketten-Büro")),
            qPrintable(cups->errorString()));
        dir = TestSupport::tempDir();
        shots = Shots::folder(dir);
        // The module is given dir/tavindor as its program path, and the language file is looked up
        // as that path with the .sib extension. Copying the language file into dir is what makes
        // the windows show texts instead of keys.
        QVERIFY(QFile::copy(
            QStringLiteral(TAVINDOR_SOURCE_DIR "/resources/tavindor.sib"), dir + QStringLiteral("/tavindor.sib")));
        ui = std::make_unique<ScriptedUi>();
        // The scoped installer must be created after ui and reset before it, because it holds ui's
        // raw pointer.
        scopedUi = std::make_unique<ScopedUi>(ui.get());
        module = std::make_unique<Tdm>(nullptr, dir + QStringLiteral("/tavindor"));
        language = std::make_unique<Tdm_language>();
    }
    void cleanupTestCase()
    {
        // Tears down in the reverse order of setup: the modules first, then the UI installer, then
        // the print server.
        language.reset();
        module.reset();
        scopedUi.reset();
        cups.reset();
    }

    void printDialog()
    {
        ProfessionalSheet sheet;
        TfLabelPrintDialog d(&sheet.job);
        d.SizeGrid();
        d.move(40, 40);
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        auto* sg = d.findChild<QTableWidget*>(QStringLiteral("sg"));
        // Clicks the cell at row 2, column 1 of the grid "sg". With three columns numbered row by
        // row from 1, that cell is label 2 * 3 + 1 + 1 = 8, which is what StartLabel must report.
        QTest::mouseClick(sg->viewport(), Qt::LeftButton, {}, sg->visualRect(sg->model()->index(2, 1)).center());
        QCOMPARE(d.StartLabel(), 8);
        // Texts from the language file, not keys.
        QCOMPARE(d.windowTitle(), QStringLiteral("Etiketten drucken"));
        QCOMPARE(d.findChild<QLabel*>(QStringLiteral("l_Printers"))->text(), QStringLiteral("Drucker"));
        QCOMPARE(d.findChild<QPushButton*>(QStringLiteral("btn_OK"))->text(), QStringLiteral("&Drucken"));
        QCOMPARE(d.findChild<QComboBox*>(QStringLiteral("cb_Printorientation"))->itemText(1),
            QStringLiteral("Oben -> Unten"));
        auto* printers = d.findChild<QComboBox*>(QStringLiteral("cb_printer"));
        QCOMPARE(printers->currentText(), QStringLiteral("Etiketten-Büro"));
        QCOMPARE(printers->itemText(printers->count() - 1), QStringLiteral("PDF-Datei"));
        shoot(&d, QStringLiteral("print-dialog"));

        // Tab 1 of "pc" holds the preview "pv". Fourteen labels on a 24-label sheet give one page.
        d.findChild<QTabWidget*>(QStringLiteral("pc"))->setCurrentIndex(1);
        settle();
        auto* pv = d.findChild<TPreview*>(QStringLiteral("pv"));
        QCOMPARE(pv->PageCount(), 1);
        shoot(&d, QStringLiteral("print-dialog-preview"));
        // Rejecting closes the dialog without printing.
        d.reject();
    }

    void professionalPreview()
    {
        ProfessionalSheet sheet;
        sheet.job.ShowPreview(false);
        // value(0) gives a null pointer when no preview window exists, which the next check
        // catches.
        Tf_LabelPreview* w = sheet.job.PreviewWindows().value(0);
        QVERIFY(w);
        w->move(40, 40);
        QVERIFY(QTest::qWaitForWindowExposed(w));
        settle();
        QCOMPARE(w->pr()->PageCount(), 1);
        QCOMPARE(w->windowTitle(), QStringLiteral("Druckvorschau"));
        // Renders page 1 for preview and requires at least one twentieth of its pixels to be
        // inked. For example, a 1000 x 1400 image needs more than 70000 non-white pixels, which a
        // blank or near-empty page would not reach.
        const QImage page = sheet.job.PageImage(1, dtPreview);
        QVERIFY(inked(page) > page.width() * page.height() / 20);
        shoot(w, QStringLiteral("preview-professional"));
        // Switches to whole-page view for a second picture of the same window.
        w->pr()->SetViewMode(vmWholePage);
        shoot(w, QStringLiteral("preview-professional-whole-page"));
        // Settles after closing so the close is handled while the sheet, which owns the job, still
        // exists.
        w->close();
        settle();
    }
};

TN_TEST(PrintWindowShots);
#include "tst_PrintWindowShots.moc"
