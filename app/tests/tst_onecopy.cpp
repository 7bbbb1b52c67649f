// One running copy of Mostrel per program folder, whichever account starts it: the lock file
// "Mostrel.lock" in the program folder, what a copy that holds it does to a second one, what a file
// left behind does (nothing), and what a file that cannot serve as the lock does to a start.
#include "MsgBox.h"
#include "SubMain.h"
#include "TestSupport.h"
#include "frm_Main.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMdiArea>
#include <QProcess>
#include <QTest>
#include <QTimer>
#include <cerrno>
#include <cstring>
#include <grp.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

using namespace TestSupport;

namespace {

const QString kRunning = QStringLiteral("当前系统已打开!");

// Whether the process holds a lock taken with flock on the file, as the system's table of locks
// tells: read there, never probed with a lock of our own, which would contend with the program's.
bool lockHeldBy(qint64 pid, const QString& path)
{
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return false;
    QFile locks(QStringLiteral("/proc/locks"));
    if (!locks.open(QIODevice::ReadOnly))
        return false;
    const QByteArray inode = ':' + QByteArray::number(quint64(st.st_ino));
    for (const QByteArray& line : locks.readAll().split('\n')) {
        // "1: FLOCK  ADVISORY  WRITE 1234 08:01:5678 0 EOF"
        const QList<QByteArray> f = line.simplified().split(' ');
        if (f.size() >= 6 && f[1] == "FLOCK" && f[4].toLongLong() == pid && f[5].endsWith(inode))
            return true;
    }
    return false;
}

QString modeText(const QString& path)
{
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return QStringLiteral("none");
    return QString::number(st.st_mode & 07777, 8);
}

// The account a process runs as (its real user id), from the system's table of processes.
uint accountOf(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return uint(-1);
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("Uid:"))
            return line.mid(4).simplified().split(' ').value(0).toUInt();
    return uint(-1);
}

// The process's umask for the life of the object.
class Umask {
public:
    explicit Umask(mode_t mask) : m_old(::umask(mask)) {}
    ~Umask() { ::umask(m_old); }

private:
    mode_t m_old;
};

// The built program, copied into the program folder and started from there.
void startMostrel(QProcess& process, const QString& folder)
{
    const QString program = folder + QStringLiteral("Mostrel");
    if (!QFile::exists(program))
        QVERIFY(QFile::copy(BuiltProgramDir() + QStringLiteral("Mostrel"), program));
    process.setProgram(program);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    process.setProcessEnvironment(env);
    process.start();
    QVERIFY(process.waitForStarted());
}

}  // namespace

class TstOneCopy : public QObject {
    Q_OBJECT

    std::unique_ptr<ProgramFolder> folder;

    QString lock() const { return frm_Main::InstanceLockPath(folder->path()); }

private slots:
    void init()
    {
        folder = std::make_unique<ProgramFolder>();
        QVERIFY(folder->isValid());
        SubMain::ClearEnding();
    }
    void cleanup()
    {
        folder.reset();
        if (SubMain::IsEnding()) {
            // the program's message loops were told to end: let the next test have them again
            QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
            QCoreApplication::exec();
            SubMain::ClearEnding();
        }
    }

    void lockLivesInTheProgramFolder()
    {
        QCOMPARE(lock(), folder->path() + QStringLiteral("Mostrel.lock"));
        MessageRecorder msgs;
        {
            frm_Main w;
            QVERIFY(!SubMain::IsEnding());
            QVERIFY(lockHeldBy(QCoreApplication::applicationPid(), lock()));
        }
        QVERIFY(msgs.messages.isEmpty());
        // the file stays behind; the lock went with the window
        QVERIFY(QFileInfo(lock()).isFile());
        QVERIFY(!lockHeldBy(QCoreApplication::applicationPid(), lock()));
    }

    void secondCopyIsRefused()
    {
        // the built program, started from this test's own program folder, sits at its login
        QProcess first;
        startMostrel(first, folder->path());
        QTRY_VERIFY_WITH_TIMEOUT(lockHeldBy(first.processId(), lock()), 20000);
        QCOMPARE(first.state(), QProcess::Running);

        // this one, in the same folder, refuses before its window is built
        MessageRecorder msgs;
        std::unique_ptr<frm_Main> w(SubMain::Start());
        QVERIFY(!w);
        QVERIFY(SubMain::IsEnding());
        QCOMPARE(SubMain::ExitCode(), 0);
        QCOMPARE(msgs.messages.size(), 1);
        QCOMPARE(msgs.lastText(), kRunning);
        QCOMPARE(msgs.messages[0].icon, MsgBox::Information);
        QCOMPARE(msgs.messages[0].title, QStringLiteral("System"));
        // the first one goes on untouched
        QVERIFY(!first.waitForFinished(200));
        QCOMPARE(first.state(), QProcess::Running);
        QVERIFY(lockHeldBy(first.processId(), lock()));
        first.kill();
        first.waitForFinished();

        // once it is gone (killed: it could not let go itself), the folder's program may start
        // again, and while this one runs a second copy is refused
        SubMain::ClearEnding();
        {
            frm_Main again;
            QVERIFY(!SubMain::IsEnding());
            frm_Main third;
            QVERIFY(SubMain::IsEnding());
            QCOMPARE(msgs.lastText(), kRunning);
        }
        SubMain::ClearEnding();
    }

    void fileLeftBehindDoesNotBlock_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("otherAccount");  // owned by another account (when the test may give it one)
        QTest::newRow("left by a copy that ended") << QByteArray() << 0644 << false;
        QTest::newRow("read-only") << QByteArray() << 0444 << false;
        QTest::newRow("another account's") << QByteArray() << 0644 << true;
        QTest::newRow("with text in it") << QByteArray("12345\n") << 0444 << false;
    }
    void fileLeftBehindDoesNotBlock()
    {
        QFETCH(QByteArray, content);
        QFETCH(int, mode);
        QFETCH(bool, otherAccount);
        {
            QFile f(lock());
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(content);
        }
        QVERIFY(::chmod(QFile::encodeName(lock()).constData(), mode_t(mode)) == 0);
        if (otherAccount && ::geteuid() == 0)
            QVERIFY(::chown(QFile::encodeName(lock()).constData(), 65534, 65534) == 0);

        MessageRecorder msgs;
        frm_Main w;
        QVERIFY2(!SubMain::IsEnding(), qPrintable(msgs.texts().join('\n')));
        QVERIFY(lockHeldBy(QCoreApplication::applicationPid(), lock()));
        QVERIFY(!msgs.texts().contains(kRunning));
        // the file is used as it is
        QFile f(lock());
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), content);
        QCOMPARE(modeText(lock()), QString::number(mode, 8));
    }

    // A name that cannot be opened as the lock file: never followed, never taken for a running
    // copy; the warning names the file and the system's reason, and the start ends.
    void unusableLockFileIsNamed_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("error");
        QTest::newRow("link to nothing") << QStringLiteral("dangling link") << int(ELOOP);
        QTest::newRow("link to a file") << QStringLiteral("link") << int(ELOOP);
        QTest::newRow("folder") << QStringLiteral("folder") << int(EISDIR);
    }
    void unusableLockFileIsNamed()
    {
        QFETCH(QString, kind);
        QFETCH(int, error);
        const QString target = folder->path() + QStringLiteral("elsewhere");
        if (kind == QLatin1String("link")) {
            QFile f(target);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("kept");
            f.close();
            QVERIFY(::chmod(QFile::encodeName(target).constData(), 0600) == 0);
        }
        if (kind == QLatin1String("folder"))
            QVERIFY(QDir(folder->path()).mkdir(QStringLiteral("Mostrel.lock")));
        else
            QVERIFY(QFile::link(target, lock()));

        MessageRecorder msgs;
        {
            frm_Main w;
            QVERIFY(w.findChild<QMdiArea*>() == nullptr);  // left unbuilt
        }
        QVERIFY(SubMain::IsEnding());
        QCOMPARE(SubMain::ExitCode(), 1);
        QCOMPARE(msgs.messages.size(), 1);
        QCOMPARE(msgs.lastText(), QStringLiteral("无法使用锁文件: ") + lock() + QStringLiteral(" (")
                                      + QString::fromLocal8Bit(std::strerror(error)) + QLatin1Char(')'));
        QCOMPARE(msgs.messages[0].icon, MsgBox::Exclamation);
        QCOMPARE(msgs.messages[0].title, QStringLiteral("System"));
        // nothing was made or changed through the name
        if (kind == QLatin1String("dangling link"))
            QVERIFY(!QFile::exists(target));
        if (kind == QLatin1String("link")) {
            QCOMPARE(modeText(target), QStringLiteral("600"));
            QVERIFY(!lockHeldBy(QCoreApplication::applicationPid(), target));
        }
    }

    // A named pipe at the name opens at once and holds the lock like a file: it cannot keep the
    // start waiting for a writer.
    void namedPipeDoesNotHoldTheStart()
    {
        QVERIFY(::mkfifo(QFile::encodeName(lock()).constData(), 0644) == 0);
        MessageRecorder msgs;
        frm_Main w;
        QVERIFY(!SubMain::IsEnding());
        QVERIFY(msgs.messages.isEmpty());
        QVERIFY(lockHeldBy(QCoreApplication::applicationPid(), lock()));
    }

    // The lock file that a start makes can be opened by every other user of the folder, whatever
    // the umask of the account that made it; a file of that account's that was linked to the name
    // keeps its own mode.
    void lockFileIsOpenToEveryAccount()
    {
        const Umask privateFiles(077);
        {
            frm_Main w;
            QVERIFY(!SubMain::IsEnding());
        }
        QCOMPARE(modeText(lock()), QStringLiteral("644"));

        QVERIFY(QFile::remove(lock()));
        const QString own = folder->path() + QStringLiteral("own");
        {
            QFile f(own);
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        QVERIFY(::chmod(QFile::encodeName(own).constData(), 0600) == 0);
        QVERIFY(::link(QFile::encodeName(own).constData(), QFile::encodeName(lock()).constData()) == 0);
        {
            frm_Main w;
            QVERIFY(!SubMain::IsEnding());
        }
        QCOMPARE(modeText(own), QStringLiteral("600"));
    }

    // After this account's copy has ended, the program started from the folder by another account
    // takes the lock and runs (the system's account "nobody"; only where the test may switch to it).
    void anotherAccountStartsAfterThisOne()
    {
        if (::geteuid() != 0)
            QSKIP("only an administrator's test can start the program as another account");
        {
            const Umask privateFiles(077);
            frm_Main w;
            QVERIFY(!SubMain::IsEnding());
        }
        // the folder and its database are open to the other account, as a shared program folder is
        QFile::copy(BuiltProgramDir() + QStringLiteral("Mostrel"), folder->path() + QStringLiteral("Mostrel"));
        QVERIFY(::chmod(QFile::encodeName(folder->path()).constData(), 0777) == 0);
        QVERIFY(::chmod(QFile::encodeName(folder->dbPath()).constData(), 0666) == 0);
        for (QString dir = QFileInfo(folder->path() + QStringLiteral("..")).canonicalFilePath(); dir != QLatin1String("/");
             dir = QFileInfo(dir).path()) {
            struct stat st {};
            QVERIFY(::stat(QFile::encodeName(dir).constData(), &st) == 0);
            if (!(st.st_mode & S_IXOTH))
                QSKIP(qPrintable(dir + QStringLiteral(" (the temporary folder's) cannot be entered by another account")));
        }

        QProcess other;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), folder->path());
        env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
        env.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        other.setProcessEnvironment(env);
        other.setProgram(folder->path() + QStringLiteral("Mostrel"));
        other.setChildProcessModifier([] {
            if (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0)
                ::_exit(99);
        });
        other.start();
        QVERIFY(other.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(lockHeldBy(other.processId(), lock()) || other.state() == QProcess::NotRunning, 20000);
        QVERIFY2(lockHeldBy(other.processId(), lock()), other.readAllStandardError().constData());
        QCOMPARE(accountOf(other.processId()), 65534u);
        other.kill();
        other.waitForFinished();
    }
};

QTEST_MAIN(TstOneCopy)
#include "tst_onecopy.moc"
