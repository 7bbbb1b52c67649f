#pragma once
// Where Mostrel begins, and where it ends.
#include <QString>

class frm_Main;

namespace SubMain {

// The start procedure: the program's settings and screens, then Start, then the message loop.
// Returns the exit code.
int Main(int argc, char** argv);

// The main window, built while the database opens (it refuses a second copy of the program),
// then the system variables (the first statements); a database that cannot be found or used ends
// the program with its message before any window is shown. Then the login. Returns the main
// window, or nullptr when the user left the program at the login. Needs a running QApplication.
frm_Main* Start();

// The first line of the message that ends the start when the database file cannot be used; the
// engine's words follow it.
extern const QString kUnusableDatabase;

// Registers the screens of every room that has them, and Mostrel's own windows.
void RegisterScreens();

// Ends the program at once: closes the shared recordset and connection, hides every window and
// leaves every running message loop. Nothing asks anything.
void EndProgram(int code = 0);

// True once EndProgram has run, until the next Start (or ClearEnding, for tests).
bool IsEnding();
// The exit status that EndProgram was given (0 until it runs).
int ExitCode();
void ClearEnding();

}  // namespace SubMain
