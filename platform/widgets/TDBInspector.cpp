/*
 * Binds the rows of a TInspector to fields of a data source's current record, looking each field
 * up by the row's MapProperty. SetDataSource follows the source's DataSetChanged, and
 * dataSetChanged moves the connections to whatever data set the source now has, so any scroll,
 * data, state or field change refreshes every value. ReadValue turns a field into the form its row
 * shows, and WriteValue assigns it back, wrapping the assignment in an edit and post when the
 * record was only being browsed.
 */
#include "widgets/TDBInspector.h"
#include "base/LangText.h"

#include "base/Exceptions.h"
#include "data/DataSet.h"

TDBInspector::TDBInspector(QWidget* parent)
    : TInspector(parent)
{
}

void TDBInspector::SetBooleanTexts(const QString& trueText, const QString& falseText)
{
    m_true = trueText;
    m_false = falseText;
}

TDataSet* TDBInspector::DataSet() const
{
    return m_source ? m_source->DataSet() : nullptr;
}

void TDBInspector::SetDataSource(TDataSource* source)
{
    if (m_source)
        disconnect(m_source, nullptr, this, nullptr);
    m_source = source;
    if (source)
        connect(source, &TDataSource::DataSetChanged, this, &TDBInspector::dataSetChanged);
    // Runs for a null source too, so the rows are refreshed to show nothing.
    dataSetChanged();
}

void TDBInspector::dataSetChanged()
{
    // m_connected is a QPointer, so a data set already deleted is not disconnected.
    if (m_connected)
        disconnect(m_connected, nullptr, this, nullptr);
    m_connected = DataSet();
    if (m_connected) {
        auto refresh = [this] { RefreshValues(); };
        connect(m_connected, &TDataSet::Scrolled, this, refresh);
        connect(m_connected, &TDataSet::DataChanged, this, refresh);
        connect(m_connected, &TDataSet::StateChanged, this, refresh);
        connect(m_connected, &TDataSet::FieldChanged, this, refresh);
    }
    RefreshValues();
}

bool TDBInspector::ReadValue(TInspectorItem* item, QVariant& value)
{
    TDataSet* ds = DataSet();
    if (!ds || !ds->Active() || item->MapProperty().isEmpty())
        return false;
    const int f = ds->FindField(item->MapProperty());
    if (f < 0)
        return false;
    // An empty data set being browsed has no current record, so the row gets a null value instead
    // of a field's.
    if (ds->State() == TDataSetState::dsBrowse && ds->RecordCount() == 0) {
        value = QVariant();
        return true;
    }
    const TFieldDef def = ds->FieldDef(f);
    const bool isFloat = def.DataType == ftFloat || def.DataType == ftCurrency;
    // The decimals are set on every read, since the bound field may change: 2 for float and
    // currency fields, 0 for any other.
    if (item->Kind() == TInspectorItemKind::Spin)
        item->SetDecimals(isFloat ? 2 : 0);
    const QVariant v = ds->FieldValue(f);
    switch (item->Kind()) {
    case TInspectorItemKind::Spin:
        // What a template applies for a field without value.
        value = v.isNull() ? QVariant(0) : v;
        break;
    case TInspectorItemKind::Color:
        value = v.isNull() ? QVariant() : QVariant(v.toLongLong());
        break;
    default:
        if (def.DataType == ftBoolean)
            value = v.isNull() ? QString() : (v.toBool() ? m_true : m_false);
        else
            value = ds->FieldText(f);
    }
    return true;
}

void TDBInspector::WriteValue(TInspectorItem* item, const QVariant& value)
{
    TDataSet* ds = DataSet();
    if (!ds || !ds->Active() || item->MapProperty().isEmpty())
        return;
    const int f = ds->FieldByName(item->MapProperty());
    QVariant v = value;
    // A Boolean takes only one of the two texts, compared without case: with the defaults, "true"
    // is accepted and "yes" throws.
    if (ds->FieldDef(f).DataType == ftBoolean) {
        const QString t = value.toString();
        if (t.compare(m_true, Qt::CaseInsensitive) == 0)
            v = true;
        else if (t.compare(m_false, Qt::CaseInsensitive) == 0)
            v = false;
        else
            throw Exception(LangText("err_not_boolean", { t }));
    } else if (value.typeId() != QMetaType::QStringList) {
        v = value.toString();
    }
    // An edit begun here is also posted here; a record already in edit or insert state is posted
    // only when m_postPending is set.
    const bool started = ds->State() == TDataSetState::dsBrowse;
    if (started)
        ds->Edit();
    try {
        ds->SetFieldValue(f, v);
        if (started || m_postPending)
            ds->Post();
    } catch (...) {
        // Only an edit this method began is cancelled, so the record keeps its old value; an edit
        // that was already open is left as it is, and the error goes on to the caller.
        if (started)
            ds->Cancel();
        throw;
    }
}
