/*
 * Helpers for tests that run the whole program. ProgramFolder builds a temporary folder holding
 * the language file, two template databases and a link to the test executable as the program file.
 * Program builds such a folder and installs the scripted UI and a hook for the import's closing
 * messages before constructing TProgram. On destruction, it tears down the program first, then
 * removes both hooks. Free functions read dataset rows, pick a print queue in the dialog and read
 * single template values from a database file.
 */
#include "support_ProgramFixtures.h"

#include "TestSupport.h"

#include "Tdm.h"
#include "Tdm_import.h"
#include "TfLabelPrintDialog.h"
#include "data/TdxMemData.h"
#include "widgets/ErrorGuard.h"
#include "windows/Tfmain.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>

namespace ProgramFixtures
{
QString builtTemplatesDir()
{
    // TAVINDOR_BINARY_DIR is a build-time path joined into the string literal.
    return QStringLiteral(TAVINDOR_BINARY_DIR "/bin/templates/");
}

QString builtLanguageFile()
{
    return QStringLiteral(TAVINDOR_BINARY_DIR "/bin/tavindor.sib");
}

ProgramFolder::ProgramFolder()
    : dir(TestSupport::tempDir())
    , exe(dir + QStringLiteral("/tavindor"))
{
    QFile::link(QCoreApplication::applicationFilePath(), exe);
    QFile::copy(builtLanguageFile(), dir + QStringLiteral("/tavindor.sib"));
    QDir().mkpath(templatesDir());
    // Only these two databases are copied into the folder.
    for (const char* name : { "Standard.tdbd", "Farbcode.tdbd" })
        QFile::copy(builtTemplatesDir() + QLatin1String(name), templatesDir() + QLatin1String(name));
}

Program::Program(const QStringList& params)
{
    // Installed before TProgram is constructed, so messages shown during startup already go to the
    // scripted UI.
    UiService::install(&ui);
    Tdm_import::ClosingMessage = [this](const QString& text) { closingMessages << text; };
    program = std::make_unique<TProgram>(folder.exe, params);
}

Program::~Program()
{
    // The program is destroyed first, while the hooks still point at this object.
    program.reset();
    // Replaced with a no-op because the old lambda captures this, which is about to be destroyed.
    Tdm_import::ClosingMessage = [](const QString&) {};
    UiService::install(nullptr);
}

bool Program::open(const QString& path)
{
    return Guarded([&] { program->dm()->OpenTemplateFile(path); });
}

bool Program::showAndOpen(const QString& path, const QSize& size)
{
    // The default QSize is invalid, which keeps the window's own size.
    if (size.isValid())
        fmain()->resize(size);
    fmain()->show();
    // The database is opened only after the window is exposed.
    return QTest::qWaitForWindowExposed(fmain()) && open(path);
}

void Program::addRecord(const QStringList& values)
{
    TdxMemData* data = program->dm()->MemData();
    data->Append();
    // Field 0 is skipped, so values[0] goes to field 1.
    for (int i = 0; i < values.size(); ++i)
        data->SetFieldValue(i + 1, values.at(i));
    data->Post();
}

QStringList rowsOf(const TdxMemData& data)
{
    QStringList out;
    // An inactive dataset gives an empty list.
    if (!data.Active())
        return out;
    for (int r = 0; r < data.RecordCount(); ++r) {
        // StoredIndex maps the visible row to its stored record, which StoredText reads without
        // moving the cursor.
        const int stored = data.StoredIndex(r);
        QStringList values;
        for (int f = 1; f < data.FieldCount(); ++f)
            values << data.StoredText(stored, f);
        out << values.join(QLatin1Char('|'));
    }
    return out;
}

QStringList Program::records() const
{
    return rowsOf(*program->dm()->MemData());
}

void printOn(TfLabelPrintDialog& dialog, const QString& queue)
{
    auto* printers = dialog.findChild<QComboBox*>(QStringLiteral("cb_printer"));
    printers->setCurrentIndex(printers->findText(queue));
    QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("btn_OK")), Qt::LeftButton);
}

QVariant templateValue(const QString& db, const QString& column, int id)
{
    // One connection name per file, so two databases can be read in turn without clashing.
    const QString connection = QStringLiteral("read-") + db;
    QVariant value;
    {
        QSqlDatabase c = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        c.setDatabaseName(db);
        c.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (c.open()) {
            QSqlQuery q(c);
            // The column name goes into a quoted identifier, while the ID is bound as a parameter.
            q.prepare(QStringLiteral("SELECT \"%1\" FROM templates WHERE ID = ?").arg(column));
            q.addBindValue(id);
            // A failed open or an unknown ID leaves value invalid.
            if (q.exec() && q.next())
                value = q.value(0);
        }
    }
    QSqlDatabase::removeDatabase(connection);
    return value;
}
} // namespace ProgramFixtures
