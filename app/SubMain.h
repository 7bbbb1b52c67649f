#pragma once
// Where Mostrel begins.
namespace SubMain {
// The start procedure: system variables (the first database access, which ends the program with
// its message when the database cannot be found), then the main window. Returns the exit code.
int Main(int argc, char** argv);
}
