/*
 * Reads and writes one named field of the data set's current record, looking the field's index up
 * by name on every call. BLOB values are converted between bytes and text: reading pairs bytes
 * into little-endian UTF-16 code units, and writing splits each character into its low and high
 * byte. Both directions pass the text through the Windows-1252 round trip.
 */
#include "data/TField.h"

#include "base/Exceptions.h"
#include "base/Win1252.h"

#include <QVariant>

TField::TField(TDataSet* dataSet, const QString& fieldName)
    : m_dataSet(dataSet)
    , m_fieldName(fieldName)
{
}

int TField::index() const
{
    // The guarded pointer clears itself when the data set is destroyed, so this throws rather than
    // touching it.
    if (!m_dataSet)
        throw Exception(QStringLiteral("The data set of field '%1' no longer exists").arg(m_fieldName));
    return m_dataSet->FieldByName(m_fieldName);
}

QString TField::AsString() const
{
    const int i = index();
    const QVariant v = m_dataSet->FieldValue(i);
    if (v.isNull())
        return QString();
    if (v.typeId() == QMetaType::QByteArray) {
        const QByteArray bytes = v.toByteArray();
        QString text;
        text.reserve(bytes.size() / 2);
        // Example: bytes 41 00 42 00 give "AB". An odd last byte has no partner and is dropped.
        for (qsizetype k = 0; k + 1 < bytes.size(); k += 2)
            text.append(QChar(char16_t(quint8(bytes[k]) | (quint8(bytes[k + 1]) << 8))));
        // The 8-bit text of the stored code units: what Windows-1252 cannot hold becomes '?'.
        return Win1252::toUnicode(Win1252::fromUnicode(text));
    }
    return m_dataSet->FieldText(i);
}

void TField::SetAsString(const QString& text)
{
    const int i = index();
    // Only ftBlob fields take the byte form. Every other type takes the text as it is, and
    // SetFieldValue converts it.
    if (m_dataSet->FieldDef(i).DataType == ftBlob) {
        const QString ansi = Win1252::toUnicode(Win1252::fromUnicode(text));
        QByteArray bytes;
        bytes.reserve(ansi.size() * 2);
        for (QChar c : ansi) {
            bytes.append(char(c.unicode() & 0xFF));
            bytes.append(char(c.unicode() >> 8));
        }
        m_dataSet->SetFieldValue(i, bytes);
        return;
    }
    m_dataSet->SetFieldValue(i, text);
}
