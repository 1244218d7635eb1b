#pragma once
#include <QIdentityProxyModel>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVector>

#include "data/TdxMemData.h"

class MemDataModel;

// The label records as the main window's grid shows them: every record of the in-memory
// dataset with the row colours of the records, and one more row at the end where typing
// starts a new record.
class TfmainGridModel : public QIdentityProxyModel
{
    Q_OBJECT
public:
    explicit TfmainGridModel(TdxMemData* dataSet, QObject* parent = nullptr);

    TdxMemData* DataSet() const { return m_dataSet; }
    // The row of the new record (the last); -1 while the records are closed.
    int NewRecordRow() const;
    bool IsNewRecordRow(int row) const { return row >= 0 && row == NewRecordRow(); }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex sibling(int row, int column, const QModelIndex& idx) const override;
    QModelIndex mapToSource(const QModelIndex& proxyIndex) const override;
    // Every cell edits itself (the new-record row has no source cell to ask).
    QModelIndex buddy(const QModelIndex& index) const override { return index; }
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // A value typed into the new-record row appends a record with it and posts it.
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

Q_SIGNALS:
    // A record was made from the new-record row; row and column of the value typed.
    void NewRecordPosted(int row, int column);

private:
    QPointer<TdxMemData> m_dataSet;
    MemDataModel* m_source;
};

// The cell editors of the grid: text fields complete from their field's completion list and add
// what is typed to it; Enter moves on to the next cell as Tab does.
class TfmainGridDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    // A value the field cannot hold is not given to the records: the error is shown and the
    // editor keeps what was typed (HeldEditor).
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    // The editor holding a value its field refused; such an editor closes only by Escape.
    static bool IsHeld(const QWidget* editor);
    // Puts the cursor on the character the field refused and selects it (all of the text
    // when the whole value was refused), so that the user corrects just that.
    static void ShowRefused(QWidget* editor);
    // One line of plain text on the cell's colour: the generic painting lays every cell out as
    // a text document, which makes scrolling through many records slow.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

protected:
    bool eventFilter(QObject* object, QEvent* event) override;

private:
    bool accepts(QWidget* editor, const QModelIndex& index) const;
    // The error box about a refused value is up: the focus it takes commits nothing.
    mutable bool m_reporting = false;
};

// The record grid of the main window. Its columns are data fields named in order; the view
// shows those and hides every other field. Rows are selected whole, several at a time; Tab
// and Enter go to the next cell and cycle through all of them, the new-record row included.
// The grid's current row is the dataset's current record and follows it.
class TfmainGrid : public QTableView
{
    Q_OBJECT
public:
    struct Column {
        QString Field;
        int Width = 0; // pixels; 0: a share of the grid's width
        bool Hidden = false;
    };

    explicit TfmainGrid(QWidget* parent = nullptr);
    ~TfmainGrid() override;

    void SetDataSet(TdxMemData* dataSet);
    TdxMemData* DataSet() const;
    TfmainGridModel* GridModel() const { return m_model; }

    // --- columns (the view's items), in the order shown
    void ClearColumns();
    // Adds a column for the field at the end; nothing when there is one for it already.
    void AddColumn(const QString& field, const QString& caption = QString());
    int ColumnCount() const { return int(m_columns.size()); }
    const QVector<Column>& Columns() const;
    // The columns in the order shown, with their widths and whether they are hidden.
    QStringList ColumnFields() const;
    // The model column of a field; -1 when the records have none.
    int ModelColumn(const QString& field) const;
    void SetColumnHidden(const QString& field, bool hidden);
    void MoveColumn(int from, int to);
    void SetColumnWidth(const QString& field, int width);

    // The layout as a small JSON text of our own: the view name, the columns in the order
    // shown with their widths and whether they are hidden.
    QByteArray StoreLayout() const;
    // Applies a stored layout to the columns there are; false (and nothing changed) when the
    // text cannot be read or is longer than kMaxLayoutBytes.
    bool RestoreLayout(const QByteArray& layout);
    // A layout takes some 50 bytes a column: one beyond this is not read at all.
    static constexpr qsizetype kMaxLayoutBytes = 1024 * 1024;

    // The record rows selected, in the order they were selected, without the new-record row.
    QList<int> SelectedRecordRows() const;
    // Makes row the current one (selected alone) in the given column.
    void FocusCell(int row, int column);
    // Every record's row, not the new-record row.
    void SelectAllRecords();
    // The first column shown, as a model column; -1 when none.
    int FirstShownColumn() const;
    // A cell's editor is open.
    bool IsEditing() const { return state() == EditingState; }
    // Ends an edit in a cell, keeping what was typed; false when the field refused the value
    // (the error was shown and the cell stays open with it).
    bool CommitEdit();
    // The open cell holds a value its field refused.
    bool HoldsRefusedValue() const;
    // Holds back following the dataset's current record (while rows are copied one by one).
    void SetFollowDataSet(bool follow) { m_follow = follow; }
    // Ctrl+Tab and Ctrl+Shift+Tab: the keys that move the focus out of the grid.
    static bool IsLeaveKey(const QKeyEvent* event);
    // To the next (or previous) widget of the window's focus chain.
    void LeaveByKeyboard(bool forward);

protected:
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

private:
    void applyColumns();
    void captureColumns();
    // Widths to fill the grid; keep: the model column the user just sized (-1: none).
    void fitColumns(int keep = -1);
    void dataSetScrolled();
    void newRecordPosted(int row, int column);
    void headerMenu(const QPoint& pos);
    QList<int> shownColumns() const;
    // The column of that field (without regard to case); nullptr when the grid has none.
    Column* column(const QString& field);
    QModelIndex nextCell(const QModelIndex& from, bool forward) const;

    TfmainGridModel* m_model = nullptr;
    TfmainGridDelegate* m_delegate = nullptr;
    QVector<Column> m_columns;
    bool m_applying = false;
    bool m_follow = true;
    bool m_headerPressed = false;
    int m_userSized = -1;
    // Where Tab goes on from after a record was made from the new-record row.
    QPersistentModelIndex m_redirect;
};
