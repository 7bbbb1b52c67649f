#include "MsgBox.h"

#include <cstdio>

namespace MsgBox {
namespace {
Handler& handler()
{
    static Handler h;
    return h;
}
InputHandler& inputHandler()
{
    static InputHandler h;
    return h;
}
}  // namespace

void SetHandler(Handler h) { handler() = std::move(h); }
void SetInputHandler(InputHandler h) { inputHandler() = std::move(h); }

QString InputBox(const QString& prompt, const QString& title, const QString& defaultText)
{
    if (inputHandler())
        return inputHandler()(prompt, title, defaultText);
    std::fprintf(stderr, "[%s] %s\n", qPrintable(title), qPrintable(prompt));
    return QString();
}

int Show(const QString& text, Icon icon, Buttons buttons, const QString& title)
{
    if (handler())
        return handler()(text, icon, buttons, title);
    // Without a screen (tools, early start-up) the message goes to the console;
    // a question is answered with its first button.
    std::fprintf(stderr, "[%s] %s\n", qPrintable(title), qPrintable(text));
    switch (buttons) {
    case YesNo:
    case YesNoCancel: return AnsYes;
    default: return AnsOk;
    }
}

}  // namespace MsgBox
