#pragma once
// The visible message service: message boxes with the icons, buttons and titles of MsgBox.
#include <QString>

class QWidget;

namespace MsgBoxUi {

// Whose box a message is. A box belongs to the window that is active as it opens; with no window
// active it belongs to none (Mostrel, Dabrel). qvPrint's windows stay in front of every other
// window, so there a box with no window active belongs to qvPrint's open window (the one that
// stays on top when there are several), and stands in front of it.
enum class Owner { ActiveWindow, ActiveOrOpenWindow };

void Install(Owner owner = Owner::ActiveWindow);
// The window a box opened now belongs to (null: none).
QWidget* BoxOwner(Owner owner);
// The least width of a message box titled `title`: the whole title in the title bar.
int TitleWidth(const QString& title);
}
