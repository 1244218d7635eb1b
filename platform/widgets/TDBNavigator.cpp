#include "widgets/TDBNavigator.h"

#include "data/DataSet.h"
#include "widgets/ErrorGuard.h"
#include "widgets/UiService.h"

#include <QAction>

namespace
{
struct ButtonInfo {
    TDBNavigator::Button button;
    const char* name;
    const char* glyph;
    const char* hint;
};
const ButtonInfo kButtons[] = {
    { TDBNavigator::nbFirst, "nbFirst", "|\u25C0", "First record" },
    { TDBNavigator::nbPrior, "nbPrior", "\u25C0", "Prior record" },
    { TDBNavigator::nbNext, "nbNext", "\u25B6", "Next record" },
    { TDBNavigator::nbLast, "nbLast", "\u25B6|", "Last record" },
    { TDBNavigator::nbInsert, "nbInsert", "+", "Insert record" },
    { TDBNavigator::nbDelete, "nbDelete", "\u2212", "Delete record" },
    { TDBNavigator::nbEdit, "nbEdit", "\u270E", "Edit record" },
    { TDBNavigator::nbPost, "nbPost", "\u2714", "Post edit" },
    { TDBNavigator::nbCancel, "nbCancel", "\u2716", "Cancel edit" },
    { TDBNavigator::nbRefresh, "nbRefresh", "\u21BB", "Refresh data" },
};
} // namespace

TDBNavigator::TDBNavigator(QWidget* parent)
    : QToolBar(parent)
{
    setMovable(false);
    setFloatable(false);
    for (const ButtonInfo& b : kButtons) {
        auto* a = new QAction(QString::fromUtf8(b.glyph), this);
        a->setObjectName(QString::fromLatin1(b.name));
        a->setToolTip(QString::fromLatin1(b.hint));
        const Button which = b.button;
        connect(a, &QAction::triggered, this, [this, which] { Click(which); });
        addAction(a);
        m_actions.insert(which, a);
    }
    updateButtons();
}

void TDBNavigator::SetVisibleButtons(const QList<Button>& buttons)
{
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
    const bool any = active && ds->RecordCount() > 0;
    const int recNo = active ? ds->RecNo() : 0;
    m_actions[nbFirst]->setEnabled(browse && any && recNo > 1);
    m_actions[nbPrior]->setEnabled(browse && any && recNo > 1);
    m_actions[nbNext]->setEnabled(browse && any && recNo < ds->RecordCount());
    m_actions[nbLast]->setEnabled(browse && any && recNo < ds->RecordCount());
    m_actions[nbInsert]->setEnabled(active);
    m_actions[nbDelete]->setEnabled(active && (any || editing));
    m_actions[nbEdit]->setEnabled(browse && any);
    m_actions[nbPost]->setEnabled(editing);
    m_actions[nbCancel]->setEnabled(editing);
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
    updateButtons();
}
