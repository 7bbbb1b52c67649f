#pragma once
// The visible message service: message boxes with the icons, buttons and titles of MsgBox.
#include <QString>

namespace MsgBoxUi {
void Install();
// The least width of a message box titled `title`: the whole title in the title bar.
int TitleWidth(const QString& title);
}
