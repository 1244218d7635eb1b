#pragma once
#include "data/DataSet.h"

#include <QVariant>
#include <functional>
#include <vector>

// Told of every change of the records a cursor sees, so that a view can follow row by row.
// Calls come in before/after pairs, and every pair is ended: when the change between fails,
// the end comes all the same, followed by a reset. A reset stands for any larger change. No
// call comes while controls are disabled: one reset follows when they are enabled again.
class RecordObserver
{
public:
    virtual ~RecordObserver() = default;
    virtual void RecordsAboutToBeReset() = 0;
    virtual void RecordsReset() = 0;
    virtual void RecordAboutToBeInserted(int row) = 0;
    virtual void RecordInserted() = 0;
    virtual void RecordAboutToBeRemoved(int row) = 0;
    virtual void RecordRemoved() = 0;
    virtual void RecordChanged(int row) = 0;
};

// A data set whose records are held by a storage of its own (columns in memory, rows read
// from an SQL table) behind one cursor, one filter, one edit buffer and one set of state
// rules. A derived class supplies only the storage: its records by stored index (0-based,
// in stored order), the conversion of a value set, and writing a record.
//
// Moving, closing, filtering and starting another edit post an edit in which a value was
// set and cancel one in which nothing was set; the implicit post comes before BeforeClose.
// A post that fails stops the move or close with its error and the edit stays.
// Row numbers are 0-based positions among the records the cursor sees (the filtered ones
// while a filter is set); RecNo is the row + 1.
class TBufferedDataSet : public TDataSet
{
    Q_OBJECT
public:
    explicit TBufferedDataSet(TComponent* owner = nullptr);
    ~TBufferedDataSet() override;

    // --- events; a Before* handler may throw to stop the operation. AfterInsert runs when
    // a new record has been started (Append, Insert).
    std::function<void()> BeforeOpen, AfterOpen, BeforeClose, AfterClose, BeforePost, AfterPost, BeforeDelete,
        AfterDelete, AfterInsert;
    // Runs when a new record has been started, before AfterInsert. The values it sets are the
    // record's defaults: a new record that holds nothing else is cancelled, not posted, when
    // the cursor moves or the data set closes.
    std::function<void()> OnNewRecord;

    // --- data-aware controls: counted, so calls nest. While disabled no signal of TDataSet
    // and no observer call is made; enabling the last time reports one change of everything.
    void DisableControls();
    void EnableControls();
    bool ControlsDisabled() const { return m_disableCount > 0; }
    void AddObserver(RecordObserver* observer);
    void RemoveObserver(RecordObserver* observer);

    // In edit or insert state, and a value was set since (defaults of a new record do not count).
    bool Modified() const { return editing() && m_modified; }

    // The stored index of a row the cursor sees, and of the current record (-1: none).
    int StoredIndex(int row) const;

    // The records as a grid shows them, without moving the cursor: the visible records plus
    // the one being inserted at its place; the record being edited shows its edited values.
    int DisplayRowCount() const;
    // 0-based display row of the current record, -1 when none.
    int DisplayRow() const;
    QVariant DisplayValue(int row, int field) const;
    int CurrentStoredIndex() const { return m_cur < 0 ? -1 : StoredIndex(m_cur); }

    // --- TDataSet
    bool Active() const override { return m_state != TDataSetState::dsInactive; }
    void Open() override;
    void Close() override;
    TDataSetState State() const override { return m_state; }
    int RecordCount() const override;
    void First() override;
    void Last() override;
    int MoveBy(int distance) override;
    bool Eof() const override { return m_eof; }
    bool Bof() const override { return m_bof; }
    // While inserting: the number the new record will have once posted.
    int RecNo() const override;
    void SetRecNo(int recNo) override;
    QVariant FieldValue(int index) const override;
    QString FieldText(int index) const override;
    bool FieldIsNull(int index) const override;
    void Append() override;
    void Insert() override;
    void Edit() override;
    void Post() override;
    void Cancel() override;
    void Delete() override;
    // Converts to the field's type (the storage decides how); throws for a value the field
    // cannot hold, and the buffer keeps what it had.
    void SetFieldValue(int index, const QVariant& value) override;
    // Throws what SetFieldValue would for a value the field cannot hold; changes nothing.
    void CheckFieldValue(int index, const QVariant& value) const;
    // The filter compares the field's text (FieldText's form: "True"/"False" for a Boolean).
    void SetFilter(const QString& fieldName, const QString& value, bool caseInsensitive) override;
    void ClearFilter() override;
    bool Filtered() const override { return m_filtered; }
    QString FilterField() const override { return m_filterField; }
    QString FilterValue() const override { return m_filterValue; }
    bool FilterCaseInsensitive() const override { return m_filterCI; }

protected:
    // --- the storage
    // Makes the storage ready when the data set opens (structure, records); may throw, and
    // the data set stays closed. Empties it when the data set closes.
    virtual void openStorage() = 0;
    virtual void closeStorage() = 0;
    virtual int storedCount() const = 0;
    virtual QVariant storedValue(int stored, int field) const = 0;
    virtual QString storedText(int stored, int field) const = 0;
    virtual bool storedIsNull(int stored, int field) const = 0;
    // A stored value in the form SetFieldValue gives, so that posting stores it unchanged.
    virtual QVariant editValue(int stored, int field) const { return storedValue(stored, field); }
    // Text and nullness of a value in the edit buffer.
    virtual QString bufferText(int field, const QVariant& value) const = 0;
    virtual bool bufferIsNull(int field, const QVariant& value) const;
    // The value as the field holds it; throws for one it cannot hold.
    virtual QVariant convertIn(int field, const QVariant& value) const = 0;
    // The stored index a new record takes, asked to go before stored record before (the
    // record count: at the end).
    virtual int insertPlace(int before) const { return before; }
    // Writes a new record at stored index at, or an edited one (set: the fields given a
    // value). Throws when it cannot, leaving the storage as it was.
    virtual void insertRecord(int at, const std::vector<QVariant>& values) = 0;
    virtual void updateRecord(int stored, const std::vector<QVariant>& values, const std::vector<bool>& set) = 0;
    virtual void deleteRecord(int stored) = 0;
    // Runs after SetFieldValue has put a value into the buffer.
    virtual void fieldValueSet(int /*field*/) { }

    // --- for the storage's own operations
    void checkActive() const;
    void checkField(int index) const;
    bool editing() const { return m_state == TDataSetState::dsEdit || m_state == TDataSetState::dsInsert; }
    // Posts an edit in which a value was set, cancels one in which nothing was.
    void checkBrowse();
    // Replaces the storage's records (replace returns the stored index of the record to
    // stay on, -1 for none) and resets views; the cursor goes to that record, else to
    // fallbackRow (clamped).
    void recordsReplaced(const std::function<int()>& replace, int fallbackRow);
    // Moves to a row the cursor sees and reports it (no post: call checkBrowse first).
    void moveToRow(int row);
    int currentRow() const { return m_cur; }
    int rowOfStored(int stored) const;
    // Reports a change of storage records around change (observers, then signals).
    void resetRecords(const std::function<void()>& change);
    void changed(bool scrolled);

private:
    class Pair;
    template <class F> void notify(F f);
    void setState(TDataSetState state);
    void setCursor(int row);
    void startEdit(TDataSetState state, int insertAt);
    void newRecord(int before);
    bool matches(int stored) const;
    void rebuildView();
    int insertRow() const;

    TDataSetState m_state = TDataSetState::dsInactive;
    std::vector<int> m_view; // stored indexes the cursor sees, while filtered
    int m_cur = -1; // row of the current record
    bool m_eof = true, m_bof = true;
    // The record being edited or inserted, and which of its fields were given a value.
    std::vector<QVariant> m_buffer;
    std::vector<bool> m_set;
    bool m_modified = false;
    int m_insertAt = -1; // stored index an inserted record takes
    bool m_filtered = false;
    QString m_filterField, m_filterValue;
    bool m_filterCI = false;
    int m_filterIndex = -1;
    int m_disableCount = 0;
    bool m_pendingChange = false;
    bool m_activeAtDisable = false;
    std::vector<RecordObserver*> m_observers;
};
