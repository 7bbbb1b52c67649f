// A label job through the real libcups code to a CUPS server of the test's own: a private cupsd
// (its own server root under a temporary folder, a loopback port) with a raw queue "label" whose
// device writes what it receives into a file; the file must hold exactly the job's bytes.
// The device is a tiny capture backend in the private server's own folder: cupsd 2.4 runs no
// program for a raw queue on a "file:" device, so such a queue would receive nothing.
#include "LabelJobs.h"
#include "PrintTests.h"
#include "Raw_print.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

using namespace PrintTests;

class TstLabelsCupsd : public QObject {
    Q_OBJECT
private slots:
    // Each step depends on the one before: the folders and configuration must exist before cupsd
    // starts, the port must answer before CUPS_SERVER is set, and the job must be sent before the
    // output file is polled.
    void rawJobArrivesByteForByte()
    {
        const QString cupsd = QStandardPaths::findExecutable(QStringLiteral("cupsd"), {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin")});
        QVERIFY2(!cupsd.isEmpty(), "cupsd is not installed (package cups-daemon, scripts/setup-debian.sh)");
        QTemporaryDir dir;
        const QString root = dir.path();
        // The backend runs as the server's own user: it must reach its folder and the output.
        QFile::setPermissions(root, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup
                                        | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther);
        // These are the folders that cups-files.conf names below; making spool/tmp also creates
        // spool, the RequestRoot.
        for (const char* sub : {"conf", "state", "cache", "spool/tmp", "log", "out", "bin/backend"})
            QVERIFY(QDir().mkpath(root + QLatin1Char('/') + QLatin1String(sub)));
        // The out folder is writable by everyone because the backend creates label.prn there as
        // the server's user, not the test's.
        QFile::setPermissions(root + QStringLiteral("/out"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                                                   | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther
                                                                   | QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup);
        // ServerBin points into the temporary root, so the installed daemon and notifier helpers
        // are linked in beside the capture backend.
        QFile::link(QStringLiteral("/usr/lib/cups/daemon"), root + QStringLiteral("/bin/daemon"));
        QFile::link(QStringLiteral("/usr/lib/cups/notifier"), root + QStringLiteral("/bin/notifier"));
        const QString backend = root + QStringLiteral("/bin/backend/capture");
        // With no arguments the backend prints one device line and exits. Otherwise it strips
        // "capture:" from DEVICE_URI to get the output path, then copies the file given as its
        // sixth argument, or standard input when there is none.
        WriteFile(backend, "#!/bin/sh\n[ $# -eq 0 ] && { echo 'direct capture \"Unknown\" \"capture\"'; exit 0; }\n"
                           "out=\"${DEVICE_URI#capture:}\"\nif [ -n \"$6\" ]; then cat \"$6\" > \"$out\"; else cat > \"$out\"; fi\n");
        QFile::setPermissions(backend, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup
                                           | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther);
        // Listening on port 0 lets the system choose a free port. The probe closes at the end of
        // the block so that cupsd can bind the same port.
        int port = 0;
        {
            QTcpServer probe;
            QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
            port = probe.serverPort();
        }
        // The Location allows all clients, and the default policy's Limit sets only an order, with
        // no rule that refuses a request.
        WriteFile(root + QStringLiteral("/conf/cupsd.conf"),
                  QStringLiteral("Listen 127.0.0.1:%1\nLogLevel info\nWebInterface No\n<Location />\n  Order allow,deny\n"
                                 "  Allow all\n</Location>\n<Policy default>\n  <Limit All>\n    Order deny,allow\n  </Limit>\n"
                                 "</Policy>\n").arg(port).toUtf8());
        // Every path except DataDir lies inside the temporary root, so the private server reads
        // and writes none of the installed server's state.
        WriteFile(root + QStringLiteral("/conf/cups-files.conf"),
                  QStringLiteral("ServerRoot %1/conf\nStateDir %1/state\nCacheDir %1/cache\nRequestRoot %1/spool\n"
                                 "TempDir %1/spool/tmp\nServerBin %1/bin\nDataDir /usr/share/cups\nAccessLog %1/log/access_log\n"
                                 "ErrorLog %1/log/error_log\nPageLog %1/log/page_log\nFileDevice Yes\n").arg(root).toUtf8());
        const QString output = root + QStringLiteral("/out/label.prn");
        // DeviceURI uses the capture scheme, so cupsd hands the job to the backend above; the rest
        // of the URI is the output path.
        WriteFile(root + QStringLiteral("/conf/printers.conf"),
                  QStringLiteral("<Printer label>\nInfo label\nDeviceURI capture:%1\nState Idle\nStateTime 0\nType 4\n"
                                 "Accepting Yes\nShared No\nJobSheets none none\nOpPolicy default\nErrorPolicy abort-job\n"
                                 "</Printer>\n").arg(output).toUtf8());

        QProcess server;
        server.setProcessChannelMode(QProcess::MergedChannels);
        // -f keeps cupsd in the foreground, so QProcess owns it and terminate() below stops it; -c
        // and -s select the private configuration files.
        server.start(cupsd, {QStringLiteral("-f"), QStringLiteral("-c"), root + QStringLiteral("/conf/cupsd.conf"),
                             QStringLiteral("-s"), root + QStringLiteral("/conf/cups-files.conf")});
        QVERIFY2(server.waitForStarted(10000), qPrintable(server.errorString()));
        bool up = false;
        QElapsedTimer wait;
        wait.start();
        // Connecting every few hundred milliseconds for up to 15 s tells when cupsd listens; the
        // loop stops early if cupsd exits, for instance on a bad configuration.
        while (!up && wait.elapsed() < 15000 && server.state() == QProcess::Running) {
            QTcpSocket s;
            s.connectToHost(QHostAddress::LocalHost, quint16(port));
            up = s.waitForConnected(200);
            if (!up)
                QTest::qWait(100);
        }
        // Failure messages get cupsd's merged output and the last 2000 bytes of its error log.
        const auto reason = [&] {
            return QString::fromLocal8Bit(server.readAll()) + QString::fromLocal8Bit(ReadFile(root + QStringLiteral("/log/error_log")).right(2000));
        };
        QVERIFY2(up, qPrintable(QStringLiteral("cupsd did not start: ") + reason()));

        // The variable is set before any Raw_print call, so their libcups requests go to the
        // private server.
        qputenv("CUPS_SERVER", QStringLiteral("127.0.0.1:%1").arg(port).toUtf8());
        Raw_print::SetSink(nullptr);
        MessageRecorder messages;
        QVERIFY(Raw_print::CurrentSink().Printers().contains(QStringLiteral("label")));
        // The job has CRLF line ends and non-ASCII text, so the capture is compared with
        // LabelJobs::JobBytes(job) rather than with the string itself.
        const QString job = QStringLiteral("^XA\r\n\r\n^FD货品A01^FS^PF 3\r\n^XZ\r\n");
        QVERIFY(Raw_print::PrintRaw(QStringLiteral("label"), job));
        // Only the unknown queue records a message, so the list holds exactly the one text checked
        // next.
        QVERIFY(!Raw_print::PrintRaw(QStringLiteral("no-such-queue"), job));
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("未正确安装打印机!")});

        const QByteArray expected = LabelJobs::JobBytes(job);
        wait.restart();
        // The job reaches the file later, through the backend, so the file is polled every 200 ms
        // for up to 20 s until it matches.
        while (ReadFile(output) != expected && wait.elapsed() < 20000)
            QTest::qWait(200);
        const QByteArray got = ReadFile(output);
        // The server is stopped before the verdict, so nothing is left running when QVERIFY2
        // returns on a mismatch.
        server.terminate();
        server.waitForFinished(5000);
        // On a mismatch, the received bytes appear in hex next to the server's log.
        QVERIFY2(got == expected, qPrintable(QStringLiteral("received: ") + QString::fromLatin1(got.toHex()) + QLatin1Char('\n') + reason()));
    }
};

QTEST_GUILESS_MAIN(TstLabelsCupsd)
#include "tst_labels_cupsd.moc"
