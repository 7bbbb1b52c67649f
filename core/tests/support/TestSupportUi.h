#pragma once
// What the screen tests share: controls and actions found by their objectName, and modal windows
// answered while the screen waits on them.
#include <QObject>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <functional>

class QComboBox;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

namespace TestSupport {

// The control or action of that name below the form; a missing one is reported and gives null.
template <class T>
T* Child(QObject* form, const QString& name)
{
    T* c = form->findChild<T*>(name);
    if (!c)
        qWarning("no control %s", qPrintable(name));
    return c;
}

// Triggers the form's action of that name, as a click on its toolbar button or menu entry does.
void Trigger(QWidget* form, const char* action);

// Runs `act` on the next modal window as soon as it is open (looked for every 10 ms).
void OnNextModal(std::function<void(QWidget*)> act);

// A list screen's search: the keyword typed into "txt_KeyWord", then a click on "btn_search".
void Search(QWidget* form, const QString& keyword);

// Clicks the tree's item as the user picks it (scrolled into view first); false for no item.
bool ClickItem(QTreeWidget* tree, QTreeWidgetItem* item);

// The texts a drop-down list offers, top to bottom.
QStringList Items(const QComboBox* box);

}  // namespace TestSupport
