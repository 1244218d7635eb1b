#pragma once
#include "graphics/TFont.h"
#include "windows/Tf_org.h"

#include <memory>

class QAction;
class QMenu;
class QPainter;
class TDataSource;
class TSqlTable;
class TInspectorItem;
namespace Forms
{
class Ui_TfcolorTable;
}
class TDBCtrlGrid;
class TDBInspector;
class TDBNavigator;

// The colour table window: every row of the open template database's colour table as a
// sample panel in its own look, an inspector of the current row, and dialogs for the colours
// and the font. It works on a table of its own; closing it makes dm's colour table re-read.
class TfcolorTable : public Tf_org
{
    Q_OBJECT
public:
    explicit TfcolorTable(QWidget* parent = nullptr);
    ~TfcolorTable() override;

    TSqlTable* tcolorTable() const { return m_tcolorTable; }
    TDataSource* ds_colorTable() const { return m_ds_colorTable; }
    TDBCtrlGrid* cg_colorTable() const;
    TDBInspector* insp_colorTable() const;
    TDBNavigator* cxDBNavigator1() const;
    QMenu* pm_colortable() const { return m_pm_colortable; }
    QAction* a_fontOutline() const;
    QAction* a_fontColor() const;
    QAction* a_Font() const;
    QAction* a_backColor() const;
    QAction* mi_FontOutline() const { return m_mi_FontOutline; }
    // The declared size of CHAR: 6 until the table was first opened.
    int CharSize() const { return m_charSize; }

    // The handlers.
    void FormShow();
    void FormResize();
    void tcolorTableBeforeOpen();
    void tcolorTableAfterInsert();
    void cg_colorTablePaintPanel(QPainter& painter, int record, const QSize& panel);
    void cg_colorTableClick();
    void pm_colortablePopup();
    void insp_colorTableCallEditor(int row);
    void mi_Action(QObject* Sender);

    void SetFieldValue(const QString& Field, const QVariant& Value);
    void ChooseColor(const QString& Field);
    void ToggleField(const QString& Field);
    void ChooseFont();

protected:
    void FormClose() override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    std::unique_ptr<Forms::Ui_TfcolorTable> ui;
    TDataSource* m_ds_colorTable = nullptr;
    TSqlTable* m_tcolorTable = nullptr;
    QMenu* m_pm_colortable = nullptr;
    QAction *m_mi_FontOutline = nullptr, *m_mi_FontColor = nullptr, *m_mi_Font = nullptr, *m_mi_BackColor = nullptr;
    TFont m_dFont;
    int m_charSize = 6;
};

// The window the program created; nullptr while none exists.
TfcolorTable* fcolorTable();
