#pragma once
#include <QLabel>

// A text panel of the main window's status bar. A text too long for the panel is shortened
// with an ellipsis, at its end or, for paths, in its middle; the whole text shows as a hint.
class TfmainStatusPanel : public QLabel
{
public:
    explicit TfmainStatusPanel(QWidget* parent = nullptr, Qt::TextElideMode elide = Qt::ElideRight);

    QString Text() const { return m_text; }
    void SetText(const QString& text);
    Qt::TextElideMode ElideMode() const { return m_elide; }
    // The text as the panel shows it at its present width.
    QString ShownText() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void updateShown();

    QString m_text;
    Qt::TextElideMode m_elide;
};
