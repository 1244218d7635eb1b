// How fast the template setup window's preview follows a changed value: a sheet of 24 labels
// (3 x 8), the label width changed through the inspector 200 times; each change is posted,
// applied to the window's print job and the preview regenerated and painted. Reports the
// median and the worst time per change. Argument: number of changes (default 200).
#include "TLabelPrint.h"
#include "TPLabel.h"
#include "TPageBorder.h"
#include "Tdm.h"
#include "TemplateModule.h"
#include "data/DataSet.h"
#include "sql/SqlTable.h"
#include "widgets/TDBInspector.h"
#include "windows/TfTemplateSetup.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPrintPreviewWidget>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace
{
// Applies a template's sheet and label values as the template module does.
class SheetApplier : public ITemplateModule
{
public:
    // Only a row in browse state is applied, not one that is being edited. All the values are set
    // between BeginUpdate and EndUpdate, and Refresh comes after them. The fields are read from
    // the current row of ds.
    void ApplyTemplate(TDataSet* ds, TLabelPrint* job) override
    {
        if (ds->State() != TDataSetState::dsBrowse)
            return;
        auto v = [ds](const char* name) { return ds->FieldValue(ds->FieldByName(QLatin1String(name))); };
        job->BeginUpdate();
        job->SetMaxFields(v("MaxFields").toInt());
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
    // The window needs only ApplyTemplate in this run; the other duties do nothing.
    void SelectTemplate(int) override { }
    void EditLabelDesign(quint8, TDataSet*) override { }
    void RefreshTemplates() override { }
};

// Builds a SQLite file holding one template: 70 x 36 mm labels, 3 columns by 8 rows, on a 210 x
// 297 mm page, with 4.5 mm at the top and bottom.
void makeDb(const QString& path)
{
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bench"));
        db.setDatabaseName(path);
        db.open();
        QSqlQuery q(db);
        q.exec(QStringLiteral("CREATE TABLE UserData (Name VARCHAR(40))"));
        q.exec(QStringLiteral("CREATE TABLE colortable (\"CHAR\" VARCHAR(50), FontColor BIGINT, FontName VARCHAR(50), "
                              "FontSize INTEGER, FontStyle INTEGER, BackColor BIGINT, FontOutline BOOLEAN)"));
        q.exec(QStringLiteral(
            "CREATE TABLE templates (ID INTEGER PRIMARY KEY AUTOINCREMENT, Bezeichnung VARCHAR(50) NOT NULL, "
            "MaxFields INTEGER, \"Top\" DOUBLE, \"Left\" DOUBLE, \"Right\" DOUBLE, Bottom DOUBLE, ColCount INTEGER, "
            "ColDist DOUBLE, RowCount INTEGER, RowDist DOUBLE, PageHeight INTEGER, PageWidth INTEGER, LTop DOUBLE, "
            "LLeft DOUBLE, LRight DOUBLE, LBottom DOUBLE, LMiddle DOUBLE, LHeight DOUBLE, LWidth DOUBLE, Design BLOB, "
            "LOrientation VARCHAR(20), DesignPro BLOB, GridFieldCount INTEGER, GridLayout BLOB)"));
        q.exec(QStringLiteral("INSERT INTO templates (Bezeichnung, MaxFields, \"Top\", \"Left\", \"Right\", Bottom, "
                              "ColCount, ColDist, RowCount, RowDist, PageHeight, PageWidth, LMiddle, LHeight, LWidth, "
                              "LOrientation) VALUES ('70 x 36', 5, 4.5, 0, 0, 4.5, 3, 0, 8, 0, 297, 210, 0, 36, 70, "
                              "'poLeft2Right')"));
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("bench"));
}
} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int changes = argc > 1 ? std::atoi(argv[1]) : 200;
    QTemporaryDir dir;
    const QString file = dir.path() + QStringLiteral("/Bench.tdbd");
    makeDb(file);
    Tdm module(nullptr, dir.path() + QStringLiteral("/tavindor"));
    module.OpenTemplateFile(file);
    SheetApplier applier;
    // The applier is installed before the window is created and taken away at the end while it
    // still exists, because it lives on this stack.
    SetTemplateModule(&applier);
    TfTemplateSetup w;
    w.show();
    // Lets the first layout and paint finish before timing starts.
    QCoreApplication::processEvents();
    TInspectorItem* width = w.NxInsp()->FindItem(QStringLiteral("NxLWidth"));
    std::vector<double> ms;
    QElapsedTimer timer;
    // The width alternates between 69 and 70, so every change differs from the value before it.
    // Each timing covers setting the value, a synchronous repaint and the events that follow.
    for (int i = 0; i < changes; ++i) {
        timer.start();
        w.NxInsp()->SetItemValue(width, i % 2 ? 70.0 : 69.0);
        w.pv()->repaint();
        QCoreApplication::processEvents();
        ms.push_back(timer.nsecsElapsed() / 1e6);
    }
    // Read from the job after all the changes: 3 columns by 8 rows gives 24.
    const int labels = w.LabelPrint()->PColCount() * w.LabelPrint()->PRowCount();
    std::sort(ms.begin(), ms.end());
    std::printf("labels per sheet: %d, changes: %d\n", labels, changes);
    // Taken from the sorted times: with 200 changes, the median is ms[100], the 90 % value ms[180]
    // and the worst ms[199].
    std::printf("change to painted preview: median %.2f ms, 90%% %.2f ms, worst %.2f ms (goal 50 ms)\n",
        ms[ms.size() / 2], ms[ms.size() * 9 / 10], ms.back());
    SetTemplateModule(nullptr);
    return 0;
}
