#include "TestSupportUi.h"

#include <QAction>
#include <QApplication>
#include <QTimer>
#include <QWidget>

namespace TestSupport {

void Trigger(QWidget* form, const char* action) { Child<QAction>(form, QString::fromLatin1(action))->trigger(); }

void OnNextModal(std::function<void(QWidget*)> act)
{
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            timer->stop();
            timer->deleteLater();
            act(modal);
        }
    });
    timer->start();
}

}  // namespace TestSupport
