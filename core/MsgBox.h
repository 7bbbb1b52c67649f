#pragma once
// The one message service of the system. Every message box of every program goes through here,
// so texts, icons and titles stay in one place and tests can answer the questions.
#include <QString>
#include <functional>

namespace MsgBox {

enum Icon { NoIcon = 0, Critical = 16, Question = 32, Exclamation = 48, Information = 64 };
enum Buttons { Ok = 0, OkCancel = 1, YesNoCancel = 3, YesNo = 4 };
enum Answer { AnsOk = 1, AnsCancel = 2, AnsYes = 6, AnsNo = 7 };

// Shows a message and returns the button pressed (an Answer).
int Show(const QString& text, Icon icon = Information, Buttons buttons = Ok,
         const QString& title = QStringLiteral("System"));

// Shorthands for the common cases.
inline void Info(const QString& text, const QString& title = QStringLiteral("System")) { Show(text, Information, Ok, title); }
inline void Warn(const QString& text, const QString& title = QStringLiteral("System")) { Show(text, Exclamation, Ok, title); }
inline void Error(const QString& text, const QString& title = QStringLiteral("System")) { Show(text, Critical, Ok, title); }
inline bool AskYesNo(const QString& text, const QString& title) { return Show(text, Question, YesNo, title) == AnsYes; }

// An input box: the prompt, the title and the default text; gives the text entered, or an empty
// text for Cancel. Without an installed implementation it gives the empty text.
QString InputBox(const QString& prompt, const QString& title, const QString& defaultText = QString());

// The program installs the visible implementation (core/ui); tests install one that records and answers.
using Handler = std::function<int(const QString& text, Icon icon, Buttons buttons, const QString& title)>;
void SetHandler(Handler handler);
using InputHandler = std::function<QString(const QString& prompt, const QString& title, const QString& defaultText)>;
void SetInputHandler(InputHandler handler);

}  // namespace MsgBox
