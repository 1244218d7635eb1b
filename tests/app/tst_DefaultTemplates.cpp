#include "TestRegistry.h"
#include "TestSupport.h"
#include "support_TemplateFixtures.h"

#include "SystemHelpers.h"
#include "component/ComponentStream.h"
#include "data/TdxMemData.h"
#include "design/TDesignBarcode.h"
#include "design/TDesignColorText.h"
#include "design/TDesignPanel.h"
#include "design/TDesignShape.h"
#include "design/TDesignText.h"
#include "sql/SqlDatabase.h"
#include "sql/SqlTable.h"
#include "standard/TLabelDesign.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QTest>

#include <functional>
#include <map>

using namespace TemplateFixtures;

// Regenerate the Professional layout sources with TAVINDOR_WRITE_LAYOUTS=1 after a change of
// what the label surface writes.

namespace
{
const QString kBuilt = QStringLiteral(TAVINDOR_BINARY_DIR "/bin/templates/");
const QString kLayoutSources = QStringLiteral(TAVINDOR_SOURCE_DIR "/resources/templates/layouts/");

// The label designer as it stores a layout: the surface lp_main on the designer window,
// referring to the template module's data sources.
struct Designer {
    TComponent window;
    TComponent module;
    TdxMemData* memLabel;
    TDataSource* records;
    TDataSource* colors;
    TDesignPanel* panel;
    Designer()
    {
        window.SetName(QStringLiteral("f_designer"));
        module.SetName(QStringLiteral("dm_templates"));
        // The records to print have the structure of the database's "UserData".
        memLabel = new TdxMemData(&module);
        memLabel->SetName(QStringLiteral("MemLabel"));
        for (const char* field : { "Aktennummer", "Name", "Vorname", "Jahr", "Abteilung" })
            memLabel->AddField(QLatin1String(field), ftString, 40);
        memLabel->Open();
        records = new TDataSource(&module);
        records->SetName(QStringLiteral("ds_MemLabel"));
        records->SetDataSet(memLabel);
        colors = new TDataSource(&module);
        colors->SetName(QStringLiteral("ds_colorTable"));
        RegisterModule(&module);
        panel = new TDesignPanel(&window);
        panel->SetName(QStringLiteral("lp_main"));
        panel->SetPixelLeft(25);
        panel->SetPixelTop(25);
    }
    ~Designer() { UnregisterModule(&module); }

    template <class T> T* add(double left, double top, double width, double height)
    {
        auto* e = new T(&window);
        e->SetDesigning(true); // a data caption stores its column's name
        e->SetParent(panel);
        e->SetLeft(left);
        e->SetTop(top);
        e->SetWidth(width);
        e->SetHeight(height);
        return e;
    }
    TDesignColorText* colorText(double left, double top, double width, double height, int field, TCaptionPos pos,
        int start, int length, int fontSize)
    {
        auto* e = add<TDesignColorText>(left, top, width, height);
        e->SetCaptionTyp(ltData);
        e->SetCaptionField(field);
        e->SetCaptionPos(pos);
        e->SetCaptionStart(start);
        e->SetCaptionLength(length);
        e->SetCaptionChar(ccUpper);
        e->SetAutoSize(true); // "SCH" shrinks into a band
        e->SetFontSize(fontSize);
        e->SetHAlignment(taHCenter);
        e->SetVAlignment(taVCenter);
        return e;
    }
    TDesignText* text(double left, double top, double width, double height, int field, int size, bool bold,
        TAngle angle, THAlignment align)
    {
        auto* e = add<TDesignText>(left, top, width, height);
        e->SetCaptionTyp(ltData);
        e->SetCaptionField(field);
        e->SetAutoSize(true);
        e->SetTransparent(true);
        e->SetAngle(angle);
        e->SetHAlignment(align);
        e->SetVAlignment(taVCenter);
        e->Font()->SetName(QStringLiteral("Arial"));
        e->Font()->SetSize(size);
        e->Font()->SetStyle(bold ? TFontStyles(fsBold) : TFontStyles());
        return e;
    }
    TDesignBarcode* barcode(double left, double top, double width, double height, int field, TAngle angle)
    {
        auto* e = add<TDesignBarcode>(left, top, width, height);
        e->SetCaptionTyp(ltData);
        e->SetCaptionField(field);
        e->SetCaptionChar(ccUpper);
        e->SetCaptionTrans(true);
        e->SetBCTyp(bcCode128B);
        e->SetAngle(angle);
        return e;
    }
    TDesignShape* frame(double left, double top, double width, double height, TShapeType shape)
    {
        auto* e = add<TDesignShape>(left, top, width, height);
        e->SetShape(shape);
        e->SetTransparent(true);
        return e;
    }
    QString text()
    {
        QString s;
        if (!panel->SaveToString(s))
            qFatal("the layout cannot be written");
        return s;
    }
};

// The data fields of the Professional database's "UserData", numbered as the label records
// number them (0 is RecId).
enum { fAktennummer = 1, fName = 2, fVorname = 3, fJahr = 4, fAbteilung = 5 };
constexpr int kCodeLength = 10; // Aktennummer VARCHAR(10)

// A filing label: the file number's characters as colour bands (counted from the right, so
// that the last digits always stand in the same place), the year's colour, the name, a barcode.
QString farbcode70x36()
{
    Designer d;
    d.panel->SetWidth(70);
    d.panel->SetHeight(36);
    d.panel->SetDataSource(d.records);
    d.panel->SetCTDataSource(d.colors);
    d.frame(0.5, 0.5, 69, 35, stRoundRect);
    for (int i = 0; i < kCodeLength; ++i)
        d.colorText(3 + i * 6.4, 2.5, 6.2, 11, fAktennummer, soRight, kCodeLength - i, 1, 14);
    d.text(3, 15, 46, 6.5, fName, 12, true, ta0, taLeft);
    d.text(3, 21.5, 46, 5, fVorname, 10, false, ta0, taLeft);
    d.colorText(51, 15, 16, 11.5, fJahr, soRight, 1, 2, 16);
    // The bars fill the element whatever the number's length: a narrower, centred element keeps
    // the quiet zones a scanner needs (ten modules each side) even for a one-character number.
    d.barcode(15, 28, 40, 6, fAktennummer, ta0);
    return d.text();
}

// A folder spine: name, first name and barcode read upwards, the department, the year's
// colour and the file number's colour bands from top to bottom.
QString farbcodeSpine()
{
    Designer d;
    d.panel->SetWidth(38);
    d.panel->SetHeight(190);
    d.panel->SetDataSource(d.records);
    d.panel->SetCTDataSource(d.colors);
    d.frame(0.5, 0.5, 37, 189, stRectangle);
    d.text(3, 4, 13, 92, fName, 20, true, ta90, taLeft);
    d.text(16, 4, 9, 92, fVorname, 14, false, ta90, taLeft);
    // Centred between the frame and the department, shorter than the texts: room for the
    // quiet zones (see above).
    d.barcode(26, 18.5, 9, 62, fAktennummer, ta90);
    d.text(3, 98, 32, 7, fAbteilung, 10, false, ta0, taHCenter);
    d.colorText(3, 107, 32, 14, fJahr, soRight, 1, 2, 20);
    for (int i = 0; i < kCodeLength; ++i)
        d.colorText(3, 123 + i * 6.4, 32, 6.2, fAktennummer, soRight, kCodeLength - i, 1, 14);
    return d.text();
}

const std::map<QString, std::function<QString()>>& professionalLayouts()
{
    static const std::map<QString, std::function<QString()>> layouts = {
        { QStringLiteral("farbcode-70x36.txt"), farbcode70x36 },
        { QStringLiteral("farbcode-spine.txt"), farbcodeSpine },
    };
    return layouts;
}

QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Stored layout text: UTF-16 little-endian, no byte-order mark, no terminator.
QString fromStored(const QByteArray& bytes)
{
    QString s;
    for (int i = 0; i + 1 < bytes.size(); i += 2)
        s.append(QChar(char16_t(quint8(bytes[i]) | (quint8(bytes[i + 1]) << 8))));
    return s;
}

struct Template {
    QString name;
    QByteArray design, designPro;
    QString designType, designProType;
};

// The templates of a built database, read by the main data module as the program opens it.
QList<Template> templatesOf(Fixture& f, const QString& file)
{
    QList<Template> out;
    if (!f.open(kBuilt + file))
        return out;
    TSqlTable* t = f.templates.tTemplates();
    for (t->First(); !t->Eof(); t->Next()) {
        Template tp;
        tp.name = t->FieldText(t->FieldByName(QStringLiteral("Bezeichnung")));
        tp.design = t->FieldValue(t->FieldByName(QStringLiteral("Design"))).toByteArray();
        tp.designPro = t->FieldValue(t->FieldByName(QStringLiteral("DesignPro"))).toByteArray();
        out << tp;
    }
    QSqlQuery q(f.module.db()->Connection());
    q.exec(QStringLiteral("SELECT typeof(Design), typeof(DesignPro) FROM templates ORDER BY rowid"));
    for (int i = 0; q.next() && i < out.size(); ++i) {
        out[i].designType = q.value(0).toString();
        out[i].designProType = q.value(1).toString();
    }
    return out;
}

QStringList builtDatabases()
{
    return QDir(kBuilt).entryList({ QStringLiteral("*.tdbd") }, QDir::Files, QDir::Name);
}
} // namespace

class DefaultTemplates : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // The shipped sources are exactly what the label designer writes for these layouts.
    void professionalLayoutSources()
    {
        const bool write = qEnvironmentVariableIsSet("TAVINDOR_WRITE_LAYOUTS");
        for (const auto& [file, build] : professionalLayouts()) {
            const QString text = build();
            if (write) {
                QFile out(kLayoutSources + file);
                QVERIFY(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
                out.write(text.toUtf8());
                continue;
            }
            QCOMPARE(QString::fromUtf8(readFile(kLayoutSources + file)), text);
        }
    }

    // The build makes both default databases; each opens in its mode with its records'
    // structure, colour table and templates.
    void builtDatabasesOpen_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("professional");
        QTest::newRow("Standard") << "Standard.tdbd" << false;
        QTest::newRow("Farbcode") << "Farbcode.tdbd" << true;
    }
    void builtDatabasesOpen()
    {
        QFETCH(QString, file);
        QFETCH(bool, professional);
        QVERIFY2(builtDatabases().contains(file), qPrintable(builtDatabases().join(QLatin1Char(' '))));
        Fixture f;
        QVERIFY(f.open(kBuilt + file));
        QVERIFY(f.ui.log.isEmpty());
        QCOMPARE(f.module.Professional(), professional);
        TdxMemData* data = f.module.MemData();
        QCOMPARE(data->FieldName(fAktennummer), QStringLiteral("Aktennummer"));
        QCOMPARE(data->FieldSize(fAktennummer), kCodeLength);
        QCOMPARE(data->FieldName(fName), QStringLiteral("Name"));
        QVERIFY(f.templates.tTemplates()->RecordCount() >= 2);
        // Every digit and letter has its colours.
        TSqlTable* colors = f.module.tcolorTable();
        for (const QChar c : QStringLiteral("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZÄÖÜ")) {
            colors->SetFilter(QStringLiteral("CHAR"), QString(c), false);
            QVERIFY2(colors->RecordCount() == 1, qPrintable(QString(c)));
        }
        if (professional) {
            QCOMPARE(data->FieldName(fVorname), QStringLiteral("Vorname"));
            QCOMPARE(data->FieldName(fJahr), QStringLiteral("Jahr"));
            QCOMPARE(data->FieldName(fAbteilung), QStringLiteral("Abteilung"));
            // The years the layouts colour.
            for (int year = 20; year <= 35; ++year) {
                colors->SetFilter(QStringLiteral("CHAR"), QString::number(year), false);
                QVERIFY2(colors->RecordCount() == 1, qPrintable(QString::number(year)));
            }
        }
    }

    // Layouts are stored as UTF-16LE bytes (a BLOB, no byte-order mark, no terminator); every
    // Standard layout reads into the Standard model and every Professional one into a label
    // surface to the end, and writes back as it was stored.
    void shippedLayoutsRead()
    {
        int standard = 0, pro = 0;
        for (const QString& file : builtDatabases()) {
            // The fake template module of the designer below must be the only one.
            const QList<Template> templates = [&file] {
                Fixture f;
                return templatesOf(f, file);
            }();
            QVERIFY2(!templates.isEmpty(), qPrintable(file));
            for (const Template& t : templates) {
                const QString where = file + QStringLiteral(": ") + t.name;
                QCOMPARE(t.designType, QStringLiteral("blob"));
                QCOMPARE(t.designProType, QStringLiteral("blob"));
                for (const QByteArray& bytes : { t.design, t.designPro }) {
                    QVERIFY2(bytes.size() % 2 == 0, qPrintable(where));
                    if (bytes.isEmpty())
                        continue;
                    QVERIFY2(!bytes.startsWith("\xFF\xFE"), qPrintable(where));
                    QVERIFY2(!bytes.endsWith(QByteArray(2, '\0')), qPrintable(where));
                    QVERIFY2(fromStored(bytes).startsWith(QStringLiteral("object ")), qPrintable(where));
                    QVERIFY2(bytes.at(1) == '\0', qPrintable(where)); // little-endian 'o'
                }

                QVERIFY2(!t.design.isEmpty(), qPrintable(where));
                const QString design = fromStored(t.design);
                TComponent owner;
                auto* layout = new TLabelDesign(&owner);
                const ReadStop stop = layout->LoadFromString(design);
                QVERIFY2(
                    !stop.stopped, qPrintable(where + QStringLiteral(" line %1: %2").arg(stop.line).arg(stop.reason)));
                QCOMPARE(layout->SaveToString(), design);
                ++standard;

                if (t.designPro.isEmpty())
                    continue;
                const QString text = fromStored(t.designPro);
                Designer d;
                const ReadStop proStop = StringToComponent(text, d.panel);
                QVERIFY2(!proStop.stopped,
                    qPrintable(where + QStringLiteral(" line %1: %2").arg(proStop.line).arg(proStop.reason)));
                QCOMPARE(d.panel->Name(), QStringLiteral("lp_main"));
                QCOMPARE(d.panel->DataSource(), d.records);
                QCOMPARE(d.panel->CTDataSource(), d.colors);
                // Written again from the designer, as the designer stores it.
                for (int i = 0; i < d.panel->ControlCount(); ++i)
                    d.panel->Controls(i)->SetDesigning(true);
                QCOMPARE(d.text(), text);

                // What the layouts are made of.
                QList<int> codePositions;
                QList<int> textFields;
                int shapes = 0, barcodes = 0, years = 0;
                for (int i = 0; i < d.panel->ControlCount(); ++i) {
                    TComponent* c = d.panel->Controls(i);
                    QCOMPARE(c->Owner(), &d.window);
                    if (auto* color = qobject_cast<TDesignColorText*>(c)) {
                        QCOMPARE(color->CaptionTyp(), ltData);
                        if (color->CaptionField() == fAktennummer && color->CaptionLength() == 1)
                            codePositions << color->CaptionStart();
                        else if (color->CaptionField() == fJahr && color->CaptionLength() == 2)
                            ++years;
                        else
                            QFAIL(qPrintable(where + QStringLiteral(": unexpected colour text ") + c->Name()));
                    } else if (auto* barcode = qobject_cast<TDesignBarcode*>(c)) {
                        QCOMPARE(barcode->CaptionField(), int(fAktennummer));
                        ++barcodes;
                    } else if (auto* plain = qobject_cast<TDesignText*>(c)) {
                        textFields << plain->CaptionField();
                    } else if (qobject_cast<TDesignShape*>(c)) {
                        ++shapes;
                    }
                }
                std::sort(codePositions.begin(), codePositions.end());
                QList<int> all;
                for (int p = 1; p <= kCodeLength; ++p)
                    all << p;
                QCOMPARE(codePositions, all);
                QCOMPARE(years, 1);
                QCOMPARE(barcodes, 1);
                QCOMPARE(shapes, 1);
                QVERIFY2(textFields.contains(fName) && textFields.contains(fVorname), qPrintable(where));
                ++pro;
            }
        }
        QVERIFY(standard >= 5);
        QCOMPARE(pro, int(professionalLayouts().size()));
    }
};

TN_TEST(DefaultTemplates);
#include "tst_DefaultTemplates.moc"
