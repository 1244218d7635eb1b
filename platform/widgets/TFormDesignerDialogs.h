#pragma once
#include "widgets/TFormDesigner.h"

#include <QDialog>
#include <QWidget>
#include <functional>

class QButtonGroup;
class QSpinBox;

// The form designer's modeless alignment palette: one button per alignment of the selection.
class TAlignmentPalette : public QWidget
{
    Q_OBJECT
public:
    explicit TAlignmentPalette(QWidget* parent);
    void Setup(bool stayOnTop, bool showHints, bool flatButtons);
    std::function<void(TFormDesigner::THorzAlign, TFormDesigner::TVertAlign)> OnCommand;

private:
    QList<class QToolButton*> m_buttons;
};

// Aligns the selection horizontally and vertically.
class TAlignDialog : public QDialog
{
    Q_OBJECT
public:
    explicit TAlignDialog(QWidget* parent = nullptr);
    TFormDesigner::THorzAlign Horizontal() const;
    TFormDesigner::TVertAlign Vertical() const;
    QButtonGroup* HorizontalGroup() const { return m_horz; }
    QButtonGroup* VerticalGroup() const { return m_vert; }

private:
    QButtonGroup* m_horz;
    QButtonGroup* m_vert;
};

// Sizes the selection: each side unchanged, to the smallest, to the largest, or to a value.
class TSizeDialog : public QDialog
{
    Q_OBJECT
public:
    TSizeDialog(const QSize& current, QWidget* parent = nullptr);
    TFormDesigner::TSizeRule WidthRule() const;
    TFormDesigner::TSizeRule HeightRule() const;
    int WidthValue() const;
    int HeightValue() const;
    QButtonGroup* WidthGroup() const { return m_width; }
    QButtonGroup* HeightGroup() const { return m_height; }
    QSpinBox* WidthEdit() const { return m_widthValue; }
    QSpinBox* HeightEdit() const { return m_heightValue; }

private:
    QButtonGroup* m_width;
    QButtonGroup* m_height;
    QSpinBox* m_widthValue;
    QSpinBox* m_heightValue;
};
