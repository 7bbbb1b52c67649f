#include "PrintLauncher.h"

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

void Open(const QString& fileOrUrl)
{
    if (handlers().open) {
        handlers().open(fileOrUrl);
        return;
    }
    const QUrl url = fileOrUrl.contains(QLatin1String("://")) ? QUrl(fileOrUrl) : QUrl::fromLocalFile(fileOrUrl);
    QDesktopServices::openUrl(url);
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
    if (!found.isEmpty())
        Start(found, {});
    else
        Open(QStringLiteral("http://localhost:631/printers/"));
}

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
