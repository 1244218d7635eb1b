#pragma once
#include <QString>
#include <QStringList>
#include <deque>
#include <functional>

// Every dialog the program opens goes through this one service. The application installs
// the widget-based one; tests install a ScriptedUi so that no test ever waits in a dialog.
class UiService {
public:
    virtual ~UiService() = default;
    // Yes/No question with a question icon; true on Yes.
    virtual bool Confirm(const QString& text) = 0;
    // Error box with one OK button.
    virtual void ShowError(const QString& text) = 0;
    // Plain notice.
    virtual void ShowMessage(const QString& text) = 0;
    // File dialogs: the chosen path, or an empty string when cancelled.
    // filter uses Qt's form: "Label data (*.tvd2);;All files (*)".
    virtual QString OpenFileName(const QString& title, const QString& dir, const QString& filter) = 0;
    virtual QString SaveFileName(const QString& title, const QString& dir, const QString& filter) = 0;

    static UiService& instance();
    // Installs a service (not owned); nullptr goes back to the widget-based one.
    static void install(UiService* service);
};

// Shorthand for UiService::instance().
inline UiService& Ui() { return UiService::instance(); }

// The widget-based service: QMessageBox and QFileDialog.
class WidgetUi : public UiService {
public:
    bool Confirm(const QString& text) override;
    void ShowError(const QString& text) override;
    void ShowMessage(const QString& text) override;
    QString OpenFileName(const QString& title, const QString& dir, const QString& filter) override;
    QString SaveFileName(const QString& title, const QString& dir, const QString& filter) override;
};

// A scripted service for tests: answers come from queues, every call is logged as
// "confirm: text", "error: text", "message: text", "open: title", "save: title".
// An unscripted question answers No / cancels, and is logged all the same.
class ScriptedUi : public UiService {
public:
    std::deque<bool> confirmAnswers;
    std::deque<QString> fileAnswers;
    QStringList log;

    bool Confirm(const QString& text) override;
    void ShowError(const QString& text) override;
    void ShowMessage(const QString& text) override;
    QString OpenFileName(const QString& title, const QString& dir, const QString& filter) override;
    QString SaveFileName(const QString& title, const QString& dir, const QString& filter) override;

    QStringList errors() const;   // texts of the error boxes shown
    QStringList confirms() const; // texts of the questions asked
};

// Installs a service for the lifetime of the guard (tests).
class ScopedUi {
public:
    explicit ScopedUi(UiService* s) { UiService::install(s); }
    ~ScopedUi() { UiService::install(nullptr); }
    ScopedUi(const ScopedUi&) = delete;
    ScopedUi& operator=(const ScopedUi&) = delete;
};
