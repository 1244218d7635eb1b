#pragma once
#include <QApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>

// Runs script on the visible top-level dialog of type T once it is shown, from the event loop
// (the dialog runs modally). The script ends the dialog; one that stops at a failed check leaves
// it open, and it is rejected. Stops looking after timeoutMs (a negative value: never).
// Returns the timer that looks (it deletes itself); stopping it gives up early.
template <class T> QTimer* whenShown(std::function<void(T&)> script, int timeoutMs = -1)
{
    auto* timer = new QTimer;
    timer->setInterval(10);
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    QObject::connect(timer, &QTimer::timeout, [timer, script = std::move(script), clock, timeoutMs] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* dialog = qobject_cast<T*>(w);
            if (dialog && dialog->isVisible()) {
                timer->stop();
                timer->deleteLater();
                QPointer<T> guard(dialog);
                script(*dialog);
                if (guard && guard->isVisible())
                    guard->reject();
                return;
            }
        }
        if (timeoutMs >= 0 && clock->elapsed() > timeoutMs) {
            timer->stop();
            timer->deleteLater();
        }
    });
    timer->start();
    return timer;
}
