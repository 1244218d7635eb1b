#include "support_ExchangeFixtures.h"

#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace ExchangeFixtures
{

std::unique_ptr<TdxMemData> makeRecords()
{
    auto data = std::make_unique<TdxMemData>();
    data->SetName(QStringLiteral("MemData"));
    data->AddField(QStringLiteral("Aktennummer"), ftString, 10);
    data->AddField(QStringLiteral("Name"), ftString, 30);
    data->AddField(QStringLiteral("Jahr"), ftInteger);
    data->AddField(QStringLiteral("Betrag"), ftCurrency);
    data->AddField(QStringLiteral("Datum"), ftDate);
    data->AddField(QStringLiteral("Aktiv"), ftBoolean);
    data->AddField(QStringLiteral("Zeit"), ftTime);
    data->AddField(QStringLiteral("Menge"), ftFloat);
    data->Open();
    return data;
}

void addRecord(TdxMemData& data, const QStringList& values)
{
    data.Append();
    for (int i = 0; i < values.size(); ++i)
        if (!values.at(i).isEmpty())
            data.SetFieldValue(i + 1, values.at(i));
    data.Post();
}

void addSampleRecords(TdxMemData& data)
{
    addRecord(data,
        { QStringLiteral("A-0001"), QStringLiteral("Müller; \"Hans\""), QStringLiteral("2024"),
            QStringLiteral("1234.5"), QStringLiteral("2024-12-31"), QStringLiteral("True"), QStringLiteral("08:30:00"),
            QStringLiteral("0.25") });
    addRecord(data,
        { QStringLiteral("=1+2"), QStringLiteral("Zeile 1\nZeile 2"), QStringLiteral("-5"), QStringLiteral("-0.99"),
            QStringLiteral("0999-01-02"), QStringLiteral("False"), QStringLiteral("23:59:59"),
            QStringLiteral("1234567.125") });
    addRecord(data,
        { QStringLiteral("@x"), QStringLiteral("+49 Straße ÄÖÜß €"), QString(), QString(), QString(), QString(),
            QString(), QStringLiteral("-1e-7") });
}

QStringList rows(const TdxMemData& data)
{
    QStringList out;
    for (int s = 0; s < data.StoredRecordCount(); ++s) {
        QStringList cells;
        for (int f = 1; f < data.FieldCount(); ++f)
            cells << (data.StoredIsNull(s, f) ? QStringLiteral("<null>") : data.StoredText(s, f));
        out << cells.join(u'|');
    }
    return out;
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

QString python()
{
    if (QFileInfo::exists(QStringLiteral("/usr/bin/python3")))
        return QStringLiteral("/usr/bin/python3");
    return QStandardPaths::findExecutable(QStringLiteral("python3"));
}

} // namespace ExchangeFixtures
