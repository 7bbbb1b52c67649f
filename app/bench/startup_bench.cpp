// Start-up benchmark: how long Mostrel takes to show its login window, the window where the user
// can type, and how much resident memory it holds then, against the same-work program (the
// figure): a program of Qt alone that draws exactly Mostrel's windows up to the login, the main
// window and then the login over it, in the same face, and does nothing else (bench/same_work.cpp).
// For information, also against a plain Qt Widgets window, empty and with one line of Chinese
// text. All are built by the same build and run on the same X display (a real X server, so that
// any OpenGL set-up is paid as a user pays it), in turns. Mostrel's first window, the main window
// behind the login, is printed too. Each of the two figures (time and memory of the login window)
// ends in its verdict ("met" or "NOT MET"); the program exits non-zero when one is missed, as when
// it cannot measure at all (no X display, a program that shows no window in time).
//
//   startup_bench [runs [Mostrel]]   (11 runs by default, their median is taken; the built
//                                     Mostrel unless another copy is named)
//
// Uses $DISPLAY when set, otherwise starts a private Xvfb for the run. Each program is started
// with LINDARO_STARTUP_PROBE=1 and reports on stderr when each of its windows is first shown
// (core/StartupProbe); the time is taken here, from the start of the process to that line.
//
// Reproducible on a shared machine: the programs and the private X server held to two cores,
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
#include <iterator>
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

// The face the desktop draws simplified Chinese in, as Mostrel asks the font library for it (the
// face for sans-serif text in simplified Chinese, when it covers the language); empty when none
// does or the library's fc-match is not there.
QString chineseFace()
{
    QProcess match;
    match.start(QStringLiteral("fc-match"), {QStringLiteral("-f"), QStringLiteral("%{family[0]}\\n%{lang}"),
                                             QStringLiteral("sans-serif:lang=zh-cn")});
    if (!match.waitForFinished(10000) || match.exitCode() != 0)
        return QString();
    const QStringList lines = QString::fromUtf8(match.readAllStandardOutput()).split(QLatin1Char('\n'));
    if (lines.size() < 2 || !lines[1].split(QLatin1Char('|')).contains(QLatin1String("zh-cn")))
        return QString();
    return lines[0];
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 11;
    const QString built = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral(LINDARO_MOSTREL);
    // Mostrel runs from a program folder of its own (the program and a copy of the shipped
    // database), so that the runs touch no database of the build's program folder, which may be a
    // shop's
    QTemporaryDir folder;
    const QString mostrel = folder.filePath(QStringLiteral("Mostrel"));
    const QString database = QStringLiteral(LINDARO_SHIPPED_DB);
    if (!folder.isValid() || !QFile::copy(built, mostrel)
        || !QFile::copy(database, folder.filePath(QStringLiteral("zdx.db")))) {
        std::fprintf(stderr, "cannot copy %s and %s\n", qPrintable(built), qPrintable(database));
        return 2;
    }
    const QString plain = QStringLiteral(LINDARO_PLAIN_WINDOW);
    const QString sameWork = QStringLiteral(LINDARO_SAME_WORK);
    const QString chinese = chineseFace();
    QStringList sameWorkArguments;
    if (!chinese.isEmpty())
        sameWorkArguments << QStringLiteral("--font") << chinese;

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

    // The programs and how each is measured: up to the window whose name begins so.
    struct Program {
        QString path;
        QStringList arguments;
        QString until;
        std::vector<double> firstMs, firstMb, ms, mb;
    };
    Program programs[] = {
        {plain, {}, QString(), {}, {}, {}, {}},
        {plain, {QStringLiteral("--text")}, QString(), {}, {}, {}, {}},
        {sameWork, sameWorkArguments, QStringLiteral("login"), {}, {}, {}, {}},
        {mostrel, {}, QStringLiteral("frmLogin"), {}, {}, {}, {}},
    };
    const int count = static_cast<int>(std::size(programs));
    // one start of each first, so that all find the libraries and fonts in the page cache
    bool ok = true;
    for (const Program& program : programs) {
        Run warm;
        ok = ok && measure(program.path, env, program.until, warm, program.arguments);
    }
    for (int i = 0; ok && i < runs; ++i) {
        // in turns which one starts first, so that none always follows another
        for (int k = 0; ok && k < count; ++k) {
            Program& program = programs[(i + k) % count];
            Run run;
            ok = measure(program.path, env, program.until, run, program.arguments);
            program.firstMs.push_back(run.first.ms);
            program.firstMb.push_back(run.first.rssMb);
            program.ms.push_back(run.login.ms);
            program.mb.push_back(run.login.rssMb);
        }
    }
    if (xvfb.state() == QProcess::Running) {
        xvfb.terminate();
        xvfb.waitForFinished(5000);
    }
    if (!ok)
        return 1;

    const Program& p = programs[0];
    const Program& t = programs[1];
    const Program& w = programs[2];
    const Program& m = programs[3];
    const double pMs = median(p.ms), pMb = median(p.mb);
    std::printf("Start-up of %s on X display %s, median of %d runs, held to cores %s, application face %s\n",
                qPrintable(built), qPrintable(display), runs, qPrintable(allowedCores()),
                chinese.isEmpty() ? "Qt's default" : qPrintable(chinese));
    std::printf("%-34s %10s %10s %8s %8s\n", "", "time ms", "RSS MB", "time x", "RSS x");
    const auto line = [pMs, pMb](const char* name, const std::vector<double>& ms, const std::vector<double>& mb) {
        const double tMs = median(ms), tMb = median(mb);
        std::printf("%-34s %10.1f %10.1f %8.2f %8.2f\n", name, tMs, tMb, tMs / pMs, tMb / pMb);
    };
    line("plain Qt window", p.ms, p.mb);
    line("plain window, Chinese text", t.ms, t.mb);
    line("same-work program, main window", w.firstMs, w.firstMb);
    line("same-work program, login window", w.ms, w.mb);
    line("Mostrel, first window", m.firstMs, m.firstMb);
    line("Mostrel, login window", m.ms, m.mb);
    std::printf("(time x, RSS x: against the plain Qt window, for information)\n");
    // The figure is the login window, what the user waits for before typing, against the program
    // that draws the same windows.
    const double timeRatio = median(m.ms) / median(w.ms), memoryRatio = median(m.mb) / median(w.mb);
    const bool timeMet = timeRatio <= 1.2, memoryMet = memoryRatio <= 1.3;
    std::printf("login window: time ratio %.2f (figure <= 1.2) %s\n", timeRatio, timeMet ? "met" : "NOT MET");
    std::printf("login window: memory ratio %.2f (figure <= 1.3) %s\n", memoryRatio, memoryMet ? "met" : "NOT MET");
    return timeMet && memoryMet ? 0 : 1;
}
