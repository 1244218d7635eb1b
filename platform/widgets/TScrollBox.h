#pragma once
#include <QScrollArea>

// A scroll area that can keep margins around its viewport for fixed side bars (rulers).
class TScrollBox : public QScrollArea
{
    Q_OBJECT
public:
    explicit TScrollBox(QWidget* parent = nullptr)
        : QScrollArea(parent)
    {
    }
    void SetViewportMargins(int left, int top, int right, int bottom) { setViewportMargins(left, top, right, bottom); }
};
