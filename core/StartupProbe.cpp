/*
 * Installs, only when the probe environment variable is set, one Probe filter on the application
 * object, which then sees the events of all its objects. On the first Expose of each window the
 * filter prints the window's object name and current resident memory, read fresh from
 * /proc/self/status, to stderr, and may end the process at once.
 */
#include "StartupProbe.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QSet>
#include <QString>

#include <cstdio>
#include <cstdlib>

namespace StartupProbe {

namespace {

// The resident memory of this process in KiB, from /proc/self/status.
long residentKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    }
    return -1;
}

class Probe : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // m_seen lets each window report once; later exposes, after hiding or restoring, print
        // nothing.
        if (event->type() == QEvent::Expose && watched->isWindowType() && !m_seen.contains(watched)) {
            m_seen.insert(watched);
            std::fprintf(stderr, "LINDARO_STARTUP_PROBE window=%s rss_kb=%ld\n",
                         qUtf8Printable(watched->objectName()), residentKb());
            std::fflush(stderr);
            const QString probe = qEnvironmentVariable("LINDARO_STARTUP_PROBE");
            // "exit" ends at the first report; "exit:frm" ends at the first window whose object
            // name starts with frm.
            if (probe == QLatin1String("exit")
                || (probe.startsWith(QLatin1String("exit:")) && watched->objectName().startsWith(probe.mid(5))))
                std::_Exit(0);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QSet<QObject*> m_seen;
};

}  // namespace

void InstallIfAsked()
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || qEnvironmentVariableIsEmpty("LINDARO_STARTUP_PROBE"))
        return;
    app->installEventFilter(new Probe(app));
}

}  // namespace StartupProbe
