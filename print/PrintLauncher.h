#pragma once
// Everything qvPrint hands to another program goes through here: opening a file or a link on the
// desktop, starting a program, and ending qvPrint itself. Tests replace the handlers and watch.
#include <QString>
#include <QStringList>
#include <functional>

namespace PrintLauncher {

// Opens a file or a URL in the desktop's program for it (a file through DesktopFiles::Show, a URL
// through QDesktopServices). False when the desktop could not show it.
bool Open(const QString& fileOrUrl);

// Starts a program with an argument list, never through a shell.
void Start(const QString& program, const QStringList& arguments);

// The paper and printer settings: "system-config-printer" when it is on the PATH, else the CUPS
// printer page of the local server.
void OpenPrinterSettings();

struct Handlers {
    std::function<void(const QString&)> open;  // takes every file and URL (it never fails)
    std::function<void(const QString&, const QStringList&)> start;
    std::function<QString(const QString&)> findProgram;  // "" when the program is not on the PATH
};
// Replaces the handlers that are set; the empty ones keep the desktop's behaviour.
void SetHandlers(Handlers handlers);

// Ends qvPrint: quits the event loop with the code, or, before it runs, when main returns.
void EndProgram(int code = 0);
void SetEndHandler(std::function<void(int)> handler);

}  // namespace PrintLauncher
