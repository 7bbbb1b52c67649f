#pragma once
// A measuring hook for the start-up benchmark (app/bench): when the environment variable
// LINDARO_STARTUP_PROBE is set, the program writes one line to stderr the first time each of its
// top-level windows is shown on screen, at once, so that the benchmark can take the time:
//     LINDARO_STARTUP_PROBE window=<object name of the window> rss_kb=<resident memory in KiB>
// With the value "exit" the program ends right after the first such line, so that a profiler run
// (valgrind, perf) covers exactly the start up to the first window; with "exit:<name>" it ends
// after the line of the first window whose object name begins with <name> ("exit:frmLogin": the
// start up to the login window).
// Without the variable nothing is installed.
namespace StartupProbe {

// Needs a QCoreApplication; call it right after the application is made.
void InstallIfAsked();

}  // namespace StartupProbe
