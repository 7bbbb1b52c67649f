#pragma once
// The members of ProcessFuntion that work on windows: popup menus below a control, and the
// closing of every window but the main window (a rights refresh).
class QMenu;
class QWidget;

namespace ProcessFuntion {

// Pops the menu up on the form at the control's left + 80 + xOffset and, when y > 0, at y, else
// at the control's top + its height + yOffset. All numbers are twips (15 to the pixel) in the
// form's coordinates. Nothing happens when the control or the menu is missing.
void PopupMenuBelow(QWidget* form, QMenu* menu, QWidget* control, int xOffset, int yOffset, int y);

// Closes every loaded window whose objectName is not "frm_Main", shown or hidden, the child
// windows of the main window included; the main window stays. Popup menus and tooltips are no
// windows of the program and stay as they are.
void CloseChildForms();

}  // namespace ProcessFuntion
