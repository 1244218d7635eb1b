/*
 * Shows a TdxMemData dataset as a table whose proxy model adds one blank new-record row after the
 * last record, and turns what is typed there into an appended record. The delegate edits string
 * fields with a line edit and completer, checks each value with the dataset before writing it, and
 * keeps a refused value in its editor until it is corrected or Escape takes it back. The view
 * keeps its own list of columns (field, width, hidden) and applies it to the header, fits widths
 * to the viewport, stores and restores that list as JSON, and keeps the current row and the
 * dataset's record number in step. A new record's position goes from the model's NewRecordPosted
 * signal into m_redirect, which moveCursor and CommitEdit use to continue from that record.
 */
#include "windows/TfmainGrid.h"

#include "TAutoCompleteItem.h"
#include "Tdm.h"
#include "base/Win1252.h"
#include "data/TdxMemData.h"
#include "widgets/ErrorGuard.h"
#include "widgets/MemDataModel.h"

#include <QApplication>
#include <QCompleter>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMetaProperty>
#include <QPainter>
#include <QScopedValueRollback>
#include <QSet>
#include <QTimer>

namespace
{
// Written into every stored layout; RestoreLayout refuses a layout whose "view" value differs.
const QString kViewName = QStringLiteral("G_MAIN");
// On a cell editor whose value the field refused: where the refused character is (-1: the
// whole value).
const char* const kRefusedAt = "tnRefusedAt";
// Upper bound for a width given to SetColumnWidth (clamped) and for a width read from a stored
// layout (refused beyond it).
constexpr int kMaxColumnWidth = 10000;

// Reads the packed colour with red in the lowest byte, green in the next and blue in the third;
// the top byte is ignored. For example 0x00FF8040 gives red 0x40, green 0x80, blue 0xFF.
QColor RowColor(const TcxStyle& style)
{
    const quint32 c = quint32(style.Color);
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}
} // namespace

// --- the model

TfmainGridModel::TfmainGridModel(TdxMemData* dataSet, QObject* parent)
    : QIdentityProxyModel(parent)
    , m_dataSet(dataSet)
    , m_source(new MemDataModel(dataSet, this))
{
    // The source model supplies every row and column; this proxy only adds the new-record row
    // after them.
    setSourceModel(m_source);
}

// With 3 records the new-record row is 3 and rowCount returns 4; without columns there is no such
// row and -1 is returned.
int TfmainGridModel::NewRecordRow() const
{
    // Only open records (which have columns) get a row for a new one.
    return m_source->columnCount() > 0 ? m_source->rowCount() : -1;
}

int TfmainGridModel::rowCount(const QModelIndex& parent) const
{
    // A flat table: no item has children.
    if (parent.isValid())
        return 0;
    return m_source->rowCount() + (NewRecordRow() >= 0 ? 1 : 0);
}

QModelIndex TfmainGridModel::index(int row, int column, const QModelIndex& parent) const
{
    // The source has no row at this index, so the base class would return an invalid index; the
    // index is made here instead. Columns out of range still fall to the base and come back
    // invalid.
    if (!parent.isValid() && IsNewRecordRow(row) && column >= 0 && column < columnCount())
        return createIndex(row, column);
    return QIdentityProxyModel::index(row, column, parent);
}

QModelIndex TfmainGridModel::sibling(int row, int column, const QModelIndex& idx) const
{
    // Routed through index so siblings on the new-record row are made the same way as the row
    // itself.
    return idx.isValid() ? index(row, column) : QModelIndex();
}

QModelIndex TfmainGridModel::mapToSource(const QModelIndex& proxyIndex) const
{
    // The new-record row has no source row; returning invalid keeps base-class calls from reaching
    // the source with a row past its end.
    if (proxyIndex.isValid() && IsNewRecordRow(proxyIndex.row()))
        return QModelIndex();
    return QIdentityProxyModel::mapToSource(proxyIndex);
}

QVariant TfmainGridModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return QVariant();
    if (role == Qt::BackgroundRole) {
        // No background for the new-record row, so paint leaves it unfilled.
        if (IsNewRecordRow(index.row()))
            return QVariant();
        // Rows 1, 3, 5 ... as the user counts them take the first style.
        return RowColor(index.row() % 2 == 0 ? Tdm::cxRow1 : Tdm::cxRow2);
    }
    // Every other role is empty on the new-record row, so its cells show blank.
    if (IsNewRecordRow(index.row()))
        return QVariant();
    return QIdentityProxyModel::data(index, role);
}

QVariant TfmainGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // The new-record row is marked "*" in the vertical header; it has no other header data.
    if (orientation == Qt::Vertical && IsNewRecordRow(section)) {
        if (role == Qt::DisplayRole)
            return QStringLiteral("*");
        return QVariant();
    }
    // Column titles and record row headers come straight from the source model.
    return m_source->headerData(section, orientation, role);
}

Qt::ItemFlags TfmainGridModel::flags(const QModelIndex& index) const
{
    // The new-record row takes the source flags of row 0 in the same column and is always
    // editable, enabled and selectable.
    if (index.isValid() && IsNewRecordRow(index.row()))
        return m_source->flags(m_source->index(0, index.column())) | Qt::ItemIsEditable | Qt::ItemIsEnabled
            | Qt::ItemIsSelectable;
    return QIdentityProxyModel::flags(index);
}

bool TfmainGridModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    // Edits on record rows go through the proxy to the source model.
    if (!index.isValid() || !IsNewRecordRow(index.row()))
        return QIdentityProxyModel::setData(index, value, role);
    TdxMemData* ds = m_dataSet;
    // An empty cell makes no record.
    if (!ds || role != Qt::EditRole || !value.isValid() || value.toString().isEmpty() || index.column() < 1)
        return false;
    // Column 0 also never makes a record; row receives the new record's 0-based position if
    // everything succeeds.
    int row = -1;
    // done is Guarded's result; the signal below is emitted only when it is true and a row was
    // set.
    const bool done = Guarded([&] {
        // An edit pending on another record is posted first, so Append starts from browse state.
        if (ds->State() != TDataSetState::dsBrowse)
            ds->Post();
        ds->Append();
        // If setting the value or posting fails, the appended record is cancelled so no empty
        // record stays behind, and the exception is passed on to Guarded.
        try {
            ds->SetFieldValue(index.column(), value);
            ds->Post();
        } catch (...) {
            ds->Cancel();
            throw;
        }
        // RecNo is 1-based: a record appended as the 4th gives RecNo 4 and row 3, the index the
        // new-record row had; the new-record row itself moves to 4.
        row = ds->RecNo() - 1;
    });
    // The view uses this to continue Tab and Enter from the record just made.
    if (done && row >= 0)
        Q_EMIT NewRecordPosted(row, index.column());
    return done;
}

// --- the cell editors

QWidget* TfmainGridDelegate::createEditor(
    QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const auto* model = qobject_cast<const TfmainGridModel*>(index.model());
    TdxMemData* ds = model ? model->DataSet() : nullptr;
    // A line edit is made only for string fields of an open dataset in columns 1 to FieldCount-1;
    // every other cell gets the default editor.
    if (ds && ds->Active() && index.column() > 0 && index.column() < ds->FieldCount()
        && ds->FieldDef(index.column()).DataType == ftString) {
        auto* editor = new QLineEdit(parent);
        editor->setFrame(false);
        // The field size limits the text length; a size of 0 or less leaves it unlimited.
        if (const int size = ds->FieldSize(index.column()); size > 0)
            editor->setMaxLength(size);
        if (Tdm* module = dm()) {
            // The completion list is tiAutoEdit's model for this field's name, matched without
            // regard to case in a popup.
            auto* completer = new QCompleter(module->tiAutoEdit()->Model(ds->FieldName(index.column())), editor);
            completer->setCaseSensitivity(Qt::CaseInsensitive);
            completer->setCompletionMode(QCompleter::PopupCompletion);
            editor->setCompleter(completer);
            // Tab and Enter in the open list move on as in the cell; the list would keep them.
            QAbstractItemView* popup = completer->popup();
            // The popup carries a pointer to its cell editor so eventFilter can find the cell when
            // a key reaches the popup.
            popup->setProperty("tnCellEditor", QVariant::fromValue<QObject*>(editor));
            popup->installEventFilter(const_cast<TfmainGridDelegate*>(this));
        }
        return editor;
    }
    return QStyledItemDelegate::createEditor(parent, option, index);
}

// True when there is nothing to check against (no or closed dataset, column outside 1 to
// FieldCount-1, editor without a user property); otherwise CheckFieldValue decides, and a throw
// marks the editor as refused, shows the error and gives false.
bool TfmainGridDelegate::accepts(QWidget* editor, const QModelIndex& index) const
{
    const auto* model = qobject_cast<const TfmainGridModel*>(index.model());
    TdxMemData* ds = model ? model->DataSet() : nullptr;
    const QByteArray property = editor->metaObject()->userProperty().name();
    if (!ds || !ds->Active() || index.column() <= 0 || index.column() >= ds->FieldCount() || property.isEmpty())
        return true;
    const QVariant value = editor->property(property.constData());
    try {
        ds->CheckFieldValue(index.column(), value);
        return true;
    } catch (...) {
        // For text in a string field the refused position is the first character Win1252 cannot
        // map; otherwise -1, and ShowRefused then selects the whole text.
        const qsizetype at = value.typeId() == QMetaType::QString && ds->FieldDef(index.column()).DataType == ftString
            ? Win1252::firstUnmappable(value.toString())
            : -1;
        editor->setProperty(kRefusedAt, int(at));
        // While the error is shown m_reporting is set, so a setModelData reached during
        // ShowCurrentError returns at once instead of checking again; the rollback clears it on
        // return or throw.
        const QScopedValueRollback<bool> reporting(m_reporting, true);
        ShowCurrentError();
    }
    return false;
}

void TfmainGridDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    if (m_reporting)
        return;
    // The refused marker is cleared before each check, so a value that now passes releases the
    // editor; IsHeld depends on this property.
    editor->setProperty(kRefusedAt, QVariant());
    if (!accepts(editor, index))
        return;
    QStyledItemDelegate::setModelData(editor, model, index);
    // After a successful write, non-empty text from an editor with a completer is passed to
    // tiAutoEditPropertiesNewLookupDisplayText.
    auto* line = qobject_cast<QLineEdit*>(editor);
    if (line && line->completer() && !line->text().isEmpty())
        if (Tdm* module = dm())
            module->tiAutoEditPropertiesNewLookupDisplayText(line, line->text());
}

bool TfmainGridDelegate::IsHeld(const QWidget* editor)
{
    // kRefusedAt is set only by accepts on a refusal and cleared at the start of each
    // setModelData.
    return editor && editor->property(kRefusedAt).isValid();
}

void TfmainGridDelegate::ShowRefused(QWidget* editor)
{
    if (!IsHeld(editor))
        return;
    editor->setFocus();
    auto* line = qobject_cast<QLineEdit*>(editor);
    if (!line)
        return;
    const int at = editor->property(kRefusedAt).toInt();
    const QString text = line->text();
    // A position of -1 or past the end of the current text selects all of it.
    if (at < 0 || at >= text.size()) {
        line->selectAll();
        return;
    }
    // A surrogate pair is selected whole: for "ab" followed by one emoji and at 2, length is 2,
    // the cursor goes to 4 and then back over indexes 2 and 3.
    const int length = text.at(at).isHighSurrogate() && at + 1 < text.size() ? 2 : 1;
    line->setCursorPosition(at + length);
    line->cursorBackward(true, length);
}

void TfmainGridDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // Disabled and inactive windows draw with their own palette group.
    const QPalette::ColorGroup group = !(option.state & QStyle::State_Enabled) ? QPalette::Disabled
        : (option.state & QStyle::State_Active)                                ? QPalette::Active
                                                                               : QPalette::Inactive;
    const bool selected = option.state & QStyle::State_Selected;
    const QRect cell = option.rect;
    if (selected) {
        // Selected cells get the highlight; other cells use the model's background, which the
        // new-record row does not have.
        painter->fillRect(cell, option.palette.brush(group, QPalette::Highlight));
    } else {
        const QVariant background = index.data(Qt::BackgroundRole);
        if (background.isValid())
            painter->fillRect(cell, background.value<QColor>());
    }
    const QString text = index.data(Qt::DisplayRole).toString();
    if (!text.isEmpty()) {
        constexpr int margin = 3;
        const QRect room = cell.adjusted(margin, 0, -margin, 0);
        const QFontMetrics& metrics = option.fontMetrics;
        // Line breaks show as blanks, as in a one-line cell editor.
        QString line = text;
        line.replace(QLatin1Char('\n'), QLatin1Char(' ')).replace(QLatin1Char('\r'), QLatin1Char(' '));
        // Text wider than the cell less a 3-pixel margin on each side is cut with an ellipsis at
        // the right.
        if (metrics.horizontalAdvance(line) > room.width())
            line = metrics.elidedText(line, Qt::ElideRight, room.width());
        painter->save();
        painter->setFont(option.font);
        painter->setPen(option.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text));
        painter->setClipRect(room);
        // Centres one line vertically: with room height 24, font height 16 and ascent 12 the
        // baseline is top + 4 + 12 = top + 16.
        const int baseline = room.top() + (room.height() - metrics.height()) / 2 + metrics.ascent();
        painter->drawText(QPoint(room.left(), baseline), line);
        painter->restore();
    }
    if (option.state & QStyle::State_HasFocus) {
        // The focus frame covers the whole cell; State_KeyboardFocusChange is added so styles that
        // draw the frame only after keyboard focus changes draw it here too.
        QStyleOptionFocusRect focus;
        focus.QStyleOption::operator=(option);
        focus.rect = cell;
        focus.state |= QStyle::State_KeyboardFocusChange;
        focus.backgroundColor = option.palette.color(group, selected ? QPalette::Highlight : QPalette::Base);
        const QWidget* widget = option.widget;
        QStyle* style = widget ? widget->style() : QApplication::style();
        style->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter, widget);
    }
}

bool TfmainGridDelegate::eventFilter(QObject* object, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Ctrl+Tab leaves the grid, also from an open cell (Tab alone moves between cells).
        auto* grid = qobject_cast<TfmainGrid*>(parent());
        if (grid && TfmainGrid::IsLeaveKey(static_cast<QKeyEvent*>(event))) {
            if (auto* editor = qobject_cast<QLineEdit*>(object)) {
                // The open cell commits and closes before leaving; if its value was refused it
                // stays held and the key is swallowed, so the focus stays in the grid.
                Q_EMIT commitData(editor);
                Q_EMIT closeEditor(editor, QAbstractItemDelegate::NoHint);
                if (IsHeld(editor))
                    return true;
            }
            // Forward for Ctrl+Tab without Shift; Ctrl+Shift+Tab and Ctrl+Backtab go back.
            grid->LeaveByKeyboard(
                key == Qt::Key_Tab && !(static_cast<QKeyEvent*>(event)->modifiers() & Qt::ShiftModifier));
            return true;
        }
        const bool onward
            = key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Tab || key == Qt::Key_Backtab;
        auto* popup = qobject_cast<QAbstractItemView*>(object);
        auto* cell = popup ? qobject_cast<QLineEdit*>(popup->property("tnCellEditor").value<QObject*>()) : nullptr;
        // In the popup, Enter, Tab and Backtab take the highlighted entry into the cell, commit it
        // and move to the next cell, or the previous one for Backtab.
        if (cell && onward) {
            const QModelIndex chosen = popup->currentIndex();
            if (chosen.isValid())
                cell->setText(chosen.data(cell->completer()->completionRole()).toString());
            popup->hide();
            Q_EMIT commitData(cell);
            Q_EMIT closeEditor(cell,
                key == Qt::Key_Backtab ? QAbstractItemDelegate::EditPreviousItem : QAbstractItemDelegate::EditNextItem);
            return true;
        }
        // Other popup keys go to the base handler, not to the Enter handling below, which treats
        // the object as a cell editor.
        if (popup)
            return QStyledItemDelegate::eventFilter(object, event);
        auto* editor = qobject_cast<QWidget*>(object);
        // Enter in a cell editor commits and moves to the next cell instead of staying in this
        // one.
        if (editor && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
            Q_EMIT commitData(editor);
            Q_EMIT closeEditor(editor, QAbstractItemDelegate::EditNextItem);
            return true;
        }
    }
    return QStyledItemDelegate::eventFilter(object, event);
}

// --- the view

TfmainGrid::TfmainGrid(QWidget* parent)
    : QTableView(parent)
{
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setTabKeyNavigation(true);
    setFrameShape(QFrame::StyledPanel);
    // Any key press on a cell starts editing, as do double and selected clicks.
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
        | QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
    setWordWrap(false);
    m_delegate = new TfmainGridDelegate(this);
    setItemDelegate(m_delegate);
    QHeaderView* h = horizontalHeader();
    h->setSectionsMovable(true);
    h->setHighlightSections(false);
    h->setStretchLastSection(true);
    h->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(h, &QHeaderView::customContextMenuRequested, this, &TfmainGrid::headerMenu);
    // What the user drags on the header becomes the columns' order and widths once the
    // mouse is let go; everything else sets the columns first and the header after them.
    h->viewport()->installEventFilter(this);
    // Records the section the user resized, only while the mouse is held on the header and not
    // while applyColumns or fitColumns sets widths themselves.
    connect(h, &QHeaderView::sectionResized, this, [this](int logical) {
        if (m_headerPressed && !m_applying)
            m_userSized = logical;
    });
    // Fixed row height of the font's height plus 8 pixels.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 8);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
}

TfmainGrid::~TfmainGrid() = default;

void TfmainGrid::SetDataSet(TdxMemData* dataSet)
{
    // Drops this view's connections to the previous dataset (its Scrolled signal).
    if (TdxMemData* previous = DataSet())
        disconnect(previous, nullptr, this, nullptr);
    // The old model is deleted only after the view has the new one, so the view never refers to a
    // freed model; m_columns is kept across datasets.
    QAbstractItemModel* old = model();
    m_model = dataSet ? new TfmainGridModel(dataSet, this) : nullptr;
    setModel(m_model);
    delete old;
    if (!m_model)
        return;
    // A reset (opening, loading, printing) gives the header fresh sections: show ours again.
    connect(m_model, &QAbstractItemModel::modelReset, this, &TfmainGrid::applyColumns);
    connect(m_model, &QAbstractItemModel::columnsInserted, this, &TfmainGrid::applyColumns);
    connect(m_model, &TfmainGridModel::NewRecordPosted, this, &TfmainGrid::newRecordPosted);
    // Moves in the dataset move the grid's current row.
    connect(dataSet, &TDataSet::Scrolled, this, &TfmainGrid::dataSetScrolled);
    applyColumns();
}

TdxMemData* TfmainGrid::DataSet() const
{
    return m_model ? m_model->DataSet() : nullptr;
}

void TfmainGrid::ClearColumns()
{
    m_columns.clear();
    applyColumns();
}

TfmainGrid::Column* TfmainGrid::column(const QString& field)
{
    // Field names match without regard to case; the first match is returned.
    for (Column& c : m_columns)
        if (c.Field.compare(field, Qt::CaseInsensitive) == 0)
            return &c;
    return nullptr;
}

void TfmainGrid::AddColumn(const QString& field, const QString&)
{
    // A field already listed in any case is not added again; a new column is shown and has width
    // 0, so it takes an equal share.
    if (column(field))
        return;
    m_columns.append(Column { field, 0, false });
    applyColumns();
}

const QVector<TfmainGrid::Column>& TfmainGrid::Columns() const
{
    return m_columns;
}

QStringList TfmainGrid::ColumnFields() const
{
    QStringList out;
    for (const Column& c : m_columns)
        out << c.Field;
    return out;
}

int TfmainGrid::ModelColumn(const QString& field) const
{
    TdxMemData* ds = DataSet();
    if (!ds || !ds->Active() || !m_model || m_model->columnCount() == 0)
        return -1;
    // The model column is the dataset's field index; a field not found, at index 0, or beyond the
    // model's columns gives -1.
    const int f = ds->FindField(field);
    return f > 0 && f < m_model->columnCount() ? f : -1;
}

void TfmainGrid::SetColumnHidden(const QString& field, bool hidden)
{
    // An unknown field changes nothing, but the columns are still applied again.
    Column* c = column(field);
    if (c)
        c->Hidden = hidden;
    // One column always stays in sight.
    if (c && hidden && shownColumns().isEmpty())
        c->Hidden = false;
    applyColumns();
}

void TfmainGrid::MoveColumn(int from, int to)
{
    // from and to are positions in the grid's column list, not header sections; out-of-range
    // positions are ignored.
    if (from < 0 || from >= m_columns.size() || to < 0 || to >= m_columns.size())
        return;
    m_columns.move(from, to);
    applyColumns();
}

void TfmainGrid::SetColumnWidth(const QString& field, int width)
{
    if (Column* c = column(field))
        c->Width = qBound(0, width, kMaxColumnWidth);
    applyColumns();
}

void TfmainGrid::applyColumns()
{
    // Every section is hidden first, then each listed column present in the model is moved to the
    // next visual position, shown or hidden and sized; sections no column names stay hidden.
    // m_applying keeps captureColumns, fitColumns and the sectionResized handler out while the
    // header changes.
    if (!m_model)
        return;
    m_applying = true;
    QHeaderView* h = horizontalHeader();
    const int n = m_model->columnCount();
    for (int s = 0; s < n; ++s)
        h->setSectionHidden(s, true);
    int visual = 0;
    for (const Column& c : m_columns) {
        const int s = ModelColumn(c.Field);
        if (s < 0)
            continue;
        h->moveSection(h->visualIndex(s), visual++);
        h->setSectionHidden(s, c.Hidden);
        if (c.Width > 0)
            h->resizeSection(s, c.Width);
    }
    m_applying = false;
    fitColumns();
}

void TfmainGrid::captureColumns()
{
    // Reads the header back into the list after the user dragged it: order by visual position,
    // hidden state, and width for shown columns only. Columns absent from the model keep their
    // relative order after the others.
    if (m_applying || !m_model || m_model->columnCount() == 0)
        return;
    QHeaderView* h = horizontalHeader();
    QVector<Column> ordered;
    QVector<Column> missing;
    QMap<int, Column> byVisual;
    for (const Column& c : m_columns) {
        const int s = ModelColumn(c.Field);
        if (s < 0) {
            missing.append(c);
            continue;
        }
        Column now = c;
        now.Hidden = h->isSectionHidden(s);
        if (!now.Hidden)
            now.Width = h->sectionSize(s);
        byVisual.insert(h->visualIndex(s), now);
    }
    for (const Column& c : byVisual)
        ordered.append(c);
    ordered += missing;
    m_columns = ordered;
}

void TfmainGrid::fitColumns(int keep)
{
    // Hiding and moving sections resizes the view: not while the columns are being applied.
    if (m_applying || !m_model || m_columns.isEmpty())
        return;
    // Spreads the viewport width over the shown columns. Example: 600 pixels, three columns with
    // the user dragging the middle one to 300: it keeps 300, the room left is 300, share is 200,
    // the other two ask 200 each (sum 400), the first gets 200*300/400 = 150 and the last the
    // remaining 150.
    const int total = viewport()->width();
    // Not laid out yet: the widths are fitted once the grid has its size.
    if (total < 50)
        return;
    constexpr int minimum = 20;
    QList<int> sections;
    QList<int> widths;
    for (const Column& c : m_columns) {
        const int s = ModelColumn(c.Field);
        if (s < 0 || c.Hidden)
            continue;
        sections << s;
        widths << c.Width;
    }
    if (sections.isEmpty())
        return;
    // A column the user just sized keeps its width as far as the others can give way.
    const int kept = int(sections.indexOf(keep));
    int room = total;
    if (kept >= 0 && sections.size() > 1) {
        // Each other column keeps at least the 20-pixel minimum: with 600 pixels and three columns
        // the kept width is bounded to 20..560.
        widths[kept] = qBound(minimum, widths.at(kept), total - minimum * int(sections.size() - 1));
        room -= widths.at(kept);
    }
    // Columns without a width of their own take an equal share.
    const int share = qMax(minimum, total / int(sections.size()));
    int sum = 0;
    for (int i = 0; i < widths.size(); ++i)
        if (i != kept)
            sum += widths.at(i) > 0 ? widths.at(i) : share;
    m_applying = true;
    QHeaderView* h = horizontalHeader();
    int used = 0;
    int last = int(sections.size()) - 1;
    // When the kept column is last, the column before it takes the remainder.
    if (last == kept)
        --last;
    for (int i = 0; i < sections.size(); ++i) {
        int w = widths.at(i);
        if (i != kept) {
            const int wanted = w > 0 ? w : share;
            // The 64-bit product avoids overflow and qMax(1, sum) a division by zero; the last
            // column takes what is left so the widths add up to the room unless minimums push them
            // over.
            w = i == last ? qMax(minimum, room - used) : qMax(minimum, int(qint64(wanted) * room / qMax(1, sum)));
            used += w;
        }
        h->resizeSection(sections.at(i), w);
    }
    m_applying = false;
    // Widths of their own are kept as fitted; the others go on sharing.
    for (Column& c : m_columns) {
        const int s = ModelColumn(c.Field);
        // Share columns keep width 0 so they share again on the next fit; the column the user
        // sized keeps its fitted width from now on.
        if (s >= 0 && !c.Hidden && (c.Width > 0 || s == keep))
            c.Width = h->sectionSize(s);
    }
}

bool TfmainGrid::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == horizontalHeader()->viewport()) {
        if (event->type() == QEvent::MouseButtonPress) {
            // A new press forgets the section resized by an earlier drag.
            m_headerPressed = true;
            m_userSized = -1;
        } else if (event->type() == QEvent::MouseButtonRelease && m_headerPressed) {
            m_headerPressed = false;
            // Run from the event loop, so the header has finished its move or resize before the
            // columns are read back and refitted.
            QTimer::singleShot(0, this, [this] {
                captureColumns();
                fitColumns(m_userSized);
            });
        }
    }
    return QTableView::eventFilter(watched, event);
}

void TfmainGrid::resizeEvent(QResizeEvent* event)
{
    QTableView::resizeEvent(event);
    // Each size change of the grid fits the column widths to it again.
    fitColumns();
}

QList<int> TfmainGrid::shownColumns() const
{
    // Model sections of the shown columns in the list's order; absent and hidden columns are
    // skipped.
    QList<int> out;
    for (const Column& c : m_columns) {
        const int s = ModelColumn(c.Field);
        if (s >= 0 && !c.Hidden)
            out << s;
    }
    return out;
}

int TfmainGrid::FirstShownColumn() const
{
    const QList<int> shown = shownColumns();
    return shown.isEmpty() ? -1 : shown.first();
}

QByteArray TfmainGrid::StoreLayout() const
{
    // Compact JSON of the form {"view": ..., "columns": [{"field", "width", "hidden"}, ...]},
    // including columns absent from the current model.
    QJsonArray columns;
    for (const Column& c : m_columns)
        columns.append(QJsonObject {
            { QStringLiteral("field"), c.Field },
            { QStringLiteral("width"), c.Width },
            { QStringLiteral("hidden"), c.Hidden },
        });
    const QJsonObject root {
        { QStringLiteral("view"), kViewName },
        { QStringLiteral("columns"), columns },
    };
    return QJsonDocument(root).toJson(QJsonDocument::Compact);
}

bool TfmainGrid::RestoreLayout(const QByteArray& layout)
{
    // Any of these checks failing, or any malformed entry below, refuses the whole layout and
    // leaves the columns unchanged; a width of 12.5, -1 or above the bound is malformed.
    if (layout.size() > kMaxLayoutBytes)
        return false;
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(layout, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return false;
    const QJsonObject root = doc.object();
    if (root.value(QStringLiteral("view")).toString() != kViewName || !root.value(QStringLiteral("columns")).isArray())
        return false;
    QVector<Column> restored;
    QSet<QString> seen;
    for (const QJsonValue& v : root.value(QStringLiteral("columns")).toArray()) {
        if (!v.isObject())
            return false;
        const QJsonObject o = v.toObject();
        const QJsonValue field = o.value(QStringLiteral("field")), width = o.value(QStringLiteral("width")),
                         hidden = o.value(QStringLiteral("hidden"));
        if (!field.isString() || !width.isDouble() || !hidden.isBool())
            return false;
        const double w = width.toDouble();
        if (w < 0 || w > kMaxColumnWidth || w != double(int(w)))
            return false;
        // Only the columns there are; each once.
        const QString key = field.toString().toLower();
        bool known = false;
        for (const Column& c : m_columns)
            known = known || c.Field.compare(field.toString(), Qt::CaseInsensitive) == 0;
        // Fields the grid has no column for and repeats of a field are skipped, not refused.
        if (!known || seen.contains(key))
            continue;
        seen.insert(key);
        // The stored column keeps the grid's spelling of the field name, not the layout's.
        for (const Column& c : m_columns)
            if (c.Field.compare(field.toString(), Qt::CaseInsensitive) == 0)
                restored.append(Column { c.Field, int(w), hidden.toBool() });
    }
    // Columns the layout does not name keep their place after the named ones.
    for (const Column& c : m_columns)
        if (!seen.contains(c.Field.toLower()))
            restored.append(c);
    bool anyShown = false;
    for (const Column& c : restored)
        anyShown = anyShown || !c.Hidden;
    // A layout that hides every column shows them all again.
    if (!anyShown)
        for (Column& c : restored)
            c.Hidden = false;
    m_columns = restored;
    applyColumns();
    return true;
}

QList<int> TfmainGrid::SelectedRecordRows() const
{
    QList<int> rows;
    if (!m_model || !selectionModel())
        return rows;
    // A row counts when its cell in the first shown column is selected (column 0 when nothing is
    // shown); the new-record row never counts and each row is listed once, in the order the
    // selection ranges give.
    const int column = FirstShownColumn() >= 0 ? FirstShownColumn() : 0;
    QSet<int> seen;
    const QItemSelection selection = selectionModel()->selection();
    for (const QItemSelectionRange& range : selection) {
        for (int r = range.top(); r <= range.bottom(); ++r) {
            if (seen.contains(r) || m_model->IsNewRecordRow(r))
                continue;
            seen.insert(r);
            if (selectionModel()->isSelected(m_model->index(r, column)))
                rows << r;
        }
    }
    return rows;
}

void TfmainGrid::SelectAllRecords()
{
    if (!m_model || !selectionModel())
        return;
    const int newRow = m_model->NewRecordRow();
    // All record rows in all columns, without the new-record row; with no records or no columns
    // the selection is cleared.
    const int rows = newRow >= 0 ? newRow : m_model->rowCount();
    if (rows <= 0 || m_model->columnCount() <= 0) {
        clearSelection();
        return;
    }
    selectionModel()->select(QItemSelection(m_model->index(0, 0), m_model->index(rows - 1, m_model->columnCount() - 1)),
        QItemSelectionModel::ClearAndSelect);
}

void TfmainGrid::FocusCell(int row, int column)
{
    // Out-of-range cells are ignored; otherwise the cell becomes current, its whole row the only
    // selection, and it is scrolled into view.
    if (!m_model || row < 0 || row >= m_model->rowCount() || column < 0 || column >= m_model->columnCount())
        return;
    selectionModel()->setCurrentIndex(
        m_model->index(row, column), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    scrollTo(m_model->index(row, column));
}

bool TfmainGrid::HoldsRefusedValue() const
{
    return state() == EditingState && TfmainGridDelegate::IsHeld(indexWidget(currentIndex()));
}

void TfmainGrid::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint)
{
    // A refused value stays in its cell until it is corrected or Escape takes it back.
    if (TfmainGridDelegate::IsHeld(editor) && hint != QAbstractItemDelegate::RevertModelCache) {
        TfmainGridDelegate::ShowRefused(editor);
        // Losing the focus clears the selection after this: once more when that is done.
        QPointer<QWidget> held(editor);
        // QPointer makes the queued call see a null editor if it has been deleted by then, and
        // IsHeld returns false for null.
        QMetaObject::invokeMethod(
            editor, [held] { TfmainGridDelegate::ShowRefused(held); }, Qt::QueuedConnection);
        return;
    }
    QTableView::closeEditor(editor, hint);
}

void TfmainGrid::mousePressEvent(QMouseEvent* event)
{
    // The click took the focus from a cell whose value was refused: the cell stays current.
    if (HoldsRefusedValue()) {
        // The click is swallowed, so the cell with the refused value stays current and open.
        TfmainGridDelegate::ShowRefused(indexWidget(currentIndex()));
        event->accept();
        return;
    }
    QTableView::mousePressEvent(event);
}

void TfmainGrid::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (HoldsRefusedValue()) {
        event->accept();
        return;
    }
    QTableView::mouseDoubleClickEvent(event);
}

bool TfmainGrid::CommitEdit()
{
    // True when there is nothing to commit, false only when the editor keeps a refused value.
    if (state() != EditingState)
        return true;
    const QModelIndex at = currentIndex();
    QWidget* editor = indexWidget(at);
    if (!editor)
        return true;
    const bool newRecordRow = m_model && m_model->IsNewRecordRow(at.row());
    // Cleared first, so only a record posted by this commit sets it.
    m_redirect = QPersistentModelIndex();
    commitData(editor);
    closeEditor(editor, QAbstractItemDelegate::NoHint);
    if (TfmainGridDelegate::IsHeld(editor))
        return false;
    // The record made from the new-record row is the row the user was on: current and selected.
    if (newRecordRow && m_redirect.isValid()) {
        const QModelIndex made = m_redirect;
        m_redirect = QPersistentModelIndex();
        FocusCell(made.row(), made.column());
    }
    return true;
}

QModelIndex TfmainGrid::nextCell(const QModelIndex& from, bool forward) const
{
    // Steps through the shown columns in order and wraps to the next or previous row, and from the
    // last row to the first; the new-record row is included. With shown columns 2, 5, 3, forward
    // from row 1 column 3 gives row 2 column 2. A column not shown starts at the first shown
    // column going forward, or the last going back.
    if (!m_model)
        return QModelIndex();
    const QList<int> columns = shownColumns();
    const int rows = m_model->rowCount();
    if (columns.isEmpty() || rows == 0)
        return QModelIndex();
    if (!from.isValid())
        return m_model->index(0, columns.first());
    int pos = int(columns.indexOf(from.column()));
    int row = qBound(0, from.row(), rows - 1);
    if (pos < 0)
        pos = forward ? -1 : int(columns.size());
    if (forward) {
        if (++pos >= columns.size()) {
            pos = 0;
            if (++row >= rows)
                row = 0;
        }
    } else if (--pos < 0) {
        pos = int(columns.size()) - 1;
        if (--row < 0)
            row = rows - 1;
    }
    return m_model->index(row, columns.at(pos));
}

QModelIndex TfmainGrid::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers)
{
    if (cursorAction == MoveNext || cursorAction == MovePrevious) {
        // Right after a new record was posted, Tab and Backtab continue from that record's cell;
        // the redirect is used once.
        const QModelIndex from = m_redirect.isValid() ? QModelIndex(m_redirect) : currentIndex();
        m_redirect = QPersistentModelIndex();
        return nextCell(from, cursorAction == MoveNext);
    }
    return QTableView::moveCursor(cursorAction, modifiers);
}

bool TfmainGrid::IsLeaveKey(const QKeyEvent* event)
{
    return (event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab)
        && (event->modifiers() & Qt::ControlModifier);
}

void TfmainGrid::LeaveByKeyboard(bool forward)
{
    // QWidget's version moves the focus to the next widget; QTableView's own would move between
    // cells because tab key navigation is on.
    QWidget::focusNextPrevChild(forward);
}

void TfmainGrid::keyPressEvent(QKeyEvent* event)
{
    if (IsLeaveKey(event)) {
        LeaveByKeyboard(event->key() == Qt::Key_Tab && !(event->modifiers() & Qt::ShiftModifier));
        event->accept();
        return;
    }
    // Enter on a cell that is not being edited moves to the next cell the way Tab does.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && state() != EditingState) {
        const QModelIndex next = moveCursor(MoveNext, event->modifiers());
        if (next.isValid())
            FocusCell(next.row(), next.column());
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

void TfmainGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTableView::currentChanged(current, previous);
    TdxMemData* ds = DataSet();
    // Nothing follows while m_follow is off or on the new-record row.
    if (!m_follow || !ds || !ds->Active() || !current.isValid() || m_model->IsNewRecordRow(current.row()))
        return;
    // Row 3 is record 4: the dataset is moved only when its 1-based record number differs, and
    // only onto an existing record.
    if (ds->RecNo() != current.row() + 1 && current.row() < ds->RecordCount())
        Guarded([&] { ds->SetRecNo(current.row() + 1); });
}

void TfmainGrid::dataSetScrolled()
{
    TdxMemData* ds = DataSet();
    // Not while editing, so a move in the dataset does not close an open cell.
    if (!m_follow || !ds || !ds->Active() || !m_model || state() == EditingState)
        return;
    const int row = ds->RecNo() - 1;
    if (row < 0 || row >= m_model->rowCount() || currentIndex().row() == row)
        return;
    // The current column is kept; with no current cell the first shown column is used.
    // currentChanged then finds the record number already equal and does not move the dataset
    // back.
    const int column = currentIndex().isValid() ? currentIndex().column() : FirstShownColumn();
    FocusCell(row, column);
}

void TfmainGrid::newRecordPosted(int row, int column)
{
    // The records are being let go (an editor that lost its focus to that committed).
    if (!m_model)
        return;
    // Tab and Enter go on from the record just made, not from the new-record row.
    m_redirect = QPersistentModelIndex(m_model->index(row, column));
}

void TfmainGrid::headerMenu(const QPoint& pos)
{
    if (m_columns.isEmpty())
        return;
    QMenu menu(this);
    // One checkable entry for each column present in the model, titled by the model's header;
    // unticking hides the column through SetColumnHidden, which keeps one column shown.
    for (const Column& c : m_columns) {
        const int s = ModelColumn(c.Field);
        if (s < 0)
            continue;
        QAction* a = menu.addAction(m_model->headerData(s, Qt::Horizontal).toString());
        a->setCheckable(true);
        a->setChecked(!c.Hidden);
        const QString field = c.Field;
        connect(a, &QAction::toggled, this, [this, field](bool on) { SetColumnHidden(field, !on); });
    }
    menu.exec(horizontalHeader()->mapToGlobal(pos));
}
