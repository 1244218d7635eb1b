/*
 * Opens the template setup window and the colour table window over a copy of a template database
 * and saves two images of each: the widget's own rendering and a grab of the whole screen. The
 * test runs only when the output directory variable is set. The sheet applier is registered as the
 * template module before either window is built and unregistered at the end, so each window lays
 * out its preview from the stored sheet values.
 */
#include "TestRegistry.h"
#include "TestSupport.h"
#include "support_TemplateFixtures.h"

#include "TLabelPrint.h"
#include "TPLabel.h"
#include "TPageBorder.h"
#include "Tdm.h"
#include "Tdm_language.h"
#include "TemplateModule.h"
#include "data/DataSet.h"
#include "widgets/TDBInspector.h"
#include "windows/TfTemplateSetup.h"
#include "windows/TfcolorTable.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>

using namespace TemplateFixtures;

namespace
{
// Applies the sheet values, as the template module will.
class SheetApplier : public ITemplateModule
{
public:
    // Copies page, border and label sizes from the current record into the print job, but only
    // while the data set is browsing; in insert or edit state the job keeps its values. The
    // setters sit between BeginUpdate and EndUpdate, and Refresh is called once after them.
    void ApplyTemplate(TDataSet* ds, TLabelPrint* job) override
    {
        if (ds->State() != TDataSetState::dsBrowse)
            return;
        auto v = [ds](const char* name) { return ds->FieldValue(ds->FieldByName(QLatin1String(name))); };
        job->BeginUpdate();
        job->SetPageHeight(v("PageHeight").toInt());
        job->SetPageWidth(v("PageWidth").toInt());
        job->SetPColCount(v("ColCount").toInt());
        job->SetPColDist(v("ColDist").toDouble());
        job->SetPRowCount(v("RowCount").toInt());
        job->SetPRowDist(v("RowDist").toDouble());
        job->Border()->SetTop(v("Top").toDouble());
        job->Border()->SetLeft(v("Left").toDouble());
        job->Border()->SetRight(v("Right").toDouble());
        job->Border()->SetBottom(v("Bottom").toDouble());
        job->Label()->SetLWidth(v("LWidth").toDouble());
        job->Label()->SetLHeight(v("LHeight").toDouble());
        job->Label()->SetMiddle(v("LMiddle").toDouble());
        job->EndUpdate();
        job->Refresh();
    }
    // The other module calls are not needed for the screenshots and do nothing.
    void SelectTemplate(int) override { }
    void EditLabelDesign(quint8, TDataSet*) override { }
    void RefreshTemplates() override { }
};
} // namespace

// Screenshots of the module windows on a real display (scripts/screenshots-modules runs it
// under Xvfb with TAVINDOR_SHOTS_DIR set); skipped otherwise.
class ModuleScreenshots : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void windows()
    {
        const QString out = qEnvironmentVariable("TAVINDOR_SHOTS_DIR");
        if (out.isEmpty())
            QSKIP("TAVINDOR_SHOTS_DIR is not set");
        Fixture f;
        QFile::copy(QStringLiteral(TAVINDOR_SOURCE_DIR "/resources/tavindor.sib"), f.module.LangFile());
        Tdm_language language;
        const QString db = f.dir + QStringLiteral("/Farbcode.tdbd");
        QVERIFY(QFile::copy(QStringLiteral(TAVINDOR_BINARY_DIR "/bin/templates/Farbcode.tdbd"), db));
        QVERIFY(f.open(db));
        SheetApplier applier;
        SetTemplateModule(&applier);
        // Moves the window to the screen origin so the full-screen grab shows it, and waits for
        // exposure plus 400 ms. It then saves the widget image and the screen image under the
        // given name.
        auto shoot = [&](QWidget& w, const QString& name) {
            w.move(0, 0);
            w.show();
            QVERIFY(QTest::qWaitForWindowExposed(&w));
            QTest::qWait(400);
            w.grab().save(out + QLatin1Char('/') + name + QStringLiteral(".png"));
            QProcess::execute(QStringLiteral("import"),
                { QStringLiteral("-window"), QStringLiteral("root"),
                    out + QLatin1Char('/') + name + QStringLiteral("-screen.png") });
        };
        {
            TfTemplateSetup setup;
            shoot(setup, QStringLiteral("template-setup"));
            setup.NxInsp()->expandAll();
            shoot(setup, QStringLiteral("template-setup-expanded"));
            // Closing asks for confirmation, so the answer is queued first; true lets the window
            // close before the block destroys it.
            f.ui.confirmAnswers = { true };
            setup.close();
        }
        {
            TfcolorTable colors;
            shoot(colors, QStringLiteral("colour-table"));
            f.ui.confirmAnswers = { true };
            colors.close();
        }
        // Unregisters the local applier so the registered pointer does not outlive it.
        SetTemplateModule(nullptr);
    }
};

TN_TEST(ModuleScreenshots);
#include "tst_ModuleScreenshots.moc"
