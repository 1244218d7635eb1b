// The language file loader on arbitrary file contents: the texts go to the main data module's
// container and to a window's, and every text shown is the file's text of its key, or the key
// itself where the file has none. Loading a file without texts shows every key again.
#include "FuzzLimits.h"
#include "Tdm.h"
#include "Tdm_language.h"
#include "widgets/TsiLangLinked.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

namespace
{
[[noreturn]] void fail(const char* what, const QString& detail = QString())
{
    std::fprintf(stderr, "fuzz_LanguageFile: %s %s\n", what, qPrintable(detail));
    std::abort();
}

template <class T> T* named(T* o, const char* name)
{
    o->setObjectName(QLatin1String(name));
    return o;
}

// The print dialog's container and a few of its objects, every text a key as in the forms.
struct Window {
    QWidget w;
    TsiLangLinked* container;
    QGroupBox* group;
    QLabel* label;
    QTabWidget* tabs;
    QWidget* page;
    QComboBox* combo;
    QPushButton* button;
    QAction* action;

    Window()
    {
        w.setObjectName(QStringLiteral("fLabelPrintDialog"));
        w.setWindowTitle(QStringLiteral("fLabelPrintDialog"));
        container = named(new TsiLangLinked(&w), "siLangPrint");
        group = named(new QGroupBox(QStringLiteral("gb_PrintDialog"), &w), "gb_PrintDialog");
        label = named(new QLabel(QStringLiteral("l_Printers"), group), "l_Printers");
        tabs = named(new QTabWidget(group), "pc");
        page = named(new QWidget, "ts_Label");
        tabs->addTab(page, QStringLiteral("ts_Label"));
        combo = named(new QComboBox(&w), "cb_Printorientation");
        combo->addItems({ QStringLiteral("l2r"), QStringLiteral("t2b") });
        button = named(new QPushButton(QStringLiteral("btn_OK"), &w), "btn_OK");
        button->setToolTip(QStringLiteral("btn_OK hint"));
        action = named(new QAction(QStringLiteral("a_print"), &w), "a_print");
        action->setToolTip(QStringLiteral("a_print hint"));
    }

    // Every text the window shows, as "object.Property=text".
    QStringList shown() const
    {
        return { QStringLiteral("fLabelPrintDialog.Caption=") + w.windowTitle(),
            QStringLiteral("gb_PrintDialog.Caption=") + group->title(),
            QStringLiteral("l_Printers.Caption=") + label->text(),
            QStringLiteral("ts_Label.Caption=") + tabs->tabText(0),
            QStringLiteral("cb_Printorientation.Items=") + combo->itemText(0) + QLatin1Char('\n') + combo->itemText(1),
            QStringLiteral("btn_OK.Caption=") + button->text(), QStringLiteral("btn_OK.Hint=") + button->toolTip(),
            QStringLiteral("a_print.Caption=") + action->text(), QStringLiteral("a_print.Hint=") + action->toolTip() };
    }
};

// What the window must show for the texts of its section.
QStringList expected(const QStringList& keys, const QHash<QString, QString>& texts)
{
    QStringList out;
    for (const QString& line : keys) {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        const QString name = line.left(eq);
        const QString key = line.mid(eq + 1);
        const QString text = texts.value(name);
        QString value = text.isEmpty() ? key : text;
        if (name == QLatin1String("cb_Printorientation.Items")) {
            // The list keeps its two items: missing lines leave an item as it was.
            const QStringList given = value.split(QLatin1Char('\n'));
            const QStringList original = key.split(QLatin1Char('\n'));
            value = given.value(0) + QLatin1Char('\n') + (given.size() > 1 ? given.at(1) : original.at(1));
        }
        out << name + QLatin1Char('=') + value;
    }
    return out;
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        fail("cannot write the language file", path);
}

struct Program {
    QTemporaryDir dir;
    Tdm module { nullptr, dir.filePath(QStringLiteral("tavindor")) };
    Tdm_language language;
    Window window;
    QStringList keys = window.shown();
};
} // namespace

// Fontconfig keeps a little memory for the whole process (Qt's font database loads it).
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    FuzzLimits::Apply(argc, argv);
    static int qtArgc = 1;
    static char name[] = "fuzz_LanguageFile";
    static char* qtArgv[] = { name, nullptr };
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    new QApplication(qtArgc, qtArgv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Program* p = new Program;
    const QString file = p->module.LangFile();
    writeFile(file, QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    p->language.LoadLanguageFile();

    bool ok = false;
    const Tdm_language::LanguageTexts texts = Tdm_language::ReadLanguageFile(file, &ok);
    if (!ok)
        fail("the file cannot be read again");
    const QHash<QString, QString> messages
        = texts.value(Tdm_language::SectionKey(QStringLiteral("dm"), Tdm_language::ActiveLanguage()));
    for (auto it = messages.cbegin(); it != messages.cend(); ++it)
        if (p->module.GetLangText(it.key()) != (it.value().isEmpty() ? it.key() : it.value()))
            fail("a message text differs from the file's:", it.key());
    const QHash<QString, QString> windowTexts
        = texts.value(Tdm_language::SectionKey(p->window.w.objectName(), Tdm_language::ActiveLanguage()));
    if (p->window.shown() != expected(p->keys, windowTexts))
        fail("the window shows other texts than the file's:", p->window.shown().join(QLatin1Char('|')));

    // Without texts every key shows again.
    writeFile(file, QByteArray());
    p->language.LoadLanguageFile();
    if (p->window.shown() != p->keys)
        fail("the keys do not show again:", p->window.shown().join(QLatin1Char('|')));
    if (!messages.isEmpty() && p->module.GetLangText(messages.cbegin().key()) != messages.cbegin().key())
        fail("a message text stays without a file");
    return 0;
}
