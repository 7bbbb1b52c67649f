// Start-up benchmark: how long Mostrel takes to show its login window, the window where the user
// can type, and how much resident memory it holds then, against a plain Qt Widgets window built by
// the same build (the figure), and for information against that window showing one line of Chinese
// text, all on the same X display (a real X server, so that any OpenGL set-up is paid as
// a user pays it). Mostrel's first window, the main window behind the login, is printed too.
//
//   startup_bench [runs [Mostrel]]   (5 runs by default, their median is taken; the built
//                                     Mostrel unless another copy is named)
//
// Uses $DISPLAY when set, otherwise starts a private Xvfb for the run. Each program is started
// with LINDARO_STARTUP_PROBE=1 and reports on stderr when each of its windows is first shown
// (core/StartupProbe); the time is taken here, from the start of the process to that line.
//
// Reproducible on a shared machine: both programs and the private X server held to two cores,
//     env -u DISPLAY taskset -c 0,1 build/bench/startup_bench
// (the cores the run was held to are printed with the table).
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QThread>

#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

struct Shown {
    double ms = -1;
    double rssMb = -1;
};

struct Run {
    Shown first;  // the first window of the program shown
    Shown login;  // Mostrel's login window
};

// Starts the program, waits for its probe lines, ends it. `untilWindow` names the window after
// which the run ends (empty: the first one).
bool measure(const QString& program, const QProcessEnvironment& env, const QString& untilWindow,
             Run& run, const QStringList& arguments = {})
{
    QProcess process;
    process.setProcessEnvironment(env);
    process.setReadChannel(QProcess::StandardError);
    QElapsedTimer clock;
    clock.start();
    process.start(program, arguments);
    if (!process.waitForStarted(10000)) {
        std::fprintf(stderr, "cannot start %s\n", qPrintable(program));
        return false;
    }
    bool done = false;
    QByteArray pending;
    while (!done && clock.elapsed() < 30000) {
        if (!process.waitForReadyRead(30000 - static_cast<int>(clock.elapsed())))
            break;
        const double at = static_cast<double>(clock.nsecsElapsed()) / 1e6;
        pending += process.readAllStandardError();
        int eol;
        while ((eol = pending.indexOf('\n')) >= 0) {
            const QByteArray line = pending.left(eol);
            pending.remove(0, eol + 1);
            if (!line.startsWith("LINDARO_STARTUP_PROBE "))
                continue;
            Shown shown;
            shown.ms = at;
            QString window;
            for (const QByteArray& field : line.split(' ')) {
                if (field.startsWith("window="))
                    window = QString::fromUtf8(field.mid(7));
                else if (field.startsWith("rss_kb="))
                    shown.rssMb = field.mid(7).toDouble() / 1024.0;
            }
            if (run.first.ms < 0)
                run.first = shown;
            if (untilWindow.isEmpty() || window.startsWith(untilWindow)) {
                run.login = shown;
                done = true;
                break;
            }
        }
    }
    process.kill();
    process.waitForFinished(5000);
    // let the X server free the ended program's windows before the next start
    QThread::msleep(300);
    if (!done)
        std::fprintf(stderr, "%s showed no window in time\n", qPrintable(program));
    return done;
}

// The cores this process, and so every program it starts, may run on ("0,1"; "all 8" when none is
// left out).
QString allowedCores()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) != 0)
        return QStringLiteral("unknown");
    QStringList cores;
    for (int c = 0; c < CPU_SETSIZE; ++c)
        if (CPU_ISSET(c, &set))
            cores << QString::number(c);
    if (cores.size() == sysconf(_SC_NPROCESSORS_ONLN))
        return QStringLiteral("all %1").arg(cores.size());
    return cores.join(QLatin1Char(','));
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// A private X server when none is given: the first free display number from 90 on.
QString startXvfb(QProcess& xvfb)
{
    for (int n = 90; n < 120; ++n) {
        const QString socket = QStringLiteral("/tmp/.X11-unix/X%1").arg(n);
        if (QFileInfo::exists(socket) || QFileInfo::exists(QStringLiteral("/tmp/.X%1-lock").arg(n)))
            continue;
        const QString display = QStringLiteral(":%1").arg(n);
        xvfb.start(QStringLiteral("Xvfb"), {display, QStringLiteral("-screen"), QStringLiteral("0"),
                                           QStringLiteral("1280x1024x24"), QStringLiteral("-nolisten"),
                                           QStringLiteral("tcp")});
        if (!xvfb.waitForStarted(5000))
            return QString();
        for (int i = 0; i < 100 && xvfb.state() == QProcess::Running; ++i) {
            if (QFileInfo::exists(socket))
                return display;
            QThread::msleep(50);
        }
        xvfb.kill();
        xvfb.waitForFinished(2000);
    }
    return QString();
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
    const QString built = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral(LINDARO_MOSTREL);
    // Mostrel runs from a program folder of its own (the program and a copy of its database), so
    // that the runs leave the build's database as it is
    QTemporaryDir folder;
    const QString mostrel = folder.filePath(QStringLiteral("Mostrel"));
    const QString database = QFileInfo(built).dir().filePath(QStringLiteral("zdx.db"));
    if (!folder.isValid() || !QFile::copy(built, mostrel)
        || !QFile::copy(database, folder.filePath(QStringLiteral("zdx.db")))) {
        std::fprintf(stderr, "cannot copy %s and its zdx.db\n", qPrintable(built));
        return 2;
    }
    const QString plain = QStringLiteral(LINDARO_PLAIN_WINDOW);

    QProcess xvfb;
    QString display = qEnvironmentVariable("DISPLAY");
    if (display.isEmpty()) {
        display = startXvfb(xvfb);
        if (display.isEmpty()) {
            std::fprintf(stderr, "no X display: set DISPLAY or install Xvfb\n");
            return 2;
        }
    }
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), display);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("LINDARO_STARTUP_PROBE"), QStringLiteral("1"));

    // one start of each first, so that all find the libraries and fonts in the page cache
    const QStringList withText{QStringLiteral("--text")};
    Run warm;
    bool ok = measure(plain, env, QString(), warm) && measure(plain, env, QString(), warm, withText)
              && measure(mostrel, env, QStringLiteral("frmLogin"), warm);
    std::vector<double> plainMs, plainMb, textMs, textMb, firstMs, firstMb, loginMs, loginMb;
    for (int i = 0; ok && i < runs; ++i) {
        Run p, t, m;
        // in turns which one starts first, so that neither always follows the other
        if (i % 2)
            ok = measure(mostrel, env, QStringLiteral("frmLogin"), m) && measure(plain, env, QString(), t, withText)
                 && measure(plain, env, QString(), p);
        else
            ok = measure(plain, env, QString(), p) && measure(plain, env, QString(), t, withText)
                 && measure(mostrel, env, QStringLiteral("frmLogin"), m);
        textMs.push_back(t.first.ms);
        textMb.push_back(t.first.rssMb);
        plainMs.push_back(p.first.ms);
        plainMb.push_back(p.first.rssMb);
        firstMs.push_back(m.first.ms);
        firstMb.push_back(m.first.rssMb);
        loginMs.push_back(m.login.ms);
        loginMb.push_back(m.login.rssMb);
    }
    if (xvfb.state() == QProcess::Running) {
        xvfb.terminate();
        xvfb.waitForFinished(5000);
    }
    if (!ok)
        return 1;

    const double pMs = median(plainMs), pMb = median(plainMb);
    const double tMs = median(textMs), tMb = median(textMb);
    const double fMs = median(firstMs), fMb = median(firstMb);
    const double lMs = median(loginMs), lMb = median(loginMb);
    std::printf("Start-up of %s on X display %s, median of %d runs, held to cores %s\n", qPrintable(built),
                qPrintable(display), runs, qPrintable(allowedCores()));
    std::printf("%-28s %10s %10s %8s %8s\n", "", "time ms", "RSS MB", "time x", "RSS x");
    std::printf("%-28s %10.1f %10.1f %8s %8s\n", "plain Qt window", pMs, pMb, "1.00", "1.00");
    std::printf("%-28s %10.1f %10.1f %8.2f %8.2f\n", "Mostrel, first window", fMs, fMb, fMs / pMs, fMb / pMb);
    std::printf("%-28s %10.1f %10.1f %8.2f %8.2f\n", "Mostrel, login window", lMs, lMb, lMs / pMs, lMb / pMb);
    // The figure is the login window: what the user waits for before typing.
    const bool met = lMs / pMs <= 1.5 && lMb / pMb <= 2.0;
    std::printf("login window: time ratio %.2f (figure <= 1.5), memory ratio %.2f (figure <= 2): %s\n", lMs / pMs,
                lMb / pMb, met ? "met" : "NOT MET");
    // For information, not the figure: the same plain window with one line of Chinese text, which
    // pays the text stack's start as any login must.
    std::printf("%-28s %10.1f %10.1f %8.2f %8.2f\n", "plain window, Chinese text", tMs, tMb, tMs / pMs, tMb / pMb);
    std::printf("login window against the window with text: time ratio %.2f, memory ratio %.2f (information)\n",
                lMs / tMs, lMb / tMb);
    return 0;
}
