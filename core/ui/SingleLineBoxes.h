#pragma once
// Single-line text boxes hold one line. A line break typed, pasted, dropped or committed by an
// input method would make a value of two lines that the next screen shows cut (a user name whose
// second line the login then fills in alone); the box keeps what came before the break, as a
// single-line box of the original platform keeps the first line of a pasted text.
#include <QString>

class QLineEdit;

namespace SingleLineBoxes {

// True for the characters that break a line: CR, LF, VT, FF, NEL, U+2028 and U+2029.
bool IsLineBreak(QChar c);

// The text after an edit that left the cursor at `cursor`: what was inserted before the cursor is
// kept up to its first line break, the rest of the text stays; any other break goes. The new
// cursor position comes back in `newCursor`.
QString TakeFirstLine(const QString& text, int cursor, int* newCursor);

// Applies the rule to one box's edits by the user (text set by the program stays as it is).
void Watch(QLineEdit* box);

// Applies the rule to every single-line box of the program, present and future. Call once after
// the application object exists.
void Install();

}  // namespace SingleLineBoxes
