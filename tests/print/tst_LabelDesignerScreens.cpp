/*
 * Opens the label designer over one label record, a ten-row colour table and a generated picture.
 * It adds one element of each kind through the window's actions and places it in millimetres on a
 * 70 x 36 label. It then selects each element in turn and grabs the window. Each grab must show
 * the inspector holding just that element and a red grab handle at the element's top-left corner.
 * When the screenshot environment variable names a folder, each grab is saved there under its
 * index and the element's name.
 */
#include "TestRegistry.h"
#include "TestSupport.h"

#include "ScriptedUi.h"
#include "Tf_designer.h"
#include "data/TdxMemData.h"
#include "design/TDesignImage.h"
#include "design/TDesignText.h"
#include "widgets/TComponentInspector.h"
#include "widgets/TFormDesigner.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

// The designer window with one element of each kind selected in turn. With
// TAVINDOR_SCREENSHOTS=<folder> each view is also written there (scripts/designer-screenshots
// runs this under a real X display).
class LabelDesignerScreens : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // The window's texts as the user reads them.
    void initTestCase() { TestSupport::useShippedTexts(QStringLiteral("Deutsch")); }
    // English is restored for the test classes that run afterwards.
    void cleanupTestCase() { TestSupport::useShippedTexts(QStringLiteral("English")); }
    void eachKindSelectedInTurn()
    {
        ScriptedUi ui;
        ScopedUi scoped(&ui);
        TComponent owner;
        auto* records = new TdxMemData(&owner);
        // Three string columns of 40 characters each. Only the first column gets a value, in the
        // one record below.
        for (const char* f : { "Aktennummer", "Name", "Vorname" })
            records->AddField(QString::fromLatin1(f), ftString, 40);
        records->Open();
        records->Append();
        records->SetFieldValue(1, QStringLiteral("4711"));
        records->Post();
        auto* source = new TDataSource(&owner);
        source->SetDataSet(records);
        // A colour table: each digit in its own colour.
        auto* colors = new TdxMemData(&owner);
        colors->AddField(QStringLiteral("CHAR"), ftString, 3);
        colors->AddField(QStringLiteral("FontColor"), ftLargeint);
        colors->AddField(QStringLiteral("FontName"), ftString, 50);
        colors->AddField(QStringLiteral("FontSize"), ftInteger);
        colors->AddField(QStringLiteral("FontStyle"), ftInteger);
        colors->AddField(QStringLiteral("BackColor"), ftLargeint);
        colors->AddField(QStringLiteral("FontOutline"), ftBoolean);
        colors->Open();
        // The background colour cycles through these four entries, so the ten digits reuse them.
        const qint64 back[4] = { 0x0000FF, 0x00A000, 0xFF0000, 0x00FFFF };
        for (int i = 0; i < 10; ++i) {
            colors->Append();
            // CHAR holds the digit itself, so each digit of a colour text can find its own row.
            colors->SetFieldValue(1, QString::number(i));
            // Every fourth digit (3 and 7) gets a black font; all other digits get white.
            colors->SetFieldValue(2, qint64(i % 4 == 3 ? 0x000000 : 0xFFFFFF));
            colors->SetFieldValue(3, QStringLiteral("DejaVu Sans"));
            colors->SetFieldValue(4, 12);
            colors->SetFieldValue(5, 1);
            colors->SetFieldValue(6, back[i % 4]);
            colors->SetFieldValue(7, false);
            colors->Post();
        }
        auto* colorSource = new TDataSource(&owner);
        colorSource->SetDataSet(colors);
        QTemporaryDir dir;
        const QString picture = dir.filePath(QStringLiteral("picture.png"));
        QImage img(120, 90, QImage::Format_RGB32);
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                img.setPixel(x, y, qRgb(2 * x, 2 * y, 160));
        img.save(picture);
        // One template record with an empty layout blob, so the window opens on an empty surface.
        auto* templates = new TdxMemData(&owner);
        templates->AddField(QStringLiteral("DesignLayout"), ftBlob);
        templates->Open();
        templates->Append();
        templates->Post();

        Tf_designer w;
        w.SetDesignField(TField(templates, QStringLiteral("DesignLayout")));
        w.Surface()->SetDataSource(source);
        w.Surface()->SetCTDataSource(colorSource);
        w.Surface()->SetLabelBorder({ 2, 2, 2, 2, false });
        w.SetLabelSize(70, 36);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        const QString folder = qEnvironmentVariable("TAVINDOR_SCREENSHOTS");
        if (!folder.isEmpty())
            QDir().mkpath(folder);
        struct Kind {
            const char* action;
            double left, top, width, height;
        };
        // Left, top, width and height in millimetres; together the six elements fit inside the 70
        // x 36 label without overlapping.
        const Kind kinds[] = { { "a_LabelText", 3, 3, 30, 7 }, { "a_ColorText", 36, 3, 30, 7 },
            { "a_LabelBarcode", 3, 12, 40, 12 }, { "a_LabelShape", 47, 12, 10, 10 }, { "a_LabelImage", 59, 12, 8, 10 },
            { "a_LabelSpace", 3, 26, 64, 7 } };
        for (const Kind& k : kinds) {
            // Each action adds its element and selects it, so the element just added is
            // Selection(0).
            w.Action(QString::fromLatin1(k.action))->trigger();
            auto* c = qobject_cast<TCustomDesignCtrl*>(w.Designer()->Selection(0));
            QVERIFY(c);
            c->SetLeft(k.left);
            c->SetTop(k.top);
            c->SetWidth(k.width);
            c->SetHeight(k.height);
            // Both text kinds get digits, so the colour text is drawn from the colour table.
            if (auto* t = qobject_cast<TCustomDesignText*>(c))
                t->SetCaption(QStringLiteral("0815"));
            if (auto* i = qobject_cast<TDesignImage*>(c))
                i->Picture()->LoadFromFile(picture);
            w.DesignerMoveSizeControl(c);
        }
        for (int i = 0; i < w.Surface()->ControlCount(); ++i) {
            TComponent* c = w.Surface()->Controls(i);
            w.Designer()->Select(c);
            QApplication::processEvents();
            // Selecting a single element must leave exactly that element in the inspector.
            QCOMPARE(w.Insp()->InstanceCount(), 1);
            QCOMPARE(w.Insp()->Instance(0), c);
            // Every row in view, the unfolded ones too.
            w.Insp()->Tree()->expandAll();
            QApplication::processEvents();
            const QImage shot = w.grab().toImage();
            // The single selection's grab handles are red, at the element's corners.
            auto* e = qobject_cast<TCustomDesignCtrl*>(c);
            // The element's top-left corner in window coordinates: the designer's margin plus the
            // element's pixel offset, mapped from the designer to the window.
            const QPoint corner = w.Designer()->mapTo(
                &w, QPoint(TFormDesigner::Margin() + e->PixelLeft(), TFormDesigner::Margin() + e->PixelTop()));
            // The corner is checked only if it lies inside the grab; the mask drops the alpha
            // byte.
            if (QRect(QPoint(), shot.size()).contains(corner))
                QCOMPARE(shot.pixel(corner) & 0xFFFFFF, 0xFF0000u);
            if (!folder.isEmpty())
                shot.save(QDir(folder).filePath(QStringLiteral("designer-%1-%2.png").arg(i).arg(c->Name())));
        }
        // No error may have been reported during the whole run.
        QVERIFY(ui.errors().isEmpty());
    }
};

TN_TEST(LabelDesignerScreens);
#include "tst_LabelDesignerScreens.moc"
