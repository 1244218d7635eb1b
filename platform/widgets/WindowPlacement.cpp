#include "widgets/WindowPlacement.h"

#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QScreen>
#include <QWidget>

namespace
{
// The menu bars of the main windows shown, in global coordinates.
QList<QRect> menuBars(const QWidget* except)
{
    QList<QRect> bars;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        auto* main = qobject_cast<QMainWindow*>(w);
        if (!main || main == except || !main->isVisible() || !main->menuWidget() || !main->menuWidget()->isVisible())
            continue;
        const QWidget* bar = main->menuWidget();
        bars << QRect(bar->mapToGlobal(QPoint(0, 0)), bar->size());
    }
    return bars;
}
} // namespace

void PlaceWindow(QWidget* window, const QWidget* owner, Placement placement)
{
    if (!window)
        return;
    window->ensurePolished();
    if (!window->testAttribute(Qt::WA_Resized))
        window->adjustSize();
    const QScreen* screen = owner ? owner->screen() : window->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect avail = screen->availableGeometry();
    const QRect ownerFrame = owner ? owner->frameGeometry() : avail;
    // The window's frame is known only once shown; the owner's stands in for it.
    const QSize frameExtra = owner && owner->isVisible() ? owner->frameGeometry().size() - owner->size() : QSize();
    QRect r(QPoint(0, 0), window->size() + frameExtra);
    r.setSize(r.size().boundedTo(avail.size()));

    constexpr int gap = 8;
    if (placement == Placement::Centred) {
        r.moveCenter(ownerFrame.center());
    } else {
        r.moveTop(ownerFrame.center().y() - r.height() / 2);
        r.moveLeft(ownerFrame.right() + 1 + gap);
        if (r.right() > avail.right())
            r.moveRight(ownerFrame.left() - 1 - gap);
    }
    // Wholly on the screen.
    r.moveLeft(std::clamp(r.left(), avail.left(), avail.right() + 1 - r.width()));
    r.moveTop(std::clamp(r.top(), avail.top(), avail.bottom() + 1 - r.height()));
    // Below any main menu it would cover; shorter when the room below is too small.
    for (const QRect& bar : menuBars(window)) {
        if (!r.intersects(bar))
            continue;
        r.moveTop(bar.bottom() + 1);
        if (r.bottom() > avail.bottom())
            r.setBottom(avail.bottom());
    }
    if (r.size() != window->size() + frameExtra)
        window->resize((r.size() - frameExtra).expandedTo(window->minimumSize()));
    window->move(r.topLeft());
}
