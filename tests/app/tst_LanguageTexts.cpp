/*
 * Tests how Tdm_language reads a language file and puts its texts onto windows whose every text is
 * a key. Each test writes a file through Fixture into a fresh folder, builds Window objects, and
 * then constructs Tdm_language; the tests expect that construction to translate the windows that
 * already exist. Later LoadLanguageFile calls, with no container or with one, redo the
 * translation. GetLangText is checked row by row against one file. The last two tests read the
 * shipped tavindor.sib and check it against keys found by scanning the sources.
 */
#include "TestRegistry.h"
#include "TestSupport.h"

#include "PrinterOffsets.h"
#include "Tdm.h"
#include "Tdm_language.h"
#include "widgets/TsiLangLinked.h"

#include <QAction>
#include <QComboBox>
#include <QDirIterator>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QTabWidget>
#include <QTest>
#include <memory>

namespace
{
// Aborts the whole run with qFatal rather than failing one test, since a short or failed write
// would leave every later check reading a wrong file.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        qFatal("cannot write the fixture %s", qPrintable(path));
}

// A main data module whose program lies in a fresh folder, so its language file is ours.
struct Fixture {
    QString dir = TestSupport::tempDir();
    Tdm module { nullptr, dir + QStringLiteral("/tavindor") };
    // Writes the raw bytes with no encoding or line-ending change, so a test can put CRLF endings
    // and UTF-8 bytes into the file exactly as given.
    void writeLanguageFile(const QByteArray& text) const { writeFile(module.LangFile(), text); }
};

// A window built the way the forms are: every text is a key.
struct Window {
    // Owns the top window, and every other member is a Qt child of it (page through addTab), so
    // all are freed with it; windowWithItsOwnContainerIsLeftToIt releases it to hand the window to
    // another parent.
    std::unique_ptr<QWidget> w = std::make_unique<QWidget>();
    TsiLangLinked* container;
    QAction* action;
    QLabel* label;
    QGroupBox* group;
    QTabWidget* tabs;
    QWidget* page;
    QComboBox* combo;
    QPushButton* button;
    // A plain QObject that has only a dynamic Caption property, so translation is also checked on
    // an object that is not a widget.
    QObject* row;

    explicit Window(const QString& name)
    {
        w->setObjectName(name);
        // The title differs from the object name: the file keys the caption by the object name, as
        // fA.Caption, and showsKeys expects PrintDialog back when that key is absent.
        w->setWindowTitle(QStringLiteral("PrintDialog"));
        container = new TsiLangLinked(w.get());
        container->setObjectName(QStringLiteral("siLangLinked1"));
        action = named(new QAction(QStringLiteral("a_printAll"), w.get()), "a_printAll");
        // The tooltip is lowercased, unlike the text, so a check can tell whether it came from the
        // Hint key or was left as built.
        action->setToolTip(QStringLiteral("a_printall"));
        group = named(new QGroupBox(QStringLiteral("gb_PrintDialog"), w.get()), "gb_PrintDialog");
        label = named(new QLabel(QStringLiteral("l_Printers"), group), "l_Printers");
        tabs = named(new QTabWidget(group), "pc");
        // The page has no parent until addTab reparents it; its tab text is translated through the
        // page's own object name, as ts_Label.Caption.
        page = named(new QWidget, "ts_Label");
        tabs->addTab(page, QStringLiteral("ts_Label"));
        combo = named(new QComboBox(page), "cb_Printorientation");
        // Two items while the file lists three, so a test can show the count is kept and the extra
        // file item dropped.
        combo->addItems({ QStringLiteral("Links -> Rechts"), QStringLiteral("Oben -> Unten") });
        button = named(new QPushButton(QStringLiteral("btn_OK"), w.get()), "btn_OK");
        row = named(new QObject(w.get()), "NxMaxFields");
        row->setProperty("Caption", QStringLiteral("NxMaxFields"));
    }
    // Returns the object so that creating and naming fit in one expression; the object name is
    // what each file key begins with.
    template <class T> static T* named(T* o, const char* name)
    {
        o->setObjectName(QString::fromLatin1(name));
        return o;
    }
    bool showsKeys() const
    {
        return w->windowTitle() == QLatin1String("PrintDialog") && action->text() == QLatin1String("a_printAll")
            && label->text() == QLatin1String("l_Printers") && button->text() == QLatin1String("btn_OK");
    }
    // Checks only the four texts that both fA:Deutsch and fB:Deutsch supply, so the same check
    // works for either window.
    bool showsTexts() const
    {
        return w->windowTitle() == QLatin1String("Etiketten drucken")
            && action->text() == QLatin1String("&Alle drucken") && label->text() == QLatin1String("Drucker")
            && button->text() == QLatin1String("&Drucken");
    }
};

// The texts of Window, for the windows named fA and fB.
const QByteArray kWindowTexts = "[fA:Deutsch]\n"
                                "fA.Caption=Etiketten drucken\n"
                                "a_printAll.Caption=&Alle drucken\n"
                                "a_printAll.Hint=Alle Zeilen drucken\n"
                                "gb_PrintDialog.Caption=Druckeinstellungen\n"
                                "l_Printers.Caption=Drucker\n"
                                "ts_Label.Caption=Startetikett\n"
                                "cb_Printorientation.Items=Links nach rechts\\nOben nach unten\\nzu viel\n"
                                "btn_OK.Caption=&Drucken\n"
                                "NxMaxFields.Caption=Anzahl Felder\n"
                                "[fA:English]\n"
                                "fA.Caption=Print labels\n"
                                "[fB:Deutsch]\n"
                                "fB.Caption=Etiketten drucken\n"
                                "a_printAll.Caption=&Alle drucken\n"
                                "l_Printers.Caption=Drucker\n"
                                "btn_OK.Caption=&Drucken\n";
} // namespace

class LanguageTexts : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // With no file, every lookup and every window text falls back to its key, and an explicit load
    // of one container changes nothing either.
    void noLanguageFile()
    {
        Fixture f;
        Window a(QStringLiteral("fA"));
        Tdm_language language;
        QCOMPARE(f.module.GetLangText(QStringLiteral("str_prg_exit")), QStringLiteral("str_prg_exit"));
        QVERIFY(a.showsKeys());
        QCOMPARE(a.action->toolTip(), QStringLiteral("a_printall"));
        language.LoadLanguageFile(a.container);
        QVERIFY(a.showsKeys());
    }

    // Each row pairs a key with what GetLangText must return; where the expected text is the key
    // itself, the key counts as not found in the file written by getLangText.
    void getLangText_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("expected");
        QTest::newRow("found") << "str_prg_exit"
                               << QString::fromUtf8("M\xC3\xB6"
                                                    "chten Sie beenden?");
        QTest::newRow("missing, same case") << "Str_Missing"
                                            << "Str_Missing";
        // Keys match case-sensitively, so this misses although str_prg_exit exists, while the
        // header [DM:deutsch] is still found, so section names do not depend on case.
        QTest::newRow("other case is another key") << "STR_PRG_EXIT"
                                                   << "STR_PRG_EXIT";
        // A key present with an empty value is treated as missing and yields the key.
        QTest::newRow("empty text") << "str_empty"
                                    << "str_empty";
        // The file holds backslash-n, backslash-t, backslash-s and then a doubled backslash before
        // n; this gives newline, tab, space, then one backslash and a plain n, so the escaped
        // backslash is not read again with the n.
        QTest::newRow("escapes") << "str_lines"
                                 << "Zeile 1\nZeile\t2 \\n";
        // Spaces around the key are dropped, but everything after the equals sign is kept, so "=
        // Text " gives two leading spaces and one trailing space.
        QTest::newRow("key trimmed, text as written") << "str_spaced"
                                                      << "  Text ";
        QTest::newRow("dotted key") << "str_Font.Style"
                                    << "Schriftstil";
        QTest::newRow("prefix alone") << "str_"
                                      << "Etikettenfelder";
        // The line starting with a semicolon is ignored, and of the two real lines the later one,
        // zwei, is returned.
        QTest::newRow("later line wins") << "str_twice"
                                         << "zwei";
        // Texts come only from the German section of dm: the English section, the fmain section
        // and a header with no language all miss.
        QTest::newRow("other language only") << "str_english"
                                             << "str_english";
        QTest::newRow("other container only") << "str_fmain"
                                              << "str_fmain";
        QTest::newRow("section without language") << "str_nolanguage"
                                                  << "str_nolanguage";
    }
    void getLangText()
    {
        QFETCH(QString, key);
        QFETCH(QString, expected);
        Fixture f;
        // Mixes CRLF and LF endings, # and ; comment lines, a key above any header and differently
        // cased headers in one file.
        f.writeLanguageFile("# comment\n"
                            "str_before=any section\n"
                            "[DM:deutsch]\r\n"
                            "str_prg_exit=M\xC3\xB6"
                            "chten Sie beenden?\r\n"
                            "str_empty=\n"
                            "str_lines=Zeile 1\\nZeile\\t2\\s\\\\n\n"
                            "  str_spaced =  Text \n"
                            "; str_twice=null\n"
                            "str_Font.Style=Schriftstil\n"
                            "str_=Etikettenfelder\n"
                            "str_twice=eins\n"
                            "str_twice=zwei\n"
                            "[dm:English]\n"
                            "str_prg_exit=Exit?\n"
                            "str_english=English only\n"
                            "[fmain:Deutsch]\n"
                            "str_fmain=anders\n"
                            "[dm]\n"
                            "str_nolanguage=x\n");
        // Constructed after the file is written and before any lookup, the order every test here
        // keeps.
        Tdm_language language;
        QCOMPARE(f.module.GetLangText(key), expected);
    }

    void translatesEveryKindOfText()
    {
        Fixture f;
        f.writeLanguageFile(kWindowTexts);
        Window a(QStringLiteral("fA"));
        // Named in another case than btn_OK, yet the button stays untranslated, so exclusion names
        // match without regard to case.
        a.container->SetExcludedComponents({ QStringLiteral("BTN_ok") });
        Tdm_language language;
        QCOMPARE(a.w->windowTitle(), QStringLiteral("Etiketten drucken"));
        QCOMPARE(a.action->text(), QStringLiteral("&Alle drucken"));
        QCOMPARE(a.action->toolTip(), QStringLiteral("Alle Zeilen drucken"));
        QCOMPARE(a.group->title(), QStringLiteral("Druckeinstellungen"));
        QCOMPARE(a.label->text(), QStringLiteral("Drucker"));
        QCOMPARE(a.tabs->tabText(0), QStringLiteral("Startetikett"));
        // The list keeps its two items: their index is the fill order.
        QCOMPARE(a.combo->count(), 2);
        QCOMPARE(a.combo->itemText(0), QStringLiteral("Links nach rechts"));
        QCOMPARE(a.combo->itemText(1), QStringLiteral("Oben nach unten"));
        // The translated text arrives in the dynamic property named Caption, not through a widget
        // setter.
        QCOMPARE(a.row->property("Caption").toString(), QStringLiteral("Anzahl Felder"));
        QCOMPARE(a.button->text(), QStringLiteral("btn_OK")); // excluded
        // Texts without a key in the file stay as built.
        QCOMPARE(a.label->toolTip(), QString());
    }

    void loadTwiceWithAWindowCreatedBetween()
    {
        Fixture f;
        f.writeLanguageFile(kWindowTexts);
        Window a(QStringLiteral("fA"));
        // a exists before Tdm_language, so construction alone translates it; b, built later, keeps
        // its keys until an explicit load.
        Tdm_language language; // first load
        QVERIFY(a.showsTexts());
        Window b(QStringLiteral("fB"));
        QVERIFY(b.showsKeys());
        language.LoadLanguageFile(); // the main window's load when shown
        QVERIFY(a.showsTexts());
        QVERIFY(b.showsTexts());
        QCOMPARE(a.combo->itemText(1), QStringLiteral("Oben nach unten"));

        // Each object kept its key: a text gone from the file shows the key again, and
        // comes back with the file.
        f.writeLanguageFile("[fA:Deutsch]\nl_Printers.Caption=Drucker\n");
        // l_Printers still matches, while the rest of a reverts to its text as built; the tooltip
        // comes back lowercased, so what was kept is the original text and not a text made from
        // the key.
        language.LoadLanguageFile();
        QCOMPARE(a.label->text(), QStringLiteral("Drucker"));
        QCOMPARE(a.action->text(), QStringLiteral("a_printAll"));
        QCOMPARE(a.action->toolTip(), QStringLiteral("a_printall"));
        QCOMPARE(a.combo->itemText(0), QStringLiteral("Links -> Rechts"));
        QCOMPARE(a.w->windowTitle(), QStringLiteral("PrintDialog"));
        QVERIFY(b.showsKeys());
        f.writeLanguageFile(kWindowTexts);
        language.LoadLanguageFile();
        QVERIFY(a.showsTexts());

        // A missing file changes nothing.
        QFile::remove(f.module.LangFile());
        language.LoadLanguageFile();
        QVERIFY(a.showsTexts());
    }

    void oneContainerOnly()
    {
        Fixture f;
        f.writeLanguageFile(kWindowTexts);
        // Constructed before both windows, so neither is translated at construction; only the load
        // through PrintDialogServices below reaches b.
        Tdm_language language;
        Window a(QStringLiteral("fA"));
        Window b(QStringLiteral("fB"));
        // The print dialog's way: through the services the main data module installs.
        PrintDialogServices::Language()->LoadLanguageFile(b.container);
        QVERIFY(b.showsTexts());
        // a stays on its keys although fA has a section in the same file.
        QVERIFY(a.showsKeys());
    }

    void windowWithItsOwnContainerIsLeftToIt()
    {
        Fixture f;
        f.writeLanguageFile("[fA:Deutsch]\nl_x.Caption=A\n[fB:Deutsch]\nl_x.Caption=B\n");
        Window a(QStringLiteral("fA"));
        Window b(QStringLiteral("fB"));
        // b gives up ownership; a.w deletes the dialog as its child, and b's destructor later
        // finds an empty pointer.
        QWidget* dialog = b.w.release();
        dialog->setParent(a.w.get(), Qt::Window); // a dialog owned by the main window, which frees it
        // Both labels share the object name l_x, so only the container each belongs to decides
        // between A and B.
        auto* la = Window::named(new QLabel(QStringLiteral("l_x"), a.w.get()), "l_x");
        auto* lb = Window::named(new QLabel(QStringLiteral("l_x"), dialog), "l_x");
        Tdm_language language;
        QCOMPARE(la->text(), QStringLiteral("A"));
        QCOMPARE(lb->text(), QStringLiteral("B"));
        // The dialog is a Qt child of a's window, yet loading a's container leaves lb with B: a
        // window with its own container is skipped.
        language.LoadLanguageFile(a.container);
        QCOMPARE(lb->text(), QStringLiteral("B"));
    }

    void messageTextsOfTheMainDataModule()
    {
        Fixture f;
        // One dm section serves both a message text looked up by key and the caption of an action
        // the module owns.
        f.writeLanguageFile("[dm:Deutsch]\nstr_SavePrinterSetup=Speichern?\na_exit.Caption=&Beenden\n");
        // Parented to the module, which frees it; it is keyed by its object name, as
        // a_exit.Caption.
        auto* exit = new QAction(QStringLiteral("a_exit"), &f.module);
        exit->setObjectName(QStringLiteral("a_exit"));
        Tdm_language language;
        QCOMPARE(f.module.GetLangText(QStringLiteral("str_SavePrinterSetup")), QStringLiteral("Speichern?"));
        QCOMPARE(exit->text(), QStringLiteral("&Beenden"));
    }

    // Every text the lower layers look up by key is in the shipped file's common container, in
    // both languages, and the German one is not the English one (a text left untranslated).
    void everyLookedUpKeyHasItsTexts()
    {
        bool ok = false;
        const Tdm_language::LanguageTexts texts
            = Tdm_language::ReadLanguageFile(QStringLiteral(TAVINDOR_SOURCE_DIR "/resources/tavindor.sib"), &ok);
        QVERIFY(ok);
        const auto de
            = texts.value(Tdm_language::SectionKey(Tdm_language::CommonContainer(), QStringLiteral("Deutsch")));
        const auto en
            = texts.value(Tdm_language::SectionKey(Tdm_language::CommonContainer(), QStringLiteral("English")));
        // Captures the first string argument of any call whose name ends in LangText, GetLangText
        // included; the key may hold letters, digits, underscores and spaces.
        const QRegularExpression call(QStringLiteral("LangText\\(\\s*\"([A-Za-z0-9_ ]+)\""));
        // Matches quoted literals with one of these lowercase prefixes anywhere in the code, for
        // keys passed along before they reach a lookup.
        const QRegularExpression keyed(QStringLiteral("\"((?:err|sys|sql|cups|val|dmg|prv|kind|nav)_[a-z0-9_]+)\""));
        QSet<QString> ownKeys;
        // Gathers the keys of every section outside the common container; section keys are
        // compared in lowercase with a colon, as the dm:deutsch lookup below relies on.
        for (auto it = texts.cbegin(); it != texts.cend(); ++it)
            if (!it.key().startsWith(Tdm_language::CommonContainer().toLower() + QLatin1Char(':')))
                for (auto k = it.value().cbegin(); k != it.value().cend(); ++k)
                    ownKeys.insert(k.key());
        QStringList used;
        for (const char* folder : { "app", "print", "label", "platform" }) {
            QDirIterator it(QStringLiteral(TAVINDOR_SOURCE_DIR "/") + QLatin1String(folder),
                { QStringLiteral("*.cpp") }, QDir::Files, QDirIterator::Subdirectories);
            while (it.hasNext()) {
                QFile f(it.next());
                QVERIFY(f.open(QIODevice::ReadOnly));
                const QString code = QString::fromUtf8(f.readAll());
                for (auto m = call.globalMatch(code); m.hasNext();)
                    used << m.next().captured(1);
                // Keys handed on to LangText; those of a window's own container are its own.
                for (auto m = keyed.globalMatch(code); m.hasNext();) {
                    const QString key = m.next().captured(1);
                    if (!ownKeys.contains(key))
                        used << key;
                }
            }
        }
        used.removeDuplicates();
        // A floor on the count, so a regular expression that stops matching fails the test instead
        // of passing with nothing to check.
        QVERIFY(used.size() > 100);
        for (const QString& key : used) {
            // The key is the failure message, so a failing run names the text that is absent in
            // either language.
            QVERIFY2(!de.value(key).isEmpty() && !en.value(key).isEmpty(), qPrintable(key));
            // Only err_ texts must differ between the languages; other keys may be the same word
            // in both.
            if (key.startsWith(QLatin1String("err_")))
                QVERIFY2(de.value(key) != en.value(key), qPrintable(key));
        }
        // These three titles are checked in German only, by their bare keys without a prefix.
        for (const char* title : { "Error", "Confirm", "Information" })
            QVERIFY(!de.value(QLatin1String(title)).isEmpty());
        QCOMPARE(de.value(QStringLiteral("Confirm")), QString::fromUtf8("Bestätigen"));
    }

    void shippedLanguageFile()
    {
        bool ok = false;
        const Tdm_language::LanguageTexts texts
            = Tdm_language::ReadLanguageFile(QStringLiteral(TAVINDOR_SOURCE_DIR "/resources/tavindor.sib"), &ok);
        QVERIFY(ok);
        // Keys the dm section must hold in both languages, among them a dotted key, the bare
        // prefix str_ and window captions such as a_printAll.Caption.
        const QStringList required = {
            QStringLiteral("str_prg_exit"),
            QStringLiteral("str_close_modul"),
            QStringLiteral("str_save_data"),
            QStringLiteral("str_close_template"),
            QStringLiteral("str_SavePrinterSetup"),
            QStringLiteral("str_clearGridLayout"),
            QStringLiteral("str_clearLabelDesign"),
            QStringLiteral("str_Layout_saved"),
            QStringLiteral("str_saveLayoutOK"),
            QStringLiteral("str_layoutPartlyUnread"),
            QStringLiteral("str_layoutPartlyRead"),
            QStringLiteral("str_metafilesNotDrawn"),
            QStringLiteral("str_layoutMetafiles"),
            QStringLiteral("str_saveLayoutPartlyRead"),
            QStringLiteral("str_save_layout"),
            QStringLiteral("str_layoutLine"),
            QStringLiteral("str_layoutLines"),
            QStringLiteral("err_NoData2Print"),
            QStringLiteral("str_"),
            QStringLiteral("str_Field"),
            QStringLiteral("str_Middle"),
            QStringLiteral("Font"),
            QStringLiteral("str_Font.Style"),
            QStringLiteral("str_Font.Color"),
            QStringLiteral("str_Font.Size"),
            QStringLiteral("str_Angle"),
            QStringLiteral("str_BackColor"),
            QStringLiteral("str_VAlignment"),
            QStringLiteral("str_HAlignment"),
            QStringLiteral("a_printAll.Caption"),
            QStringLiteral("a_exit.Hint"),
        };
        for (const QString& language : { QStringLiteral("Deutsch"), QStringLiteral("English") }) {
            const auto dmTexts = texts.value(Tdm_language::SectionKey(QStringLiteral("dm"), language));
            for (const QString& key : required)
                QVERIFY2(!dmTexts.value(key).isEmpty(), qPrintable(language + QLatin1Char(' ') + key));
            // The field number follows the group caption directly.
            QVERIFY(dmTexts.value(QStringLiteral("str_Field")).endsWith(QLatin1Char(' ')));
        }
        // Reads the section by its lowercase key directly and checks that a German text with
        // multibyte UTF-8 characters comes through intact.
        QCOMPARE(texts.value(QStringLiteral("dm:deutsch")).value(QStringLiteral("str_Font.Size")),
            QString::fromUtf8("Schriftgr\xC3\xB6\xC3\x9F"
                              "e"));
        // Both languages name the same keys in every container.
        int containers = 0;
        for (auto it = texts.cbegin(); it != texts.cend(); ++it) {
            // Only German sections drive the loop; each needs an English twin with the same sorted
            // key list, so a key added in one language alone fails.
            if (!it.key().endsWith(QLatin1String(":deutsch")))
                continue;
            ++containers;
            QString english = it.key();
            english.replace(QLatin1String(":deutsch"), QLatin1String(":english"));
            QVERIFY2(texts.contains(english), qPrintable(english));
            QStringList de = it.value().keys(), en = texts.value(english).keys();
            de.sort();
            en.sort();
            QCOMPARE(en, de);
        }
        // Pins the number of German sections at ten, so a section added to or dropped from the
        // shipped file shows up here.
        QCOMPARE(containers, 10);
    }
};

TN_TEST(LanguageTexts);
#include "tst_LanguageTexts.moc"
