/*
 * Sets up, once per process, what the layout fuzz targets need, and builds a module of two
 * in-memory tables behind named data sources. init creates an offscreen application and installs a
 * UI service whose Confirm returns false and whose file dialogs return empty names. TemplateModule
 * fills a one-record label table and a twelve-row colour table and keeps the module registered for
 * its own lifetime. layoutText turns the input into text, and fail turns a finding into an abort.
 */
#include "FuzzSupport.h"

#include "base/Screen.h"
#include "base/Win1252.h"
#include "component/ComponentStream.h"
#include "data/TdxMemData.h"
#include "widgets/UiService.h"

#include <QGuiApplication>
#include <cstdio>
#include <cstdlib>

// fontconfig keeps its configuration until the process ends; that is not ours to free.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig\n";
}

namespace FuzzSupport
{
namespace
{
class SilentUi : public UiService
{
public:
    bool Confirm(const QString&, Answer) override { return false; }
    void ShowError(const QString&) override { }
    void ShowMessage(const QString&) override { }
    QString OpenFileName(const QString&, const QString&, const QString&) override { return QString(); }
    QString SaveFileName(const QString&, const QString&, const QString&) override { return QString(); }
};
} // namespace

void init()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // argc and argv are static because QGuiApplication keeps references to them while it lives;
    // the application is never deleted, so it lasts until the process ends.
    static int argc = 1;
    static char name[] = "fuzz";
    static char* argv[] = { name, nullptr };
    new QGuiApplication(argc, argv);
    Screen::SetPixelsPerInch(96);
    static SilentUi ui;
    UiService::install(&ui);
}

TemplateModule::TemplateModule()
{
    module.SetName(QStringLiteral("dm_templates"));
    auto* labels = new TdxMemData(&module);
    for (const char* f : { "AKTENNUMMER", "Abteilung", "JAHR", "Name", "Vorname" })
        labels->AddField(QLatin1String(f), ftString, 40);
    labels->Open();
    labels->Append();
    // Field numbers 1 to 5 follow the order in which the five fields were added.
    labels->SetFieldValue(1, QStringLiteral("2026-0815-A7"));
    labels->SetFieldValue(2, QStringLiteral("Buchhaltung"));
    labels->SetFieldValue(3, QStringLiteral("2026"));
    labels->SetFieldValue(4, QStringLiteral("Müller"));
    labels->SetFieldValue(5, QStringLiteral("Jörg"));
    labels->Post();
    records = new TDataSource(&module);
    records->SetName(QStringLiteral("ds_MemLabel"));
    records->SetDataSet(labels);

    auto* table = new TdxMemData(&module);
    table->AddField(QStringLiteral("CHAR"), ftString, 3);
    table->AddField(QStringLiteral("FontColor"), ftLargeint);
    table->AddField(QStringLiteral("FontName"), ftString, 50);
    table->AddField(QStringLiteral("FontSize"), ftInteger);
    table->AddField(QStringLiteral("FontStyle"), ftInteger);
    table->AddField(QStringLiteral("BackColor"), ftLargeint);
    table->AddField(QStringLiteral("FontOutline"), ftBoolean);
    table->Open();
    const char* keys = "0123456789AB";
    for (int i = 0; keys[i]; ++i) {
        table->Append();
        table->SetFieldValue(1, QString(QLatin1Char(keys[i])));
        // Rows at even indices get 0xFFFFFF and rows at odd indices get 0. The background is
        // 0x102030 times the index, so row 'B' (i=11) gets 0xB16210, and the outline is set on
        // rows 0, 3, 6 and 9.
        table->SetFieldValue(2, qint64(i % 2 ? 0 : 0xFFFFFF));
        table->SetFieldValue(3, QStringLiteral("Arial"));
        table->SetFieldValue(4, 14);
        table->SetFieldValue(5, 1);
        table->SetFieldValue(6, qint64(0x102030 * i));
        table->SetFieldValue(7, i % 3 == 0);
        table->Post();
    }
    colors = new TDataSource(&module);
    colors->SetName(QStringLiteral("ds_colorTable"));
    colors->SetDataSet(table);
    // The destructor pairs this with UnregisterModule.
    RegisterModule(&module);
}

TemplateModule::~TemplateModule()
{
    UnregisterModule(&module);
}

QString layoutText(const uint8_t* data, size_t size)
{
    // At most 1 << 24 (16,777,216) bytes are read, which keeps the int length in range; longer
    // inputs are cut off.
    return Win1252::toUnicode(reinterpret_cast<const char*>(data), int(qMin<size_t>(size, 1 << 24)));
}

void fail(const char* target, const QString& what)
{
    // The abort makes the fuzzer record the input as a crash.
    std::fprintf(stderr, "%s: %s\n", target, qPrintable(what));
    std::abort();
}
} // namespace FuzzSupport
