/*
 * Resolves an element's inherited text against a colour table. GetDisplayText passes the text to
 * LookupColorChar, first case-sensitive and then, only if nothing matched, case-insensitive.
 * LookupColorChar filters the table on the text and on ever shorter prefixes of it. The first row
 * found sets the font colour, font name, back colour and outline and supplies the displayed CHAR
 * value.
 */
#include "design/TDesignColorText.h"

#include "data/DataSet.h"

TDesignColorText::TDesignColorText(TComponent* owner)
    : TCustomDesignText(owner, &staticMetaObject)
{
}

void TDesignColorText::SetFontSize(int size)
{
    if (size == m_fontSize)
        return;
    Font()->SetSize(size);
    m_fontSize = size;
}

QString TDesignColorText::GetDisplayText()
{
    const QString text = TCustomDesignText::GetDisplayText();
    if (text.isEmpty())
        return QString();
    TDataSet* table = GetColorTable();
    if (!table)
        return text;
    // The CHAR field's size bounds the prefixes tried; it is read outside the try, so a failure
    // here escapes to the caller.
    const int l = table->FieldSize(table->FieldByName(QStringLiteral("CHAR")));
    try {
        QString found = LookupColorChar(text, l, false);
        // The case-insensitive pass runs only when the exact pass found no row.
        if (found.isEmpty())
            found = LookupColorChar(text, l, true);
        return found;
    } catch (...) {
        return QString();
    }
}

QString TDesignColorText::LookupColorChar(QString text, int l, bool caseInsensitive)
{
    // With no room for any candidate the text comes back unchanged and the table's filter is not
    // touched.
    if (l < 1)
        return text;
    TDataSet* table = GetColorTable();
    if (!table)
        return text;
    const QString key = QStringLiteral("CHAR");
    QString filtered;
    for (int k = l - 1; k >= 0; --k) {
        // A text shorter than a candidate's length is the same candidate again: the table
        // holds that filter already and has no row for it.
        if (k == l - 1 || text != filtered) {
            table->SetFilter(key, text, caseInsensitive);
            filtered = text;
            if (table->RecordCount() > 0) {
                table->First();
                // Colours are read as integers and cut to 32 bits for TColor.
                Font()->SetColor(
                    TColor(int32_t(table->FieldValue(table->FieldByName(QStringLiteral("FontColor"))).toLongLong())));
                Font()->SetName(table->FieldText(table->FieldByName(QStringLiteral("FontName"))));
                SetBackColor(
                    TColor(int32_t(table->FieldValue(table->FieldByName(QStringLiteral("BackColor"))).toLongLong())));
                SetFontOutline(table->FieldValue(table->FieldByName(QStringLiteral("FontOutline"))).toBool());
                return table->FieldText(table->FieldByName(key));
            }
        }
        // The whole text is tried first, then its prefixes. With "ABCD" and l = 3 the candidates
        // are "ABCD", "AB" and "A".
        text = text.left(k);
    }
    // Reached only with an empty text: the last pass cut it to its first 0 characters.
    return text;
}
