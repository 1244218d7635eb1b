/*
 * Implements the base of the modal module windows: it builds the shared form, adds dm's close
 * action to the toolbar when a data module exists, and creates the translation container. Every
 * close passes closeEvent, which first asks FormCloseQuery and then runs the derived window's
 * FormClose. A refusal, or a throw from either step, keeps the window open; only after both
 * succeed does the dialog end with Rejected.
 */
#include "windows/Tf_org.h"

#include "SystemHelpers.h"
#include "Tdm.h"
#include "Tdm_language.h"
#include "ui_Tf_org.h"
#include "widgets/ErrorGuard.h"
#include "widgets/TsiLangLinked.h"

#include <QCloseEvent>
#include <QToolButton>

Tf_org::Tf_org(QWidget* parent, const QString& name)
    : QDialog(parent)
    , ui(std::make_unique<Forms::Ui_Tf_org>())
{
    ui->setupUi(this);
    setObjectName(name);
    if (Tdm* module = dm()) {
        ui->Toolbar->addAction(module->a_close());
        // The toolbar's button for the action; without a data module nothing was added and the
        // pointer stays null, hence the check below.
        m_bb_close = qobject_cast<QToolButton*>(ui->Toolbar->widgetForAction(module->a_close()));
    }
    if (m_bb_close)
        m_bb_close->setObjectName(QStringLiteral("bb_close"));
    m_siLangLinked1 = new TsiLangLinked(this);
    m_siLangLinked1->setObjectName(QStringLiteral("siLangLinked1"));
}

Tf_org::~Tf_org() = default;

QWidget* Tf_org::ClientArea() const
{
    return ui->ClientArea;
}

void Tf_org::LoadTexts()
{
    if (Tdm* module = dm())
        module->LoadLanguageFile(m_siLangLinked1);
}

void Tf_org::FormCloseQuery(QObject*, bool& CanClose)
{
    CanClose = Confirm(dm() ? dm()->GetLangText(QStringLiteral("str_close_modul")) : QStringLiteral("str_close_modul"));
}

void Tf_org::reject()
{
    // Going through close() runs closeEvent, so Escape also asks the question.
    close();
}

void Tf_org::closeEvent(QCloseEvent* event)
{
    bool canClose = false;
    // Guarded gives false when the question threw, which counts as a refusal.
    if (!Guarded([&] { FormCloseQuery(this, canClose); }) || !canClose) {
        event->ignore();
        return;
    }
    // A closing step that fails keeps the window open, so nothing the user did is lost.
    if (!Guarded([&] { FormClose(); })) {
        event->ignore();
        return;
    }
    event->accept();
    // Ends the modal loop only after the close was accepted.
    done(QDialog::Rejected);
}
