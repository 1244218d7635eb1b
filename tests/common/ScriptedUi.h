#pragma once
#include "widgets/UiService.h"

#include <QStringList>
#include <deque>

// A scripted service for tests: answers come from queues, every call is logged as
// "confirm: text", "error: text", "message: text", "open: title", "save: title",
// "printer setup: printer".
// An unscripted question answers No / cancels, and is logged all the same.
class ScriptedUi : public UiService
{
public:
    std::deque<bool> confirmAnswers;
    std::deque<QString> fileAnswers;
    std::deque<QString> printerAnswers; // printer setup: the printer chosen, "" cancels
    QStringList log;

    bool Confirm(const QString& text) override;
    void ShowError(const QString& text) override;
    void ShowMessage(const QString& text) override;
    QString OpenFileName(const QString& title, const QString& dir, const QString& filter) override;
    QString SaveFileName(const QString& title, const QString& dir, const QString& filter) override;
    QString PrinterSetup(const QString& printerName) override;

    QStringList errors() const; // texts of the error boxes shown
    QStringList confirms() const; // texts of the questions asked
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
