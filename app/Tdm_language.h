#pragma once
#include "component/Component.h"
#include <QStringList>

#include <QHash>
#include <QString>

class TsiLangLinked;

// The language data module: loads the language file beside the program into the translation
// containers and translates their windows and data modules.
//
// The language file (the program's path with ".sib") is UTF-8 text made of these lines:
//   # comment                 lines starting with '#' or ';', and blank lines, are skipped
//   [owner:language]          opens the texts of one container in one language: owner is the
//                             object name of the window or data module that holds the
//                             container, language "Deutsch" or "English" (both compared
//                             without regard to case)
//   key=text                  a message text, looked up by its key (GetLangText of dm)
//   object.Caption=text       the caption of the owner's object of that name (the owner
//   object.Hint=text          itself included), its hint, or the lines of its list
//   object.Items=text
// The key runs to the first '=' and is trimmed; keys are compared with regard to case. The
// text is the rest of the line as written, with the escapes \n (line break), \t (tab),
// \s (blank, for blanks at either end) and \\ (backslash). A later line of the same key wins.
// A key without text, or with an empty one, shows the key itself.
class Tdm_language : public TComponent
{
    Q_OBJECT
public:
    // Loads the language file into every container that exists (DataModuleCreate).
    explicit Tdm_language(TComponent* owner = nullptr);
    ~Tdm_language() override;

    // The language shown: "Deutsch". Tests choose "English" before the file is loaded.
    static QString ActiveLanguage();
    static void SetActiveLanguage(const QString& language);
    // The section of the common container: message-box titles and buttons, and the texts of the
    // lower layers (errors), which LangText looks up while this module exists.
    static QString CommonContainer() { return QStringLiteral("Language"); }

    // Loads the file at LangFile of dm into every linked container (Container null) or into
    // Container alone, and translates their owners. Without a file nothing changes.
    void LoadLanguageFile(TsiLangLinked* Container = nullptr);

    // The texts of a language file: section key (SectionKey) to key to text. ok is false when
    // the file cannot be read.
    using LanguageTexts = QHash<QString, QHash<QString, QString>>;
    static LanguageTexts ReadLanguageFile(const QString& fileName, bool* ok = nullptr);
    static QString SectionKey(const QString& owner, const QString& language);

    // Sets the captions, hints and lists of the container's owner and of its named objects
    // from the container's texts. Each object keeps its original key, so a text that is
    // missing later shows the key again. Objects of a window or module with a container of
    // its own are left to that container.
    static void Translate(TsiLangLinked* container);

private:
    void DataModuleCreate();
};

// The language data module; nullptr while none exists.
Tdm_language* dm_language();
