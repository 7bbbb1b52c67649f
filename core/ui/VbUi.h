#pragma once
// The screen units of this system as its forms count them: key codes and shift states as the key
// events report them, Windows colour values (BGR, or a system colour such as &H80000005&) and
// sizes in twips (15 twips make one pixel).
#include <QColor>
#include <QKeyEvent>
#include <QtGlobal>
#include <functional>

namespace VbUi {

// Key codes of the key-down events (Enter 13, Up 38, Down 40, the letters 65..90 ...).
enum KeyCodes {
    vbKeyBack = 8, vbKeyTab = 9, vbKeyReturn = 13, vbKeyShift = 16, vbKeyControl = 17, vbKeyMenu = 18,
    vbKeyEscape = 27, vbKeySpace = 32, vbKeyPageUp = 33, vbKeyPageDown = 34, vbKeyEnd = 35,
    vbKeyHome = 36, vbKeyLeft = 37, vbKeyUp = 38, vbKeyRight = 39, vbKeyDown = 40,
    vbKeyInsert = 45, vbKeyDelete = 46, vbKeyA = 65, vbKeyC = 67, vbKeyD = 68, vbKeyF = 70,
    vbKeyI = 73, vbKeyP = 80, vbKeyS = 83, vbKeyZ = 90, vbKeyF1 = 112, vbKeyF2 = 113,
    vbKeyF3 = 114, vbKeyF4 = 115, vbKeyF5 = 116, vbKeyF6 = 117
};
// Shift states: a sum of these.
enum ShiftStates { vbShiftMask = 1, vbCtrlMask = 2, vbAltMask = 4 };
// Mouse buttons.
enum MouseButtons { vbLeftButton = 1, vbRightButton = 2, vbMiddleButton = 4 };

// The key code of a key event (0 for a key that has none).
int KeyCode(const QKeyEvent* event);
// The character code that a key press types: 13 for Enter, 8 for Backspace, 27 for Escape,
// 1..26 for Ctrl with a letter, else the typed character's code; 0 when the key types nothing.
int KeyAscii(const QKeyEvent* event);
// The shift state of the modifiers.
int ShiftState(Qt::KeyboardModifiers modifiers);
int MouseButton(Qt::MouseButton button);

// A Windows colour value as a colour: BGR (red is the low byte), or a system colour
// (&H80000000& + index) as the palette's matching colour.
QColor Color(qint64 winColor);
// The BGR value of a colour.
qint64 WinColor(const QColor& color);

// The system beep of a refused key. Tests install a handler that counts instead (nullptr restores
// the beep).
void Beep();
void SetBeepHandler(std::function<void()> handler);

inline int Px(double twips) { return qRound(twips / 15.0); }
inline int Twips(int px) { return px * 15; }

}  // namespace VbUi
