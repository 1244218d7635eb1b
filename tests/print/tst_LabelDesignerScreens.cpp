#include "TestRegistry.h"
#include "TestSupport.h"

#include "ScriptedUi.h"
#include "Tf_designer.h"
#include "data/TdxMemData.h"
#include "design/TDesignText.h"
#include "widgets/TFormDesigner.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QScrollArea>
#include <QTest>

// The designer window with one element of each kind selected in turn. With
// TAVINDOR_SCREENSHOTS=<folder> each view is also written there (scripts/designer-screenshots
// runs this under a real X display).
class LabelDesignerScreens : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void eachKindSelectedInTurn()
    {
        ScriptedUi ui;
        ScopedUi scoped(&ui);
        TComponent owner;
        auto* records = new TdxMemData(&owner);
        for (const char* f : { "Aktennummer", "Name", "Vorname" })
            records->AddField(QString::fromLatin1(f), ftString, 40);
        records->Open();
        records->Append();
        records->SetFieldValue(1, QStringLiteral("4711"));
        records->Post();
        auto* source = new TDataSource(&owner);
        source->SetDataSet(records);
        auto* templates = new TdxMemData(&owner);
        templates->AddField(QStringLiteral("DesignLayout"), ftBlob);
        templates->Open();
        templates->Append();
        templates->Post();

        Tf_designer w;
        w.SetDesignField(TField(templates, QStringLiteral("DesignLayout")));
        w.Surface()->SetDataSource(source);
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
        const Kind kinds[] = { { "a_LabelText", 3, 3, 30, 7 }, { "a_ColorText", 36, 3, 30, 7 },
            { "a_LabelBarcode", 3, 12, 40, 12 }, { "a_LabelShape", 47, 12, 10, 10 }, { "a_LabelImage", 59, 12, 8, 10 },
            { "a_LabelSpace", 3, 26, 64, 7 } };
        for (const Kind& k : kinds) {
            w.Action(QString::fromLatin1(k.action))->trigger();
            auto* c = qobject_cast<TCustomDesignCtrl*>(w.Designer()->Selection(0));
            QVERIFY(c);
            c->SetLeft(k.left);
            c->SetTop(k.top);
            c->SetWidth(k.width);
            c->SetHeight(k.height);
            if (auto* t = qobject_cast<TCustomDesignText*>(c))
                t->SetCaptionField(1);
            w.DesignerMoveSizeControl(c);
        }
        for (int i = 0; i < w.Surface()->ControlCount(); ++i) {
            TComponent* c = w.Surface()->Controls(i);
            w.Designer()->Select(c);
            QApplication::processEvents();
            QCOMPARE(w.Insp()->InstanceCount(), 1);
            QCOMPARE(w.Insp()->Instance(0), c);
            const QImage shot = w.grab().toImage();
            // The single selection's grab handles are red, at the element's corners.
            auto* e = qobject_cast<TCustomDesignCtrl*>(c);
            const QPoint corner = w.Designer()->mapTo(
                &w, QPoint(TFormDesigner::Margin() + e->PixelLeft(), TFormDesigner::Margin() + e->PixelTop()));
            if (QRect(QPoint(), shot.size()).contains(corner))
                QCOMPARE(shot.pixel(corner) & 0xFFFFFF, 0xFF0000u);
            if (!folder.isEmpty())
                shot.save(QDir(folder).filePath(QStringLiteral("designer-%1-%2.png").arg(i).arg(c->Name())));
        }
        QVERIFY(ui.errors().isEmpty());
    }
};

TN_TEST(LabelDesignerScreens);
#include "tst_LabelDesignerScreens.moc"
