/*
 * Builds the data set's cursor, filter, edit buffer and change notification on top of the storage
 * calls storedCount, storedValue, storedText, insertRecord, updateRecord, deleteRecord and their
 * kin. Stored indexes address the storage, while rows address what the cursor sees: under a filter
 * that is m_view, the ascending stored indexes of matching records. Edits collect in m_buffer,
 * with m_set marking the fields the caller set, and reach storage only on Post. Changes go out as
 * Qt signals and as paired RecordObserver calls. Between DisableControls and the last
 * EnableControls, both are held back and replaced by a single reset.
 */
#include "data/TBufferedDataSet.h"

#include "base/Exceptions.h"
#include "base/LangText.h"

#include <algorithm>
#include <exception>

// Ends an observer pair when it goes out of scope. When the work between failed, what the
// storage holds is not known to the views: a reset follows the end.
class TBufferedDataSet::Pair
{
public:
    // The count of exceptions in flight is recorded at construction, so the destructor can tell
    // whether it runs because the work in between threw.
    Pair(TBufferedDataSet& ds, void (RecordObserver::*end)())
        : m_ds(ds)
        , m_end(end)
        , m_uncaught(std::uncaught_exceptions())
    {
    }
    ~Pair()
    {
        // The end call always goes out, so each about-to call an observer saw is matched.
        m_ds.notify([this](RecordObserver* o) { (o->*m_end)(); });
        // During unwinding, a full reset pair follows, unless the end call itself was already a
        // reset.
        if (std::uncaught_exceptions() > m_uncaught && m_end != &RecordObserver::RecordsReset) {
            m_ds.notify([](RecordObserver* o) { o->RecordsAboutToBeReset(); });
            m_ds.notify([](RecordObserver* o) { o->RecordsReset(); });
        }
    }
    // The pair cannot be copied, so its end call is sent exactly once.
    Pair(const Pair&) = delete;
    Pair& operator=(const Pair&) = delete;

private:
    TBufferedDataSet& m_ds;
    void (RecordObserver::*m_end)();
    int m_uncaught;
};

TBufferedDataSet::TBufferedDataSet(TComponent* owner)
    : TDataSet(owner)
{
}

TBufferedDataSet::~TBufferedDataSet() = default;

void TBufferedDataSet::checkActive() const
{
    if (!Active())
        throw Exception(QStringLiteral("%1: Cannot perform this operation on a closed dataset").arg(Name()));
}

void TBufferedDataSet::checkField(int index) const
{
    if (index < 0 || index >= FieldCount())
        throw Exception(QStringLiteral("%1: Field index %2 out of range").arg(Name()).arg(index));
}

// By default a buffer value is null exactly when the QVariant is null.
bool TBufferedDataSet::bufferIsNull(int, const QVariant& value) const
{
    return value.isNull();
}

// --- notifications

void TBufferedDataSet::AddObserver(RecordObserver* observer)
{
    // A null pointer or an observer already in the list is ignored.
    if (observer && std::find(m_observers.begin(), m_observers.end(), observer) == m_observers.end())
        m_observers.push_back(observer);
}

void TBufferedDataSet::RemoveObserver(RecordObserver* observer)
{
    m_observers.erase(std::remove(m_observers.begin(), m_observers.end(), observer), m_observers.end());
}

template <class F> void TBufferedDataSet::notify(F f)
{
    // While controls are disabled nothing is sent; the flag makes the final EnableControls send a
    // reset.
    if (m_disableCount > 0) {
        m_pendingChange = true;
        return;
    }
    // The list is iterated over a copy, so an observer may add or remove observers from inside its
    // callback.
    const auto observers = m_observers;
    for (RecordObserver* o : observers)
        f(o);
}

void TBufferedDataSet::resetRecords(const std::function<void()>& change)
{
    notify([](RecordObserver* o) { o->RecordsAboutToBeReset(); });
    // RecordsReset is sent when this scope ends, even if change throws.
    Pair end(*this, &RecordObserver::RecordsReset);
    change();
}

void TBufferedDataSet::changed(bool scrolled)
{
    if (m_disableCount > 0) {
        m_pendingChange = true;
        return;
    }
    Q_EMIT DataChanged();
    if (scrolled)
        Q_EMIT Scrolled();
}

void TBufferedDataSet::setState(TDataSetState state)
{
    if (state == m_state)
        return;
    // Only a switch between inactive and active emits ActiveChanged: dsBrowse to dsEdit emits just
    // StateChanged.
    const bool wasActive = Active();
    m_state = state;
    if (m_disableCount > 0) {
        m_pendingChange = true;
        return;
    }
    if (wasActive != Active())
        Q_EMIT ActiveChanged(Active());
    Q_EMIT StateChanged();
}

void TBufferedDataSet::DisableControls()
{
    // Only the outermost call takes the snapshot; nested calls just count.
    if (m_disableCount++ == 0) {
        m_activeAtDisable = Active();
        m_pendingChange = false;
    }
}

void TBufferedDataSet::EnableControls()
{
    // An extra call at zero does nothing, and only the call that brings the count to zero reports.
    if (m_disableCount == 0 || --m_disableCount > 0)
        return;
    // If nothing happened and the active state is as before, nothing is sent.
    if (!m_pendingChange && m_activeAtDisable == Active())
        return;
    m_pendingChange = false;
    // Views cannot know what changed while disabled, so they get a full reset followed by every
    // signal.
    notify([](RecordObserver* o) { o->RecordsAboutToBeReset(); });
    notify([](RecordObserver* o) { o->RecordsReset(); });
    if (m_activeAtDisable != Active())
        Q_EMIT ActiveChanged(Active());
    Q_EMIT StateChanged();
    Q_EMIT DataChanged();
    Q_EMIT Scrolled();
}

// --- open and close

void TBufferedDataSet::Open()
{
    if (Active())
        return;
    if (BeforeOpen)
        BeforeOpen();
    // The field index is looked up after openStorage, so it refers to the opened fields; it stays
    // -1 without a filter or when the field is missing.
    resetRecords([this] {
        openStorage();
        m_filterIndex = m_filtered ? FindField(m_filterField) : -1;
        m_buffer.clear();
        m_set.clear();
        setState(TDataSetState::dsBrowse);
        rebuildView();
        setCursor(0);
        // The cursor starts on the first row, with Bof set whether or not there are records.
        m_bof = true;
    });
    // The signals go out after the reset pair has finished.
    changed(true);
    if (AfterOpen)
        AfterOpen();
}

void TBufferedDataSet::Close()
{
    if (!Active())
        return;
    // A pending edit is posted first, so that nothing typed is lost and BeforeClose sees it.
    checkBrowse();
    if (BeforeClose)
        BeforeClose();
    resetRecords([this] {
        setState(TDataSetState::dsInactive);
        closeStorage();
        // Swapping with an empty vector frees the view's memory, not only its contents.
        std::vector<int>().swap(m_view);
        m_cur = -1;
        m_eof = m_bof = true;
        m_buffer.clear();
        m_set.clear();
    });
    changed(true);
    if (AfterClose)
        AfterClose();
}

// --- cursor

int TBufferedDataSet::StoredIndex(int row) const
{
    if (row < 0 || row >= RecordCount())
        throw Exception(QStringLiteral("%1: Record %2 out of range").arg(Name()).arg(row + 1));
    // Under a filter the row goes through m_view: with view {2,5,9}, row 1 is stored record 5.
    return m_filtered ? m_view[size_t(row)] : row;
}

bool TBufferedDataSet::matches(int stored) const
{
    // A filter field that does not exist matches no record, so the filtered view is empty.
    if (m_filterIndex < 0)
        return false;
    const QString text = storedText(stored, m_filterIndex);
    // The comparison uses the stored text form of the value, not the QVariant.
    return m_filterCI ? QString::compare(text, m_filterValue, Qt::CaseInsensitive) == 0 : text == m_filterValue;
}

void TBufferedDataSet::rebuildView()
{
    m_view.clear();
    if (!m_filtered)
        return;
    const int n = storedCount();
    // The view is built in ascending stored order, which the binary search in rowOfStored and the
    // index shifts in Post and Delete rely on.
    for (int i = 0; i < n; ++i)
        if (matches(i))
            m_view.push_back(i);
}

int TBufferedDataSet::rowOfStored(int stored) const
{
    if (!m_filtered)
        return stored >= 0 && stored < storedCount() ? stored : -1;
    // With view {2,5,9}, stored 5 gives row 1, and stored 6 gives -1 because it is not visible.
    const auto it = std::lower_bound(m_view.begin(), m_view.end(), stored);
    return it != m_view.end() && *it == stored ? int(it - m_view.begin()) : -1;
}

void TBufferedDataSet::setCursor(int row)
{
    const int n = RecordCount();
    // The row is clamped to the records present: with 3 records, row 7 becomes 2; with none, the
    // cursor is -1 and both Eof and Bof are true.
    m_cur = n == 0 ? -1 : std::clamp(row, 0, n - 1);
    m_eof = m_bof = (n == 0);
}

void TBufferedDataSet::recordsReplaced(const std::function<int()>& replace, int fallbackRow)
{
    resetRecords([&] {
        // replace returns the stored index to stay on; when it is not visible afterwards,
        // fallbackRow is used, clamped.
        const int stored = replace ? replace() : -1;
        rebuildView();
        const int row = rowOfStored(stored);
        setCursor(row >= 0 ? row : fallbackRow);
        // Bof is true on the first row or when there is none.
        m_bof = m_cur <= 0;
    });
    changed(true);
}

void TBufferedDataSet::moveToRow(int row)
{
    const int before = m_cur;
    setCursor(row);
    // The signals go out only if the cursor really moved.
    if (m_cur != before)
        changed(true);
}

int TBufferedDataSet::RecordCount() const
{
    if (!Active())
        return 0;
    return m_filtered ? int(m_view.size()) : storedCount();
}

void TBufferedDataSet::First()
{
    checkActive();
    checkBrowse();
    setCursor(0);
    m_bof = true;
    changed(true);
}

void TBufferedDataSet::Last()
{
    checkActive();
    checkBrowse();
    setCursor(RecordCount() - 1);
    m_eof = true;
    changed(true);
}

int TBufferedDataSet::MoveBy(int distance)
{
    checkActive();
    checkBrowse();
    const int n = RecordCount();
    if (n == 0 || distance == 0) {
        m_eof = m_bof = (n == 0);
        return 0;
    }
    // The sum is taken in 64 bits so that a large distance cannot overflow. With m_cur 2, 5
    // records and distance 10, the target is 12, the cursor stops at 4, moved is 2 and Eof becomes
    // true.
    const qint64 target = qint64(m_cur) + distance;
    const int to = int(std::clamp<qint64>(target, 0, n - 1));
    const int moved = to - m_cur;
    m_cur = to;
    // Eof and Bof are set only when the request went past that end, not when it merely landed on
    // it.
    m_eof = distance > 0 && target > n - 1;
    m_bof = distance < 0 && target < 0;
    if (moved != 0)
        changed(true);
    return moved;
}

int TBufferedDataSet::RecNo() const
{
    if (!Active())
        return 0;
    if (m_state == TDataSetState::dsInsert) {
        // While inserting, RecNo is the position the new record takes. Under a filter, with view
        // {2,5,9} and m_insertAt 5, one visible record lies before it, giving 2.
        if (!m_filtered)
            return m_insertAt + 1;
        return int(std::lower_bound(m_view.begin(), m_view.end(), m_insertAt) - m_view.begin()) + 1;
    }
    return m_cur + 1;
}

void TBufferedDataSet::SetRecNo(int recNo)
{
    checkActive();
    checkBrowse();
    setCursor(recNo - 1);
    changed(true);
}

// --- values

QVariant TBufferedDataSet::FieldValue(int index) const
{
    checkActive();
    checkField(index);
    // While editing, values come from the buffer, so uncommitted changes are visible.
    if (editing())
        return m_buffer[size_t(index)];
    // With no current record the value is null.
    if (m_cur < 0)
        return QVariant();
    return storedValue(StoredIndex(m_cur), index);
}

QString TBufferedDataSet::FieldText(int index) const
{
    checkActive();
    checkField(index);
    if (editing()) {
        const QVariant& v = m_buffer[size_t(index)];
        // A null buffer value gives an empty string.
        return v.isNull() ? QString() : bufferText(index, v);
    }
    if (m_cur < 0)
        return QString();
    return storedText(StoredIndex(m_cur), index);
}

bool TBufferedDataSet::FieldIsNull(int index) const
{
    checkActive();
    checkField(index);
    if (editing())
        return bufferIsNull(index, m_buffer[size_t(index)]);
    if (m_cur < 0)
        return true;
    return storedIsNull(StoredIndex(m_cur), index);
}

// --- editing

void TBufferedDataSet::checkBrowse()
{
    // Leaves edit state before a move: a modified buffer is posted and an untouched one is
    // cancelled.
    if (!editing())
        return;
    if (m_modified)
        Post();
    else
        Cancel();
}

void TBufferedDataSet::startEdit(TDataSetState state, int insertAt)
{
    const size_t n = size_t(FieldCount());
    m_insertAt = insertAt;
    m_modified = false;
    // The set flags start false, and each field written by SetFieldValue is marked for
    // updateRecord.
    m_set.assign(n, false);
    if (state == TDataSetState::dsInsert) {
        // An insert starts with every field null, while an edit copies the current record through
        // editValue.
        m_buffer.assign(n, QVariant());
    } else {
        const int stored = StoredIndex(m_cur);
        m_buffer.resize(n);
        for (size_t i = 0; i < n; ++i)
            m_buffer[i] = editValue(stored, int(i));
    }
    setState(state);
    // The data changed but the cursor did not move, so no Scrolled is sent.
    changed(false);
}

void TBufferedDataSet::newRecord(int before)
{
    checkActive();
    checkBrowse();
    startEdit(TDataSetState::dsInsert, insertPlace(before));
    if (OnNewRecord) {
        OnNewRecord();
        // Values assigned by OnNewRecord do not count as modified, so a later checkBrowse cancels
        // the record unless something else is set.
        m_modified = false;
    }
    if (AfterInsert)
        AfterInsert();
}

void TBufferedDataSet::Append()
{
    checkActive();
    checkBrowse();
    // Asks insertPlace for a place before the stored count, that is, at the end.
    newRecord(storedCount());
}

void TBufferedDataSet::Insert()
{
    checkActive();
    checkBrowse();
    // Inserts before the current record's stored index, or at the end when there is none.
    newRecord(m_cur < 0 ? storedCount() : StoredIndex(m_cur));
}

void TBufferedDataSet::Edit()
{
    checkActive();
    if (editing())
        return;
    // Editing with no current record turns into an insert.
    if (m_cur < 0) {
        Insert();
        return;
    }
    startEdit(TDataSetState::dsEdit, -1);
}

void TBufferedDataSet::CheckFieldValue(int index, const QVariant& value) const
{
    checkActive();
    checkField(index);
    // The conversion is run only so that it can throw; the converted value is discarded.
    convertIn(index, value);
}

void TBufferedDataSet::SetFieldValue(int index, const QVariant& value)
{
    checkActive();
    checkField(index);
    if (!editing())
        throw Exception(QStringLiteral("%1: Dataset not in edit or insert mode").arg(Name()));
    // The value is converted before any state changes, so a conversion that throws leaves the
    // buffer and flags as they were.
    m_buffer[size_t(index)] = convertIn(index, value);
    m_set[size_t(index)] = true;
    m_modified = true;
    fieldValueSet(index);
    if (m_disableCount > 0)
        m_pendingChange = true;
    else
        Q_EMIT FieldChanged(index);
}

void TBufferedDataSet::Post()
{
    checkActive();
    if (!editing())
        return;
    if (BeforePost)
        BeforePost();
    if (m_state == TDataSetState::dsInsert) {
        // The insert position is clamped to the stored records present at posting.
        const int at = std::clamp(m_insertAt, 0, storedCount());
        auto insert = [&] {
            insertRecord(at, m_buffer);
            // With view {2,5,9} and at 5, the view becomes {2,6,10}, then {2,5,6,10} if the new
            // record matches.
            if (m_filtered) {
                // Stored indexes at and after the new record move up by one.
                for (int& s : m_view)
                    if (s >= at)
                        ++s;
                if (matches(at))
                    m_view.insert(std::lower_bound(m_view.begin(), m_view.end(), at), at);
            }
        };
        // Without a filter, the row equals the stored index, so observers get a single-row insert;
        // with a filter, they get a full reset.
        if (!m_filtered) {
            notify([&](RecordObserver* o) { o->RecordAboutToBeInserted(at); });
            Pair end(*this, &RecordObserver::RecordInserted);
            insert();
        } else {
            resetRecords(insert);
        }
        const int row = rowOfStored(at);
        // The new record becomes current if it is visible; otherwise the cursor stays where it
        // was, clamped.
        setCursor(row >= 0 ? row : m_cur);
    } else {
        const int stored = StoredIndex(m_cur);
        // Storage is written only if a field was set.
        if (m_modified)
            updateRecord(stored, m_buffer, m_set);
        // A record edited out of the filter leaves the view; the cursor keeps its row number,
        // which now shows the next match, clamped.
        if (m_filtered && !matches(stored)) {
            const int row = m_cur;
            resetRecords([&] {
                rebuildView();
                setCursor(row);
            });
        } else {
            const int row = m_cur;
            // Otherwise observers hear of just the one row.
            notify([&](RecordObserver* o) { o->RecordChanged(row); });
        }
    }
    // The buffer is dropped only after storage and views are updated.
    m_buffer.clear();
    m_set.clear();
    setState(TDataSetState::dsBrowse);
    changed(true);
    if (AfterPost)
        AfterPost();
}

void TBufferedDataSet::Cancel()
{
    if (!editing())
        return;
    m_buffer.clear();
    m_set.clear();
    setState(TDataSetState::dsBrowse);
    changed(false);
}

void TBufferedDataSet::Delete()
{
    checkActive();
    // Deleting a record still being inserted just discards it.
    if (m_state == TDataSetState::dsInsert) {
        Cancel();
        return;
    }
    // A pending edit is discarded, not posted, before the current record is deleted.
    Cancel();
    if (m_cur < 0)
        throw Exception(QStringLiteral("%1: Cannot perform this operation on an empty dataset").arg(Name()));
    if (BeforeDelete)
        BeforeDelete();
    const int row = m_cur;
    // The stored index is taken before the delete shifts the indexes.
    const int stored = StoredIndex(row);
    {
        notify([&](RecordObserver* o) { o->RecordAboutToBeRemoved(row); });
        Pair end(*this, &RecordObserver::RecordRemoved);
        deleteRecord(stored);
        if (m_filtered) {
            // With view {2,5,9}, deleting row 1 (stored 5) gives {2,8}.
            m_view.erase(m_view.begin() + row);
            for (int& s : m_view)
                if (s > stored)
                    --s;
        }
    }
    // The cursor keeps its row number, which now shows the following record, or the last one if
    // the deleted record was last.
    setCursor(row);
    changed(true);
    if (AfterDelete)
        AfterDelete();
}

// --- filter

void TBufferedDataSet::SetFilter(const QString& fieldName, const QString& value, bool caseInsensitive)
{
    const int index = FindField(fieldName);
    if (Active()) {
        // On an open set, a missing field throws before any filter state changes. On a closed set,
        // the name is kept and looked up again at Open.
        if (index < 0)
            throw Exception(LangText("err_field_missing", { fieldName }));
        checkBrowse();
    }
    m_filtered = true;
    m_filterField = fieldName;
    m_filterValue = value;
    m_filterCI = caseInsensitive;
    m_filterIndex = index;
    // A closed set only stores the filter; Open applies it.
    if (!Active())
        return;
    resetRecords([this] {
        rebuildView();
        setCursor(0);
    });
    changed(true);
}

void TBufferedDataSet::ClearFilter()
{
    if (!m_filtered)
        return;
    if (Active())
        checkBrowse();
    // The current record is remembered by its stored index, so it stays current once the view is
    // gone.
    const int stored = Active() ? CurrentStoredIndex() : -1;
    m_filtered = false;
    m_filterField.clear();
    m_filterValue.clear();
    m_filterCI = false;
    m_filterIndex = -1;
    if (!Active())
        return;
    resetRecords([&] {
        m_view.clear();
        // Without a filter, rows equal stored indexes, so the cursor stays on the same record.
        setCursor(stored < 0 ? 0 : stored);
    });
    changed(true);
}

int TBufferedDataSet::insertRow() const
{
    // Without a filter, the row is the insert place, clamped to the stored count.
    if (!m_filtered)
        return std::min(m_insertAt, storedCount());
    // Under a filter, the row is the number of visible records before the insert place.
    return int(std::lower_bound(m_view.begin(), m_view.end(), m_insertAt) - m_view.begin());
}

int TBufferedDataSet::DisplayRowCount() const
{
    if (!Active())
        return 0;
    // While inserting, the unsaved record adds one display row.
    return RecordCount() + (m_state == TDataSetState::dsInsert ? 1 : 0);
}

int TBufferedDataSet::DisplayRow() const
{
    if (!Active())
        return -1;
    return m_state == TDataSetState::dsInsert ? insertRow() : m_cur;
}

QVariant TBufferedDataSet::DisplayValue(int row, int field) const
{
    if (!Active() || field < 0 || field >= FieldCount() || row < 0 || row >= DisplayRowCount())
        return {};
    if (m_state == TDataSetState::dsInsert) {
        const int at = insertRow();
        // The insert row shows the buffer, and rows below it move up by one: with insert row 2,
        // display row 3 is cursor row 2.
        if (row == at)
            return m_buffer[size_t(field)];
        if (row > at)
            --row;
    } else if (m_state == TDataSetState::dsEdit && row == m_cur) {
        return m_buffer[size_t(field)];
    }
    return storedValue(StoredIndex(row), field);
}
