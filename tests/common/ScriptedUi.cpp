/*
 * Stands in for the user in tests: each dialog call appends a prefixed line ("confirm: ", "ask: ",
 * "error: " and so on) to log and takes the next answer from its scripted queue, oldest first. An
 * empty queue gives the refusing result: false, Cancel or an empty string. errors, confirms and
 * asks read the log back by prefix, so tests can check what was shown and in which order.
 */
#include "ScriptedUi.h"

bool ScriptedUi::Confirm(const QString& text, Answer defaultAnswer)
{
    log << QStringLiteral("confirm: ") + text;
    // The offered default is recorded for tests to inspect but never decides the answer.
    confirmDefaults << defaultAnswer;
    if (confirmAnswers.empty())
        return false;
    const bool a = confirmAnswers.front();
    confirmAnswers.pop_front();
    return a;
}

UiService::Answer ScriptedUi::AskYesNoCancel(const QString& text)
{
    log << QStringLiteral("ask: ") + text;
    if (askAnswers.empty())
        return Cancel;
    const Answer a = askAnswers.front();
    askAnswers.pop_front();
    return a;
}

void ScriptedUi::ShowError(const QString& text)
{
    log << QStringLiteral("error: ") + text;
}

void ScriptedUi::ShowMessage(const QString& text)
{
    log << QStringLiteral("message: ") + text;
}

// Open and save share fileAnswers, so answers are consumed in call order across both kinds of
// dialog; each call's filter is recorded.
QString ScriptedUi::OpenFileName(const QString& t, const QString&, const QString& filter)
{
    log << QStringLiteral("open: ") + t;
    fileFilters << filter;
    if (fileAnswers.empty())
        return {};
    QString a = fileAnswers.front();
    fileAnswers.pop_front();
    return a;
}

QString ScriptedUi::SaveFileName(const QString& t, const QString&, const QString& filter)
{
    log << QStringLiteral("save: ") + t;
    fileFilters << filter;
    if (fileAnswers.empty())
        return {};
    QString a = fileAnswers.front();
    fileAnswers.pop_front();
    return a;
}

// The colour's 32-bit value in lowercase hex, padded to at least six digits: 255 gives "0000ff".
static QString hex6(TColor c)
{
    return QStringLiteral("%1").arg(uint(int32_t(c)) & 0xFFFFFFFFu, 6, 16, QLatin1Char('0'));
}

bool ScriptedUi::ChooseColor(TColor& color)
{
    log << QStringLiteral("color: ") + hex6(color);
    if (colorAnswers.empty())
        return false;
    // A std::nullopt entry scripts a cancelled dialog and leaves color unchanged.
    const std::optional<TColor> a = colorAnswers.front();
    colorAnswers.pop_front();
    if (!a)
        return false;
    color = *a;
    return true;
}

bool ScriptedUi::ChooseFont(TFont& font)
{
    log << QStringLiteral("font: %1,%2,%3").arg(font.Name(), QString::number(font.Size()), hex6(font.Color()));
    // fontStart is given the font as the dialog opened with it, before any answer changes it.
    fontStart.Assign(font);
    if (fontAnswers.empty())
        return false;
    const std::optional<FontAnswer> a = fontAnswers.front();
    fontAnswers.pop_front();
    if (!a)
        return false;
    font.SetName(a->name);
    font.SetSize(a->size);
    font.SetStyle(a->style);
    font.SetColor(a->color);
    return true;
}

QString ScriptedUi::PrinterSetup(const QString& printerName)
{
    log << QStringLiteral("printer setup: ") + printerName;
    if (printerAnswers.empty())
        return {};
    QString a = printerAnswers.front();
    printerAnswers.pop_front();
    return a;
}

static QStringList withPrefix(const QStringList& log, const QString& prefix)
{
    // Keeps matching lines without their prefix: "error: disk full" becomes "disk full".
    QStringList out;
    for (const QString& l : log)
        if (l.startsWith(prefix))
            out << l.mid(prefix.size());
    return out;
}

QStringList ScriptedUi::errors() const
{
    return withPrefix(log, QStringLiteral("error: "));
}
QStringList ScriptedUi::confirms() const
{
    return withPrefix(log, QStringLiteral("confirm: "));
}

QStringList ScriptedUi::asks() const
{
    return withPrefix(log, QStringLiteral("ask: "));
}
