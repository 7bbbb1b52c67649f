/*
 * Drives screens in tests as a user does: controls and actions are found by objectName through
 * Child, a search is typed and clicked, a tree item is clicked where it shows, and modal windows
 * are answered by a timer that polls for them while the screen waits.
 */
#include "TestSupportUi.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <QTimer>
#include <QWidget>

namespace TestSupport {

void Trigger(QWidget* form, const char* action) { Child<QAction>(form, QString::fromLatin1(action))->trigger(); }

void OnNextModal(std::function<void(QWidget*)> act)
{
    // The timer has no parent and deletes itself once a modal window is active; until then it
    // fires every 10 ms.
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            // Stopped before `act` runs, so that another tick during `act` cannot call it a second
            // time, for example when `act` runs an event loop of its own.
            timer->stop();
            timer->deleteLater();
            act(modal);
        }
    });
    timer->start();
}

void Search(QWidget* form, const QString& keyword)
{
    Child<QLineEdit>(form, QStringLiteral("txt_KeyWord"))->setText(keyword);
    QTest::mouseClick(Child<QPushButton>(form, QStringLiteral("btn_search")), Qt::LeftButton);
}

bool ClickItem(QTreeWidget* tree, QTreeWidgetItem* item)
{
    if (!item)
        return false;
    tree->scrollToItem(item);
    // The click lands at the centre of the item's rectangle in viewport coordinates, which is only
    // on screen after the scroll above.
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(item).center());
    return true;
}

QStringList Items(const QComboBox* box)
{
    QStringList items;
    for (int i = 0; i < box->count(); ++i)
        items << box->itemText(i);
    return items;
}

}  // namespace TestSupport
