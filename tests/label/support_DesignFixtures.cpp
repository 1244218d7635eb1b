/*
 * Builds the fixtures that the design tests share: in-memory record tables and colour tables
 * filled row by row, a surface whose owner component holds a named panel and two data sources, and
 * helpers that measure and encode rendered images. The tables and the surface's members are
 * created with an owner component, so they live as long as that owner does.
 */
#include "support_DesignFixtures.h"

#include "design/TDesignPanel.h"

#include <QBuffer>
#include <QtEndian>

namespace DesignFixtures
{

TdxMemData* makeRecords(TComponent* owner, const QStringList& fields, const QList<QStringList>& rows)
{
    auto* data = new TdxMemData(owner);
    for (const QString& f : fields)
        data->AddField(f, ftString, 40);
    data->Open();
    for (const QStringList& row : rows) {
        data->Append();
        // Field 0 is RecId, so column i of a row is written to field i + 1.
        for (int i = 0; i < row.size(); ++i)
            data->SetFieldValue(i + 1, row.at(i));
        data->Post();
    }
    // Rewinding leaves the first appended row as the current record for the caller.
    data->First();
    return data;
}

TdxMemData* makeColorTable(TComponent* owner, const QList<ColorRow>& rows, int charSize)
{
    auto* data = new TdxMemData(owner);
    data->AddField(QStringLiteral("CHAR"), ftString, charSize);
    data->AddField(QStringLiteral("FontColor"), ftLargeint);
    data->AddField(QStringLiteral("FontName"), ftString, 50);
    data->AddField(QStringLiteral("FontSize"), ftInteger);
    data->AddField(QStringLiteral("FontStyle"), ftInteger);
    data->AddField(QStringLiteral("BackColor"), ftLargeint);
    data->AddField(QStringLiteral("FontOutline"), ftBoolean);
    data->Open();
    for (const ColorRow& r : rows) {
        data->Append();
        data->SetFieldValue(data->FieldByName(QStringLiteral("CHAR")), r.key);
        data->SetFieldValue(data->FieldByName(QStringLiteral("FontColor")), qint64(r.fontColor.value));
        data->SetFieldValue(data->FieldByName(QStringLiteral("FontName")), r.fontName);
        // Every row gets FontSize 10 and FontStyle 0; only the key, the two colours, the font name
        // and the outline come from the ColorRow.
        data->SetFieldValue(data->FieldByName(QStringLiteral("FontSize")), 10);
        data->SetFieldValue(data->FieldByName(QStringLiteral("FontStyle")), 0);
        data->SetFieldValue(data->FieldByName(QStringLiteral("BackColor")), qint64(r.backColor.value));
        data->SetFieldValue(data->FieldByName(QStringLiteral("FontOutline")), r.outline);
        data->Post();
    }
    return data;
}

Surface::Surface()
{
    owner.SetName(QStringLiteral("Module"));
    panel = new TDesignPanel(&owner);
    panel->SetName(QStringLiteral("lp_main"));
    records = new TDataSource(&owner);
    records->SetName(QStringLiteral("dsRecords"));
    colors = new TDataSource(&owner);
    colors->SetName(QStringLiteral("dsColors"));
}

QRect inkBox(const QImage& img)
{
    QRect box;
    // Only the RGB bits are compared, so alpha is ignored, and an all-white image gives a null
    // QRect. Each non-white pixel is united as a 1x1 rect: ink at (3,4) and (7,9) gives QRect(3,
    // 4, 5, 6).
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if ((img.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF)
                box |= QRect(x, y, 1, 1);
    return box;
}

QByteArray encode(const QImage& img, const char* format)
{
    QByteArray bytes;
    // The buffer writes into bytes, so the encoded file ends up in the returned array.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    img.save(&buffer, format);
    return bytes;
}

} // namespace DesignFixtures

#include "base/Exceptions.h"

int UnwritableElement::Broken() const
{
    // Throwing from the READ accessor makes every read of the Broken property fail.
    throw Exception(QStringLiteral("disk on fire"));
}
