#pragma once

// Window tests only.
#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <functional>

// Acts on the next modal window once it shows (the caller then opens it and waits in its loop):
// action gets the window, and must close it.
inline void WhenModalShows(std::function<void(QWidget*)> action)
{
    auto* timer = new QTimer;
    timer->setInterval(10);
    auto tries = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, tries, action] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal && modal->isVisible()) {
            timer->stop();
            timer->deleteLater();
            action(modal);
        } else if (++*tries > 500) {
            timer->stop();
            timer->deleteLater();
        }
    });
    timer->start();
}
