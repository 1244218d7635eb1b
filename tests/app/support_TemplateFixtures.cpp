/*
 * Provides fixtures for template tests: recorders that log main-window messages and file-dialog
 * arguments, a builder of template databases, and a Fixture holding a temporary directory and the
 * program module. Shipped extends Fixture by copying the language file and a shipped database into
 * that directory, opening the database and selecting a template. printedColumns reads back which
 * data columns would print, and labelCellsMM reads back where each label sits on the page in
 * millimetres.
 */
#include "support_TemplateFixtures.h"
#include "ScriptedUi.h"
#include "SqlFile.h"

#include "TestSupport.h"

#include "TLabelPrint.h"
#include "data/TdxMemData.h"
#include "design/DesignTypes.h"
#include "design/TDesignPanel.h"
#include "sql/SqlTable.h"
#include "standard/TLabelDesign.h"
#include "widgets/ErrorGuard.h"

#include <QFile>

namespace TemplateFixtures
{

qint32 MessageRecorder::MainCommand(MainMessages::TMainCommandCode Code, qint32 Value)
{
    log << QStringLiteral("cmd %1 %2").arg(Code).arg(Value);
    // Always answers 0 after logging the code and value.
    return 0;
}

void MessageRecorder::StatusText(qint32 Panel, const QString& Text)
{
    log << QStringLiteral("status %1 %2").arg(Panel).arg(Text);
}

QString RecordingUi::OpenFileName(const QString& title, const QString& dir, const QString& filter)
{
    // The directory and filter are logged before the scripted answer is taken, so tests can check
    // what the dialog was offered.
    dialogDirs << dir;
    dialogFilters << filter;
    return ScriptedUi::OpenFileName(title, dir, filter);
}

QString RecordingUi::SaveFileName(const QString& title, const QString& dir, const QString& filter)
{
    dialogDirs << dir;
    dialogFilters << filter;
    return ScriptedUi::SaveFileName(title, dir, filter);
}

QString defaultUserData()
{
    return QStringLiteral("Aktennummer VARCHAR(10), Name VARCHAR(40), Vorname NVARCHAR(40), Jahr INTEGER");
}

QString templatesColumns()
{
    return QStringLiteral("ID INTEGER PRIMARY KEY AUTOINCREMENT, Bezeichnung VARCHAR(50) NOT NULL, MaxFields INTEGER, "
                          "\"Top\" DOUBLE, \"Left\" DOUBLE, \"Right\" DOUBLE, Bottom DOUBLE, ColCount INTEGER, "
                          "ColDist DOUBLE, RowCount INTEGER, RowDist DOUBLE, PageHeight INTEGER, PageWidth INTEGER, "
                          "LTop DOUBLE, LLeft DOUBLE, LRight DOUBLE, LBottom DOUBLE, LMiddle DOUBLE, LHeight DOUBLE, "
                          "LWidth DOUBLE, Design BLOB, LOrientation VARCHAR(20), DesignPro BLOB, "
                          "GridFieldCount INTEGER, GridLayout BLOB");
}

QString makeTemplateDb(const QString& path, const QString& userDataColumns, const QString& colortableColumns,
    const QString& templatesColumns)
{
    // A null argument means the default table with its sample rows, and an empty one means no
    // table. Any other text creates the table with those columns and no rows, and templatesColumns
    // follows the same rule. For example, colortableColumns = QString("") leaves colortable out
    // entirely.
    const QString colors = colortableColumns.isNull()
        ? QStringLiteral("\"CHAR\" VARCHAR(50), FontColor BIGINT, FontName VARCHAR(50), FontSize INTEGER, "
                         "FontStyle INTEGER, BackColor BIGINT, FontOutline BOOLEAN")
        : colortableColumns;
    const QString templates = templatesColumns.isNull() ? TemplateFixtures::templatesColumns() : templatesColumns;
    QStringList statements;
    // UserData is left out for both null and empty columns.
    if (!userDataColumns.isEmpty())
        statements << QStringLiteral("CREATE TABLE UserData (%1)").arg(userDataColumns);
    if (!colors.isEmpty()) {
        statements << QStringLiteral("CREATE TABLE colortable (%1)").arg(colors);
        if (colortableColumns.isNull())
            statements << QStringLiteral("INSERT INTO colortable VALUES ('1', 0, 'Arial', 14, 0, 57599, 0)")
                       << QStringLiteral("INSERT INTO colortable VALUES ('A', 16777215, 'Arial', 14, 0, 224, 1)");
    }
    if (!templates.isEmpty()) {
        statements << QStringLiteral("CREATE TABLE templates (%1)").arg(templates);
        if (templatesColumns.isNull())
            statements << QStringLiteral("INSERT INTO templates (Bezeichnung, MaxFields) VALUES ('Etikett', 5)");
    }
    SqlFile::execute(path, statements);
    return path;
}

Fixture::Fixture()
    : dir(TestSupport::tempDir())
    , module(nullptr, dir + QStringLiteral("/tavindor"))
{
    module.SetCommandLineParams({});
}

QString Fixture::db(const QString& name, const QString& userDataColumns)
{
    return makeTemplateDb(dir + QLatin1Char('/') + name, userDataColumns);
}

bool Fixture::open(const QString& path)
{
    return Guarded([&] { module.OpenTemplateFile(path); });
}

void Fixture::addRecord(const QStringList& values)
{
    // Unlike ExchangeFixtures::addRecord, every text is set, empty ones included, starting at
    // field 1.
    TdxMemData* data = module.MemData();
    data->Append();
    for (int i = 0; i < values.size(); ++i)
        data->SetFieldValue(i + 1, values.at(i));
    data->Post();
}

Shipped::Shipped(const QString& database, const QString& templateName)
{
    // The language file is in place at module.LangFile() before Tdm_language is created.
    QFile::copy(QStringLiteral(TAVINDOR_SOURCE_DIR "/resources/tavindor.sib"), module.LangFile());
    language = std::make_unique<Tdm_language>();
    const QString copy = dir + QLatin1Char('/') + database;
    // The database is copied into the temporary directory, so opening and changing it never
    // touches the built file.
    QFile::copy(QStringLiteral(TAVINDOR_BINARY_DIR "/bin/templates/") + database, copy);
    if (!open(copy))
        qFatal("cannot open %s", qPrintable(database));
    TSqlTable* t = templates.tTemplates();
    // The first row whose Bezeichnung matches is selected by its ID, and an empty name takes the
    // first row. If no row matches, the run ends.
    for (t->First(); !t->Eof(); t->MoveBy(1))
        if (templateName.isEmpty() || t->FieldText(t->FieldByName(QStringLiteral("Bezeichnung"))) == templateName) {
            templates.SelectTemplate(t->FieldValue(t->FieldByName(QStringLiteral("ID"))).toInt());
            return;
        }
    qFatal("no template %s", qPrintable(templateName));
}

QList<int> printedColumns(Fixture& f)
{
    QList<int> columns;
    // In professional mode the columns come from data texts on the design panel. Otherwise they
    // come from printable fields, taken only up to MaxFields of the print job.
    if (f.module.Professional()) {
        TDesignPanel* panel = f.templates.DesignPanel();
        for (int i = 0; i < panel->ControlCount(); ++i) {
            const QObject* e = panel->Controls(i);
            if (QLatin1String(e->metaObject()->className()) == QLatin1String("TDesignText")
                && e->property("CaptionTyp").toInt() == ltData)
                columns << e->property("CaptionField").toInt();
        }
    } else {
        TLabelDesign* design = f.templates.LabelDesign();
        for (int i = 0; i < qMin(f.templates.LabelPrint()->MaxFields(), design->FieldsCount()); ++i)
            if (design->GetField(i)->Styles().testFlag(fsPrint))
                columns << design->GetField(i)->Column();
    }
    return columns;
}

QList<QRectF> labelCellsMM(Fixture& f)
{
    TLabelPrint* job = f.templates.LabelPrint();
    // Pixels become millimetres at 25.4 mm per inch, so at 300 dpi a 600-pixel width is 50.8 mm.
    const double mmPerPixel = 25.4 / job->Resolution();
    const QPoint offset = job->PageAreaOffset();
    QList<QRectF> cells;
    // Rows and columns count from 1, and each rectangle is moved by the page-area offset before
    // conversion.
    for (int row = 1; row <= job->PRowCount(); ++row)
        for (int col = 1; col <= job->PColCount(); ++col) {
            const QRect r = job->GetLabelRect(row, col).toQRect().translated(offset);
            // Each cell grows by 0.2 mm on every side, 0.4 mm in width and height, so small
            // rounding differences still fall inside.
            cells << QRectF(r.x() * mmPerPixel, r.y() * mmPerPixel, r.width() * mmPerPixel, r.height() * mmPerPixel)
                         .adjusted(-0.2, -0.2, 0.2, 0.2);
        }
    return cells;
}

} // namespace TemplateFixtures
