/*
 * Loads the program's language file and applies its texts: each translation container receives the
 * section for its owner and the active language, and the captions, hints and list items of the
 * owner and its named descendants are rewritten. The module registers itself as the global
 * language module and installs a text lookup that serves the common container's texts ahead of the
 * lookup already in place, restoring that one when it is destroyed. ReadLanguageFile parses the
 * file into sections keyed by SectionKey, and LoadLanguageFile hands each container its section
 * and then calls Translate, which walks the owner's object tree. Each translated object remembers
 * its original text in a dynamic property, so a later load without a text can show that original
 * again.
 */
#include "Tdm_language.h"

#include "Tdm.h"
#include "base/LangText.h"
#include "base/Win1252.h"
#include "widgets/TsiLangLinked.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QStringDecoder>
#include <QTabWidget>
#include <QVariant>

namespace
{
Tdm_language* g_dm_language = nullptr;
// Active until SetActiveLanguage is called.
QString g_activeLanguage = QStringLiteral("Deutsch");
// The common container's texts in the active language: the texts of the lower layers.
QHash<QString, QString> g_commonTexts;
// The lookup that SetTextLookup hands back; it answers keys the common texts lack, and the
// destructor puts it back.
TextLookup g_lookupBefore;

QString decodeText(QByteArray data)
{
    // The UTF-8 byte-order mark is removed so that the first section header is recognized.
    if (data.startsWith("\xEF\xBB\xBF"))
        data.remove(0, 3);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8(data);
    // Any invalid UTF-8 sequence makes the whole file decode as Windows-1252, so a file saved in
    // that code page still loads.
    return utf8.hasError() ? Win1252::toUnicode(data) : text;
}

QString unescape(const QString& s)
{
    QString out;
    out.reserve(s.size());
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s.at(i);
        // A backslash at the very end of the text is kept as written.
        if (c != QLatin1Char('\\') || i + 1 == s.size()) {
            out += c;
            continue;
        }
        const QChar n = s.at(i + 1);
        if (n == QLatin1Char('n'))
            out += QLatin1Char('\n');
        else if (n == QLatin1Char('t'))
            out += QLatin1Char('\t');
        else if (n == QLatin1Char('s'))
            out += QLatin1Char(' ');
        else if (n == QLatin1Char('\\'))
            out += QLatin1Char('\\');
        else {
            // An unknown escape such as "\x" keeps its backslash, and the next character is
            // handled on the next pass.
            out += c;
            continue;
        }
        // Skips the escape's second character, which was already turned into its replacement.
        ++i;
    }
    return out;
}

// The translated texts of an object, by the name the language file gives them.
enum class Prop { Caption, Hint, Items };

const char* propName(Prop p)
{
    switch (p) {
    case Prop::Caption:
        return "Caption";
    case Prop::Hint:
        return "Hint";
    case Prop::Items:
        break;
    }
    return "Items";
}

QTabWidget* tabOf(QWidget* w)
{
    // A tab page's parent is the tab widget's internal stack, so the tab widget is its
    // grandparent; indexOf makes sure the widget really is one of its pages.
    QWidget* stack = w->parentWidget();
    auto* tabs = qobject_cast<QTabWidget*>(stack ? stack->parentWidget() : nullptr);
    return tabs && tabs->indexOf(w) >= 0 ? tabs : nullptr;
}

bool hasProperty(const QObject* o, const char* name)
{
    // Declared properties and dynamic properties both count, so plain objects can carry the texts
    // that writeProp sets on them.
    return o->metaObject()->indexOfProperty(name) >= 0 || o->dynamicPropertyNames().contains(name);
}

// The object's text of that kind; false when it has none.
bool readProp(QObject* o, Prop p, QString& value)
{
    auto* w = qobject_cast<QWidget*>(o);
    // The order of the casts decides which text a widget matching several cases gets: actions
    // first, then top-level windows (their title), then tab pages (their tab text), ahead of group
    // boxes, buttons, labels and menus.
    if (p == Prop::Caption) {
        if (auto* a = qobject_cast<QAction*>(o))
            value = a->text();
        else if (w && w->isWindow())
            value = w->windowTitle();
        else if (QTabWidget* tabs = w ? tabOf(w) : nullptr)
            value = tabs->tabText(tabs->indexOf(w));
        else if (auto* g = qobject_cast<QGroupBox*>(o))
            value = g->title();
        else if (auto* b = qobject_cast<QAbstractButton*>(o))
            value = b->text();
        else if (auto* l = qobject_cast<QLabel*>(o))
            value = l->text();
        else if (auto* m = qobject_cast<QMenu*>(o))
            value = m->title();
        else if (hasProperty(o, "Caption"))
            value = o->property("Caption").toString();
        else
            return false;
        return true;
    }
    if (p == Prop::Hint) {
        if (auto* a = qobject_cast<QAction*>(o))
            value = a->toolTip();
        else if (w)
            value = w->toolTip();
        else if (hasProperty(o, "Hint"))
            value = o->property("Hint").toString();
        else
            return false;
        return true;
    }
    // A combo box's items form one text with one item per line, e.g. items "A" and "B" read as
    // "A\nB".
    if (auto* c = qobject_cast<QComboBox*>(o)) {
        QStringList items;
        for (int i = 0; i < c->count(); ++i)
            items << c->itemText(i);
        value = items.join(QLatin1Char('\n'));
        return true;
    }
    if (hasProperty(o, "Items")) {
        value = o->property("Items").toStringList().join(QLatin1Char('\n'));
        return true;
    }
    return false;
}

void writeProp(QObject* o, Prop p, const QString& value)
{
    auto* w = qobject_cast<QWidget*>(o);
    if (p == Prop::Caption) {
        if (auto* a = qobject_cast<QAction*>(o))
            a->setText(value);
        else if (w && w->isWindow())
            w->setWindowTitle(value);
        else if (QTabWidget* tabs = w ? tabOf(w) : nullptr)
            tabs->setTabText(tabs->indexOf(w), value);
        else if (auto* g = qobject_cast<QGroupBox*>(o))
            g->setTitle(value);
        else if (auto* b = qobject_cast<QAbstractButton*>(o))
            b->setText(value);
        else if (auto* l = qobject_cast<QLabel*>(o))
            l->setText(value);
        else if (auto* m = qobject_cast<QMenu*>(o))
            m->setTitle(value);
        else
            o->setProperty("Caption", value);
        return;
    }
    if (p == Prop::Hint) {
        // An action's hint goes into both its tool tip and its status tip; readProp reads only the
        // tool tip.
        if (auto* a = qobject_cast<QAction*>(o)) {
            a->setToolTip(value);
            a->setStatusTip(value);
        } else if (w) {
            w->setToolTip(value);
        } else {
            o->setProperty("Hint", value);
        }
        return;
    }
    const QStringList lines = value.split(QLatin1Char('\n'));
    if (auto* c = qobject_cast<QComboBox*>(o)) {
        // The items keep their number: their index means something to the window.
        for (int i = 0; i < c->count() && i < lines.size(); ++i)
            c->setItemText(i, lines.at(i));
        return;
    }
    // Any other object gets the lines as a string list, whatever their count.
    o->setProperty("Items", lines);
}

void translateObject(QObject* o, const TsiLangLinked* container)
{
    const QString name = o->objectName();
    // Unnamed objects and Qt's internal ones (names starting "qt_") cannot have an entry, and
    // excluded names are left as they are.
    if (name.isEmpty() || name.startsWith(QLatin1String("qt_")) || container->IsExcluded(name))
        return;
    for (Prop p : { Prop::Caption, Prop::Hint, Prop::Items }) {
        QString current;
        if (!readProp(o, p, current))
            continue;
        // The text the window was built with is the key; it is kept for every later load.
        const QByteArray keyProperty = QByteArrayLiteral("tnLangKey.") + propName(p);
        QVariant key = o->property(keyProperty.constData());
        if (!key.isValid()) {
            key = current;
            o->setProperty(keyProperty.constData(), key);
        }
        // The lookup key is the object name plus the property, as in "btnOk.Caption"; an empty or
        // missing text shows the stored original again.
        const QString text = container->Text(name + QLatin1Char('.') + QLatin1String(propName(p)));
        const QString shown = text.isEmpty() ? key.toString() : text;
        // Setters run only when the shown text differs, so reloading the same file leaves the
        // objects untouched.
        if (shown != current)
            writeProp(o, p, shown);
    }
}

bool hasOwnContainer(const QObject* o)
{
    // Only direct children are checked: an object counts as having its own container when one of
    // its children is a container.
    for (const QObject* child : o->children())
        if (qobject_cast<const TsiLangLinked*>(child))
            return true;
    return false;
}

void translateChildren(QObject* o, const TsiLangLinked* container)
{
    for (QObject* child : o->children()) {
        // The container itself is skipped, and so is a child with its own container together with
        // its whole subtree, because the recursion below is never entered for it.
        if (child == container || hasOwnContainer(child))
            continue;
        translateObject(child, container);
        translateChildren(child, container);
    }
}
} // namespace

Tdm_language* dm_language()
{
    return g_dm_language;
}

Tdm_language::Tdm_language(TComponent* owner)
    : TComponent(owner)
{
    SetName(QStringLiteral("dm_language"));
    g_dm_language = this;
    // Installed before the first load, the lookup reads g_commonTexts, which stays empty until a
    // full load; for missing or empty texts it falls back to the earlier lookup.
    g_lookupBefore = SetTextLookup([](const QString& key) {
        const QString text = g_commonTexts.value(key);
        return text.isEmpty() && g_lookupBefore ? g_lookupBefore(key) : text;
    });
    DataModuleCreate();
}

Tdm_language::~Tdm_language()
{
    // Only the registered module clears the globals, so destroying another instance leaves them
    // alone.
    if (g_dm_language == this) {
        g_dm_language = nullptr;
        g_commonTexts.clear();
        SetTextLookup(std::move(g_lookupBefore));
    }
}

void Tdm_language::DataModuleCreate()
{
    LoadLanguageFile(nullptr);
}

QString Tdm_language::ActiveLanguage()
{
    return g_activeLanguage;
}

void Tdm_language::SetActiveLanguage(const QString& language)
{
    g_activeLanguage = language;
}

QString Tdm_language::SectionKey(const QString& owner, const QString& language)
{
    // Both parts are trimmed and lowercased, e.g. " dm_import " and "Deutsch" give
    // "dm_import:deutsch", which makes header matching ignore case.
    return (owner.trimmed() + QLatin1Char(':') + language.trimmed()).toLower();
}

Tdm_language::LanguageTexts Tdm_language::ReadLanguageFile(const QString& fileName, bool* ok)
{
    LanguageTexts result;
    QFile file(fileName);
    // A folder path counts as unreadable rather than as an empty file.
    const bool opened = !QFileInfo(fileName).isDir() && file.open(QIODevice::ReadOnly);
    const QByteArray data = opened ? file.readAll() : QByteArray();
    if (ok)
        *ok = opened && file.error() == QFileDevice::NoError;
    if (!opened)
        return result;

    QHash<QString, QString>* section = nullptr;
    const QStringList lines = decodeText(data).split(QLatin1Char('\n'));
    for (QString line : lines) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        const QString t = line.trimmed();
        if (t.isEmpty() || t.startsWith(QLatin1Char('#')) || t.startsWith(QLatin1Char(';')))
            continue;
        if (t.startsWith(QLatin1Char('[')) && t.endsWith(QLatin1Char(']'))) {
            const QString name = t.mid(1, t.size() - 2);
            const qsizetype colon = name.indexOf(QLatin1Char(':'));
            // A header without a colon, or with nothing before it, selects no section, so its key
            // lines are dropped until the next valid header; a repeated header returns the same
            // hash, so its keys merge and later lines overwrite earlier ones.
            section = colon > 0 ? &result[SectionKey(name.left(colon), name.mid(colon + 1))] : nullptr;
            continue;
        }
        // The '=' is searched in the untrimmed line, so the text after it keeps its blanks; only
        // the key is trimmed.
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // Key lines before any valid header are ignored.
        if (!section || eq < 0)
            continue;
        const QString key = line.left(eq).trimmed();
        if (!key.isEmpty())
            section->insert(key, unescape(line.mid(eq + 1)));
    }
    return result;
}

void Tdm_language::LoadLanguageFile(TsiLangLinked* Container)
{
    const Tdm* main = dm();
    // A missing file or a failed read returns before anything changes, so the texts already loaded
    // stay.
    if (!main || !QFileInfo(main->LangFile()).isFile())
        return;
    bool ok = false;
    const LanguageTexts texts = ReadLanguageFile(main->LangFile(), &ok);
    if (!ok)
        return;
    if (!Container)
        g_commonTexts = texts.value(SectionKey(CommonContainer(), ActiveLanguage()));
    const QList<TsiLangLinked*> containers = Container ? QList<TsiLangLinked*> { Container } : TsiLangLinked::Linked();
    for (TsiLangLinked* c : containers) {
        if (!c->Owner())
            continue;
        // A container whose section is missing for the active language gets an empty set, and
        // Translate then restores the original texts.
        c->SetTexts(texts.value(SectionKey(c->Owner()->objectName(), ActiveLanguage())));
        Translate(c);
    }
}

void Tdm_language::Translate(TsiLangLinked* container)
{
    QObject* owner = container->Owner();
    if (!owner)
        return;
    // The owner itself is translated too, so a window's title can come from "<owner
    // name>.Caption".
    translateObject(owner, container);
    translateChildren(owner, container);
}
