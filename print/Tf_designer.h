#pragma once
#include "TLabelPrint.h"
#include "data/TField.h"
#include "widgets/TComponentInspector.h"

#include <QDialog>
#include <QIcon>
#include <QList>
#include <QPointer>
#include <memory>
#include <optional>

class QAction;
class QLabel;
class QMenu;
class QScrollArea;
class QSpinBox;
class QTimer;
class TComponent;
class TCustomDesignCtrl;
class TFormDesigner;
class TRsRuler;

// The label designer window: a Professional layout's elements on the label surface lp_main,
// edited through the form designer and the inspector, with millimetre rulers and a zoom.
// The layout is read from and saved into DesignField.
class Tf_designer : public QDialog, public ILabelDesignerWindow
{
    Q_OBJECT
public:
    explicit Tf_designer(QWidget* parent = nullptr);
    ~Tf_designer() override;

    // --- the print job's seam
    void SetDesignField(const TField& field) override { DesignField = field; }
    TDesignPanel* Surface() override { return lp_main; }
    void ShowDesignWindow(double labelWidth, double labelHeight) override;
    // The first half of ShowDesignWindow: the label size, without showing the window.
    void SetLabelSize(double labelWidth, double labelHeight);

    // --- handlers and operations
    void FormShow();
    void FormClose();
    void se_zoomChange();
    void SetZoom();
    void tb_ComponentClick(QAction* action);
    void SetTools(QAction* action);
    void al_designerUpdate();
    void LoadLayout();
    // False when the layout was not saved (the user declined, or there was nothing to save into).
    bool SaveLayout();
    // Changed since it was loaded or last saved: elements, their properties and order, locks.
    bool IsModified() const;
    void ZoomToFit();
    void ApplyZoom(int zoom);
    void DeleteSelected();
    void LockControl();
    void ShowControlInfo(TCustomDesignCtrl* control);

    void DesignerMoveSizeControl(TComponent* control);
    void DesignerSelectControl(TComponent* control);
    void DesignerAddControl(TComponent* control);
    void DesignerControlDblClick(TComponent* control);
    void DesignerPasteComponent(TComponent* component);
    void DesignerComponentHint(TComponent* control, QString& hint);
    void InspGetButtonType(int row, TComponentInspector::TButtonType& type);
    void InspGetValuesList(int row, QStringList& values);
    void InspSetValue(int row, QString& value, bool& accept);

    // The zoom that fits a label of that size into a scroll box of that outer size.
    static int FitZoom(const QSize& outer, double widthMM, double heightMM);

    // --- parts, for the program and its tests
    TFormDesigner* Designer() const;
    TComponentInspector* Insp() const;
    QSpinBox* ZoomEdit() const;
    QScrollArea* ScrollBox() const;
    TRsRuler* RulerX() const;
    TRsRuler* RulerY() const;
    QAction* Action(const QString& name) const;
    QString StatusText(int panel) const;
    QMenu* PopupMenu() const { return pm_designer; }
    double LabelWidth = 0;
    double LabelHeight = 0;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

public:
    void done(int result) override;

private:
    class SurfaceHost;
    void layoutSurface();
    void layoutRulers();
    void setStatus(int panel, const QString& text);
    void showLabelSize();
    void inspValueApplied(int row);
    TCustomDesignCtrl* createElement(QAction* action);
    void forgetLocks(const QList<TComponent*>& controls);
    std::optional<QString> designState() const;

    // The generated form, kept out of this header (its namespace clashes with Ui()).
    struct Form;
    std::unique_ptr<Form> ui;
    std::unique_ptr<SurfaceHost> m_host;
    TComponent* m_root; // owns lp_main and every element; the window's component scope
    TDesignPanel* lp_main;
    TField DesignField;
    QMenu* pm_designer;
    QList<QIcon> il_designer;
    QList<QLabel*> m_panels;
    QPointer<TCustomDesignCtrl> m_infoControl; // the element status panel 2 describes
    QTimer* m_idle;
    bool m_clipboardRead = false;
    bool m_clipboardHasLayout = false;
    QString m_unread; // what the reading of the stored layout left out, for the messages
    std::optional<QString> m_savedState; // designState() when loaded or last saved
};

// The window the print job's designer seam creates.
std::unique_ptr<ILabelDesignerWindow> CreateLabelDesignerWindow(TComponent* owner);
