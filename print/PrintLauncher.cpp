/*
 * Routes opening files and links, starting programs and ending the program through replaceable
 * handlers kept in function-local statics. An empty handler falls back to DesktopFiles,
 * QDesktopServices, QProcess or QCoreApplication.
 */
#include "PrintLauncher.h"

#include "DesktopFiles.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace PrintLauncher {

namespace {
Handlers& handlers()
{
    static Handlers h;
    return h;
}
std::function<void(int)>& endHandler()
{
    static std::function<void(int)> h;
    return h;
}
}  // namespace

bool Open(const QString& fileOrUrl)
{
    if (handlers().open) {
        handlers().open(fileOrUrl);
        return true;
    }
    // Any text containing "://" counts as a URL; every other text is passed on as a file path.
    if (fileOrUrl.contains(QLatin1String("://")))
        return QDesktopServices::openUrl(QUrl(fileOrUrl));
    return DesktopFiles::Show(fileOrUrl);
}

void Start(const QString& program, const QStringList& arguments)
{
    if (handlers().start) {
        handlers().start(program, arguments);
        return;
    }
    QProcess::startDetached(program, arguments);
}

void OpenPrinterSettings()
{
    const QString program = QStringLiteral("system-config-printer");
    const QString found = handlers().findProgram ? handlers().findProgram(program)
                                                 : QStandardPaths::findExecutable(program);
    // The fallback page goes through Open, so a test's open handler receives it too.
    if (!found.isEmpty())
        Start(found, {});
    else
        Open(QStringLiteral("http://localhost:631/printers/"));
}

// The whole set is replaced: a member left empty in h returns to the default behaviour.
void SetHandlers(Handlers h) { handlers() = std::move(h); }

void EndProgram(int code)
{
    if (endHandler()) {
        endHandler()(code);
        return;
    }
    QCoreApplication::exit(code);
}

void SetEndHandler(std::function<void(int)> handler) { endHandler() = std::move(handler); }

}  // namespace PrintLauncher
