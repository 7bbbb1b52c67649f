/*
 * Converts Qt input and colour values to and from the codes that the forms use: key codes, typed
 * character codes, shift-state and mouse-button masks, and BGR or system colour values. Each
 * conversion is a stateless function of its argument, except that Color reads the application
 * palette for system colours. The only shared state is the beep handler, which SetBeepHandler
 * replaces and Beep consults on every call.
 */
#include "VbUi.h"

#include <QApplication>
#include <QPalette>

namespace VbUi {

namespace {
// The handler is a function-local static, so it exists on first use no matter which call comes
// first; it starts empty.
std::function<void()>& beepHandler()
{
    static std::function<void()> handler;
    return handler;
}
}  // namespace

void Beep()
{
    // An empty handler, including one set from nullptr, falls back to the application's own beep.
    if (beepHandler())
        beepHandler()();
    else
        QApplication::beep();
}

void SetBeepHandler(std::function<void()> handler) { beepHandler() = std::move(handler); }

int KeyCode(const QKeyEvent* event)
{
    // The keypad flag is read once because it decides both the digit range below and the operator
    // keys in the switch.
    const int key = event->key();
    const bool keypad = event->modifiers() & Qt::KeypadModifier;
    // Keypad digits are checked before the plain digit range, so keypad 5 gives 96 + 5 = 101
    // rather than the digit's own code.
    if (keypad && key >= Qt::Key_0 && key <= Qt::Key_9)
        return 96 + (key - Qt::Key_0);
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return key;  // the letters share their codes
    // Qt's codes for 0..9 match their character codes, 48..57, so they pass through unchanged.
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return key;
    // The function keys run on from vbKeyF1: F5 gives 112 + 4 = 116, which matches vbKeyF5.
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        return 112 + (key - Qt::Key_F1);
    switch (key) {
    case Qt::Key_Backspace: return vbKeyBack;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return vbKeyTab;
    case Qt::Key_Return:
    case Qt::Key_Enter: return vbKeyReturn;
    case Qt::Key_Shift: return vbKeyShift;
    case Qt::Key_Control: return vbKeyControl;
    case Qt::Key_Alt: return vbKeyMenu;
    case Qt::Key_Pause: return 19;
    case Qt::Key_CapsLock: return 20;
    case Qt::Key_Escape: return vbKeyEscape;
    case Qt::Key_Space: return vbKeySpace;
    case Qt::Key_PageUp: return vbKeyPageUp;
    case Qt::Key_PageDown: return vbKeyPageDown;
    case Qt::Key_End: return vbKeyEnd;
    case Qt::Key_Home: return vbKeyHome;
    case Qt::Key_Left: return vbKeyLeft;
    case Qt::Key_Up: return vbKeyUp;
    case Qt::Key_Right: return vbKeyRight;
    case Qt::Key_Down: return vbKeyDown;
    case Qt::Key_Insert: return vbKeyInsert;
    case Qt::Key_Delete: return vbKeyDelete;
    // These keys report a different code when the keypad modifier is set.
    case Qt::Key_Asterisk: return keypad ? 106 : 56;
    case Qt::Key_Plus: return keypad ? 107 : 187;
    case Qt::Key_Minus: return keypad ? 109 : 189;
    case Qt::Key_Period: return keypad ? 110 : 190;
    case Qt::Key_Slash: return keypad ? 111 : 191;
    case Qt::Key_Semicolon: return 186;
    case Qt::Key_Equal: return 187;
    case Qt::Key_Comma: return 188;
    case Qt::Key_QuoteLeft: return 192;
    case Qt::Key_BracketLeft: return 219;
    case Qt::Key_Backslash: return 220;
    case Qt::Key_BracketRight: return 221;
    case Qt::Key_Apostrophe: return 222;
    // Any key not matched above has no key code.
    default: return 0;
    }
}

int KeyAscii(const QKeyEvent* event)
{
    // These keys are answered by key alone, before the text is looked at.
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: return 13;
    case Qt::Key_Backspace: return 8;
    case Qt::Key_Escape: return 27;
    case Qt::Key_Tab: return 9;
    default: break;
    }
    const Qt::KeyboardModifiers mods = event->modifiers();
    // Ctrl with a letter gives the letter's position: Ctrl+C is 67 - 65 + 1 = 3.
    if ((mods & Qt::ControlModifier) && event->key() >= Qt::Key_A && event->key() <= Qt::Key_Z)
        return event->key() - Qt::Key_A + 1;
    const QString text = event->text();
    if (text.isEmpty())
        return 0;
    const ushort code = text.at(0).unicode();
    // A control character in the text, below 32, types nothing unless Ctrl is held.
    return code < 32 && !(mods & Qt::ControlModifier) ? 0 : int(code);
}

int ShiftState(Qt::KeyboardModifiers modifiers)
{
    // The bits add up: Shift with Alt gives 1 | 4 = 5.
    int s = 0;
    if (modifiers & Qt::ShiftModifier)
        s |= vbShiftMask;
    if (modifiers & Qt::ControlModifier)
        s |= vbCtrlMask;
    if (modifiers & Qt::AltModifier)
        s |= vbAltMask;
    return s;
}

int MouseButton(Qt::MouseButton button)
{
    switch (button) {
    case Qt::LeftButton: return vbLeftButton;
    case Qt::RightButton: return vbRightButton;
    case Qt::MiddleButton: return vbMiddleButton;
    // Buttons other than these three map to 0.
    default: return 0;
    }
}

QColor Color(qint64 winColor)
{
    // A set high bit marks a system colour, and its low byte is the palette index.
    if (winColor & 0x80000000LL) {
        const QPalette pal = QApplication::palette();
        switch (int(winColor & 0xFF)) {
        case 5: return pal.color(QPalette::Base);             // window background
        case 8: return pal.color(QPalette::Text);             // window text
        case 13: return pal.color(QPalette::Highlight);
        case 14: return pal.color(QPalette::HighlightedText);
        case 15: return pal.color(QPalette::Button);           // button face
        case 16: return pal.color(QPalette::Dark);             // button shadow
        case 17: return pal.color(QPalette::PlaceholderText);  // grey text
        case 18: return pal.color(QPalette::ButtonText);
        case 20: return pal.color(QPalette::Light);            // button highlight
        case 21: return pal.color(QPalette::Shadow);
        case 22: return pal.color(QPalette::Midlight);
        case 23: return pal.color(QPalette::ToolTipText);
        case 24: return pal.color(QPalette::ToolTipBase);
        case 12: return pal.color(QPalette::Mid);              // application workspace
        // Indexes not listed, such as 0, give the window colour.
        default: return pal.color(QPalette::Window);
        }
    }
    // Red is the low byte and blue the third; bits above 24 are ignored, so 0x00FF8000 gives red
    // 0, green 128 and blue 255.
    return QColor(int(winColor & 0xFF), int((winColor >> 8) & 0xFF), int((winColor >> 16) & 0xFF));
}

qint64 WinColor(const QColor& color)
{
    // This is the inverse of the BGR case of Color: red 255, green 128, blue 0 gives 255 + 128 *
    // 256 = 33023. It never yields a system colour.
    return qint64(color.red()) | (qint64(color.green()) << 8) | (qint64(color.blue()) << 16);
}

}  // namespace VbUi
