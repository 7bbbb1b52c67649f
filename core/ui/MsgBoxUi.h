#pragma once
// The visible message service: message boxes with the icons, buttons and titles of MsgBox.
namespace MsgBoxUi {
void Install();
}
