/*
 * A toolbar of record navigation and editing buttons, one action per entry of kButtons, each
 * sending its button to Click. Like the data inspector, it follows a data source and reconnects to
 * whatever data set the source holds; that set's state, scroll and data signals run updateButtons,
 * which enables each action from the set's state, record count and current record number. Click
 * runs the matching data set operation inside Guarded and then updates the buttons. Tooltips are
 * read from the language text again on every show.
 */
#include "widgets/TDBNavigator.h"

#include "base/LangText.h"
#include "data/DataSet.h"
#include "widgets/ErrorGuard.h"
#include "widgets/UiService.h"

#include <QAction>

namespace
{
// One table row per button: its enumerator, the action's object name, the glyph shown as the
// action's text and the language key of its tooltip.
struct ButtonInfo {
    TDBNavigator::Button button;
    const char* name;
    const char* glyph;
    const char* hint;
};
const ButtonInfo kButtons[] = {
    { TDBNavigator::nbFirst, "nbFirst", "|\u25C0", "nav_first" },
    { TDBNavigator::nbPrior, "nbPrior", "\u25C0", "nav_prior" },
    { TDBNavigator::nbNext, "nbNext", "\u25B6", "nav_next" },
    { TDBNavigator::nbLast, "nbLast", "\u25B6|", "nav_last" },
    { TDBNavigator::nbInsert, "nbInsert", "+", "nav_insert" },
    { TDBNavigator::nbDelete, "nbDelete", "\u2212", "nav_delete" },
    { TDBNavigator::nbEdit, "nbEdit", "\u270E", "nav_edit" },
    { TDBNavigator::nbPost, "nbPost", "\u2714", "nav_post" },
    { TDBNavigator::nbCancel, "nbCancel", "\u2716", "nav_cancel" },
    { TDBNavigator::nbRefresh, "nbRefresh", "\u21BB", "nav_refresh" },
};
} // namespace

TDBNavigator::TDBNavigator(QWidget* parent)
    : QToolBar(parent)
{
    setMovable(false);
    setFloatable(false);
    for (const ButtonInfo& b : kButtons) {
        auto* a = new QAction(QString::fromUtf8(b.glyph), this);
        // The object name comes from the table so an action can be found by the name of its
        // button.
        a->setObjectName(QString::fromLatin1(b.name));
        const Button which = b.button;
        connect(a, &QAction::triggered, this, [this, which] { Click(which); });
        addAction(a);
        // updateButtons and updateHints look actions up by button, so each button they use needs a
        // row in kButtons.
        m_actions.insert(which, a);
    }
    updateHints();
    // With no data source yet, every action starts disabled.
    updateButtons();
}

// The hints come from the language file, which may be loaded after the navigator was made.
void TDBNavigator::updateHints()
{
    for (const ButtonInfo& b : kButtons)
        m_actions.value(b.button)->setToolTip(LangText(b.hint));
}

void TDBNavigator::showEvent(QShowEvent* event)
{
    updateHints();
    QToolBar::showEvent(event);
}

void TDBNavigator::SetVisibleButtons(const QList<Button>& buttons)
{
    // Any button absent from the list is hidden, so an empty list hides them all.
    for (auto it = m_actions.cbegin(); it != m_actions.cend(); ++it)
        it.value()->setVisible(buttons.contains(Button(it.key())));
}

TDataSet* TDBNavigator::dataSet() const
{
    return m_source ? m_source->DataSet() : nullptr;
}

void TDBNavigator::SetDataSource(TDataSource* source)
{
    if (m_source)
        disconnect(m_source, nullptr, this, nullptr);
    m_source = source;
    if (source)
        connect(source, &TDataSource::DataSetChanged, this, &TDBNavigator::dataSetChanged);
    dataSetChanged();
}

void TDBNavigator::dataSetChanged()
{
    if (m_connected)
        disconnect(m_connected, nullptr, this, nullptr);
    m_connected = dataSet();
    if (m_connected) {
        connect(m_connected, &TDataSet::StateChanged, this, &TDBNavigator::updateButtons);
        connect(m_connected, &TDataSet::Scrolled, this, &TDBNavigator::updateButtons);
        connect(m_connected, &TDataSet::DataChanged, this, &TDBNavigator::updateButtons);
    }
    updateButtons();
}

void TDBNavigator::updateButtons()
{
    TDataSet* ds = dataSet();
    const bool active = ds && ds->Active();
    const bool browse = active && ds->State() == TDataSetState::dsBrowse;
    const bool editing = active && !browse;
    // RecordCount is read only when the set is active, so an inactive set counts as empty.
    const bool any = active && ds->RecordCount() > 0;
    const int recNo = active ? ds->RecNo() : 0;
    // RecNo counts from 1: on record 1 of 5, First and Prior are off and Next and Last on; on
    // record 5 of 5 it is the other way round.
    m_actions[nbFirst]->setEnabled(browse && any && recNo > 1);
    m_actions[nbPrior]->setEnabled(browse && any && recNo > 1);
    m_actions[nbNext]->setEnabled(browse && any && recNo < ds->RecordCount());
    m_actions[nbLast]->setEnabled(browse && any && recNo < ds->RecordCount());
    m_actions[nbInsert]->setEnabled(active);
    // While editing, Delete stays on even in an empty set, so a record being inserted can be
    // discarded.
    m_actions[nbDelete]->setEnabled(active && (any || editing));
    m_actions[nbEdit]->setEnabled(browse && any);
    m_actions[nbPost]->setEnabled(editing);
    m_actions[nbCancel]->setEnabled(editing);
    // Refresh is offered only in browse mode, where no edit or insert is pending.
    m_actions[nbRefresh]->setEnabled(browse);
}

void TDBNavigator::Click(Button b)
{
    Guarded([&] {
        TDataSet* ds = dataSet();
        if (!ds || !ds->Active())
            return;
        switch (b) {
        case nbFirst:
            ds->First();
            break;
        case nbPrior:
            ds->Prior();
            break;
        case nbNext:
            ds->Next();
            break;
        case nbLast:
            ds->Last();
            break;
        case nbInsert:
            ds->Insert();
            break;
        case nbDelete:
            // No question is asked for a record still being inserted or when no question text is
            // set; a declined question returns before Delete.
            if (ds->State() != TDataSetState::dsInsert && !m_deleteQuestion.isEmpty()
                && !Ui().Confirm(m_deleteQuestion))
                return;
            ds->Delete();
            break;
        case nbEdit:
            ds->Edit();
            break;
        case nbPost:
            ds->Post();
            break;
        case nbCancel:
            ds->Cancel();
            break;
        case nbRefresh:
            // Reopening re-reads the records; the data set stays on its first record.
            ds->Close();
            ds->Open();
            break;
        }
    });
    // Runs after every click, including when the set was inactive or a delete was declined.
    updateButtons();
}
