#pragma once
// qvPrint's message boxes: the visible ones of every program, each standing in front of qvPrint's
// open window, which stays on top of the desktop's windows. Without this a box that opens while no
// window is active (the one after "是否直接打印?") would open behind the window that waits on it.
namespace PrintMessages {
void Install();
}
