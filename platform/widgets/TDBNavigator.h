#pragma once
#include <QHash>
#include <QPointer>
#include <QToolBar>

class QAction;
class TDataSet;
class TDataSource;

// Buttons that move through and edit a data source's data set. Each button is an action named
// after its kind (nbFirst ...) and is enabled as the data set's state allows.
class TDBNavigator : public QToolBar
{
    Q_OBJECT
public:
    enum Button { nbFirst, nbPrior, nbNext, nbLast, nbInsert, nbDelete, nbEdit, nbPost, nbCancel, nbRefresh };
    explicit TDBNavigator(QWidget* parent = nullptr);

    TDataSource* DataSource() const { return m_source; }
    void SetDataSource(TDataSource* source);
    QAction* Action(Button b) const { return m_actions.value(b); }
    void SetVisibleButtons(const QList<Button>& buttons);
    // A question asked before deleting; empty: delete without asking.
    void SetDeleteQuestion(const QString& text) { m_deleteQuestion = text; }
    // Runs a button's operation as a click does (errors are shown).
    void Click(Button b);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void updateHints();
    void dataSetChanged();
    void updateButtons();
    TDataSet* dataSet() const;

    QPointer<TDataSource> m_source;
    QPointer<TDataSet> m_connected;
    QHash<int, QAction*> m_actions;
    QString m_deleteQuestion;
};
