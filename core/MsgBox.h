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

// The program installs the visible implementation (core/ui); tests install one that records and answers.
using Handler = std::function<int(const QString& text, Icon icon, Buttons buttons, const QString& title)>;
void SetHandler(Handler handler);

}  // namespace MsgBox
