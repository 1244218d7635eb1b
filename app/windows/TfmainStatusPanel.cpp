/*
 * Keeps the whole text apart from what the label shows: SetText stores it, puts it in the tooltip
 * and shortens it to the panel's width, and each resize shortens it again from the stored text.
 */
#include "windows/TfmainStatusPanel.h"

TfmainStatusPanel::TfmainStatusPanel(QWidget* parent, Qt::TextElideMode elide)
    : QLabel(parent)
    , m_elide(elide)
{
    setAlignment(Qt::AlignCenter);
    setTextFormat(Qt::PlainText);
    // The panel keeps the width the status bar gives it, whatever the text.
    setMinimumWidth(1);
}

void TfmainStatusPanel::SetText(const QString& text)
{
    m_text = text;
    setToolTip(text);
    updateShown();
}

QString TfmainStatusPanel::ShownText() const
{
    // Leaves a few pixels of slack inside the margins; a panel narrower than that gets a width of
    // 0, which elides the text to nothing.
    const int room = contentsRect().width() - 2 * margin() - 4;
    return fontMetrics().elidedText(m_text, m_elide, qMax(0, room));
}

void TfmainStatusPanel::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    updateShown();
}

void TfmainStatusPanel::updateShown()
{
    const QString shown = ShownText();
    if (text() != shown)
        setText(shown);
}
