#pragma once
#include "widgets/UiService.h"

#include "graphics/TFont.h"

#include <QStringList>
#include <deque>
#include <optional>

// A scripted service for tests: answers come from queues, every call is logged as
// "confirm: text", "error: text", "message: text", "open: title", "save: title",
// "color: <start value>" (the 0x00BBGGRR value in hex, 6 digits), "font: <name>,<size>,<colour>",
// "printer setup: printer", "ask: text" (Yes/No/Cancel).
// An unscripted question answers No / cancels, and is logged all the same. The default
// button of each Yes/No question is kept in confirmDefaults.
class ScriptedUi : public UiService
{
public:
    // What the font dialog confirms; an empty optional cancels it.
    struct FontAnswer {
        QString name;
        int size = 8;
        TFontStyles style;
        TColor color = clBlack;
    };
    std::deque<bool> confirmAnswers;
    std::deque<Answer> askAnswers; // Yes/No/Cancel; unscripted: Cancel
    std::deque<QString> fileAnswers;
    std::deque<std::optional<TColor>> colorAnswers; // nullopt cancels
    std::deque<std::optional<FontAnswer>> fontAnswers; // nullopt cancels
    std::deque<QString> printerAnswers; // printer setup: the printer chosen, "" cancels
    QStringList log;
    QList<Answer> confirmDefaults; // per question asked, in order
    TFont fontStart; // what the font dialog last started on
    QStringList fileFilters; // per file dialog asked, in order

    bool Confirm(const QString& text, Answer defaultAnswer = No) override;
    Answer AskYesNoCancel(const QString& text) override;
    void ShowError(const QString& text) override;
    void ShowMessage(const QString& text) override;
    QString OpenFileName(const QString& title, const QString& dir, const QString& filter) override;
    QString SaveFileName(const QString& title, const QString& dir, const QString& filter) override;
    bool ChooseColor(TColor& color) override;
    bool ChooseFont(TFont& font) override;
    QString PrinterSetup(const QString& printerName) override;

    QStringList errors() const; // texts of the error boxes shown
    QStringList confirms() const; // texts of the questions asked
    QStringList asks() const; // texts of the Yes/No/Cancel questions asked
};

// Installs a service for the lifetime of the guard (tests).
class ScopedUi
{
public:
    explicit ScopedUi(UiService* s) { UiService::install(s); }
    ~ScopedUi() { UiService::install(nullptr); }
    ScopedUi(const ScopedUi&) = delete;
    ScopedUi& operator=(const ScopedUi&) = delete;
};
