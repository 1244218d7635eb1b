#pragma once
#include <QDialog>
#include <memory>

class QCloseEvent;
class QToolButton;
class TsiLangLinked;
namespace Forms
{
class Ui_Tf_org;
}

// The base of the modal module windows: a toolbar with the close button (dm's action
// a_close), the question "str_close_modul" before every close, and the translation container.
// A derived window builds its own form into ClientArea().
class Tf_org : public QDialog
{
    Q_OBJECT
public:
    // name: the window's object name, which also names its section of the language file.
    explicit Tf_org(QWidget* parent = nullptr, const QString& name = QStringLiteral("f_org"));
    ~Tf_org() override;

    QWidget* ClientArea() const;
    QToolButton* bb_close() const { return m_bb_close; }
    TsiLangLinked* siLangLinked1() const { return m_siLangLinked1; }

    // CanClose := Yes to "str_close_modul".
    void FormCloseQuery(QObject* Sender, bool& CanClose);

    // Escape and the dialog's own rejections close through the question as well.
    void reject() override;

protected:
    // Runs after the close was agreed to, before the window hides; an error it throws is shown
    // and keeps the window open.
    virtual void FormClose() { }
    void closeEvent(QCloseEvent* event) override;
    // Loads the window's texts when a language module exists.
    void LoadTexts();

private:
    std::unique_ptr<Forms::Ui_Tf_org> ui;
    QToolButton* m_bb_close = nullptr;
    TsiLangLinked* m_siLangLinked1 = nullptr;
};
