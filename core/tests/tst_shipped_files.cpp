// The build makes the shipped database and qvPrint's templates and settings file in a folder of
// their own and puts each into the program folder only where the folder has none of that name: a
// shop's database, with the log of a program still on it, and its edited templates stay byte for
// byte through every build, rebuild, reconfigure and clean.
#include "TestSupport.h"

#include <sqlite3.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <cstring>
#include <memory>

using namespace TestSupport;

namespace {

// Every file under `folder`, hidden ones too, by its path below it: its bytes, or for a link
// "link -> " and where it points.
QMap<QString, QByteArray> snapshot(const QString& folder)
{
    QMap<QString, QByteArray> files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info(path);
        const QString relative = QDir(folder).relativeFilePath(path);
        if (info.isSymLink()) {
            files[relative] = "link -> " + info.symLinkTarget().toUtf8();
            continue;
        }
        QFile f(path);
        files[relative] = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
    }
    return files;
}

struct Run {
    int code = -1;
    QString output;
};

Run cmake(const QStringList& arguments)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral(LINDARO_CMAKE_COMMAND), arguments);
    Run run;
    if (!p.waitForFinished(240000)) {
        p.kill();
        p.waitForFinished();
        run.output = QStringLiteral("no end within 240 s: ") + QString::fromLocal8Bit(p.readAll());
        return run;
    }
    run.output = QString::fromLocal8Bit(p.readAll());
    run.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    return run;
}

// The placing step as the build runs it, from `from` into `to`.
Run place(const QString& from, const QString& to)
{
    return cmake({QStringLiteral("-DFROM=") + from, QStringLiteral("-DTO=") + to, QStringLiteral("-P"),
                  SourceDir() + QStringLiteral("cmake/place_shipped.cmake")});
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

void append(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    QVERIFY2(f.open(QIODevice::Append), qPrintable(path));
    f.write(bytes);
}

// A program running on the shop's database, in a process of its own (only the engine may open the
// file in a process that holds it): a bill saved into the file, and one more kept in the log beside
// it for as long as the program runs (no checkpoint), as a running Mostrel's may be. It answers
// "count" with the bills it reads through its own connection.
int runShop(const QString& path)
{
    sqlite3* db = nullptr;
    const auto exec = [&db](const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; };
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK
        || !exec("PRAGMA wal_autocheckpoint=0") || !exec("CREATE TABLE shop_bills (no TEXT)")
        || !exec("INSERT INTO shop_bills VALUES ('RK20261216001')") || !exec("PRAGMA wal_checkpoint(TRUNCATE)")
        || !exec("INSERT INTO shop_bills VALUES ('RK20261216002')")) {
        std::printf("failed: %s\n", sqlite3_errmsg(db));
        return 1;
    }
    std::printf("ready\n");
    std::fflush(stdout);
    char line[64];
    while (std::fgets(line, sizeof line, stdin) && std::strncmp(line, "count", 5) == 0) {
        sqlite3_stmt* st = nullptr;
        int n = -1;
        if (sqlite3_prepare_v2(db, "SELECT count(*) FROM shop_bills", -1, &st, nullptr) == SQLITE_OK
            && sqlite3_step(st) == SQLITE_ROW)
            n = sqlite3_column_int(st, 0);
        sqlite3_finalize(st);
        std::printf("%d\n", n);
        std::fflush(stdout);
    }
    sqlite3_close(db);
    return 0;
}

class ShopProgram {
public:
    explicit ShopProgram(const QString& path)
    {
        m_process.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--shop"), path});
        m_ok = nextLine() == QLatin1String("ready");
    }
    ~ShopProgram()
    {
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(10000))
            m_process.kill();
        m_process.waitForFinished();
    }
    ShopProgram(const ShopProgram&) = delete;
    ShopProgram& operator=(const ShopProgram&) = delete;
    bool ok() const { return m_ok; }
    int bills()
    {
        m_process.write("count\n");
        return nextLine().toInt();
    }

private:
    QString nextLine()
    {
        while (!m_process.canReadLine() && m_process.waitForReadyRead(30000)) {
        }
        return QString::fromUtf8(m_process.readLine()).trimmed();
    }
    QProcess m_process;
    bool m_ok = false;
};

// The program folder of a shop: every shipped file, then a bill saved by a program still running
// on the database and one template of each kind and the settings file edited.
void makeShopFolder(const QString& folder)
{
    QVERIFY(place(ShippedDir(), folder).code == 0);
    for (const char* edited : {"qvPrint/templeteXls/qv_stock_bill.xlsx", "qvPrint/templeteXml/qv_stock_bill.xml",
                               "qvPrint/File_Url.xml"})
        append(folder + QLatin1String(edited), "<!-- the shop's own -->");
}

}  // namespace

class TstShippedFiles : public QObject {
    Q_OBJECT

private slots:
    // What the program folder holds before the step; the step puts in only what it lacks.
    void placingStep_data()
    {
        QTest::addColumn<QString>("holds");
        QTest::newRow("an empty folder") << QString();
        QTest::newRow("a shop's folder: a database with a bill and its log, edited templates") << "shop";
        QTest::newRow("a log without its database: -wal") << "-wal";
        QTest::newRow("a log without its database: -shm") << "-shm";
        QTest::newRow("a journal without its database") << "-journal";
        QTest::newRow("a link named zdx.db, pointing nowhere") << "link";
    }
    void placingStep()
    {
        QFETCH(QString, holds);
        QTemporaryDir dir;
        const QString folder = dir.path() + QLatin1Char('/');
        const QMap<QString, QByteArray> shipped = snapshot(ShippedDir());
        QVERIFY(shipped.contains(QStringLiteral("zdx.db")));
        QVERIFY(shipped.contains(QStringLiteral("qvPrint/File_Url.xml")));
        QVERIFY(shipped.contains(QStringLiteral("qvPrint/templeteXls/qv_stock_bill.xlsx")));
        QVERIFY(shipped.contains(QStringLiteral("qvPrint/templeteXml/qv_stock_bill.xml")));

        std::unique_ptr<ShopProgram> shop;
        QMap<QString, QByteArray> expected = shipped;
        if (holds == QLatin1String("shop")) {
            makeShopFolder(folder);
            shop = std::make_unique<ShopProgram>(folder + QStringLiteral("zdx.db"));
            QVERIFY(shop->ok());
            QVERIFY(QFileInfo(folder + QStringLiteral("zdx.db-wal")).size() > 0);
            expected = snapshot(folder);
        } else if (holds.startsWith(QLatin1Char('-'))) {
            writeFile(folder + QStringLiteral("zdx.db") + holds, "the log of a database moved away");
            expected.remove(QStringLiteral("zdx.db"));
            expected.insert(QStringLiteral("zdx.db") + holds, "the log of a database moved away");
        } else if (holds == QLatin1String("link")) {
            QVERIFY(QFile::link(folder + QStringLiteral("elsewhere/zdx.db"), folder + QStringLiteral("zdx.db")));
            expected[QStringLiteral("zdx.db")] = "link -> " + (folder + QStringLiteral("elsewhere/zdx.db")).toUtf8();
        }

        const Run run = place(ShippedDir(), folder);
        QVERIFY2(run.code == 0, qPrintable(run.output));
        const QMap<QString, QByteArray> after = snapshot(folder);
        QCOMPARE(after.keys(), expected.keys());
        for (auto it = expected.cbegin(); it != expected.cend(); ++it)
            QVERIFY2(after.value(it.key()) == it.value(), qPrintable(it.key() + QStringLiteral(" differs")));
        if (holds.startsWith(QLatin1Char('-')))
            QVERIFY2(run.output.contains(QStringLiteral("No database put into"))
                         && run.output.contains(QStringLiteral("zdx.db") + holds),
                     qPrintable(run.output));
        else
            QVERIFY2(!run.output.contains(QStringLiteral("No database")), qPrintable(run.output));
        if (shop)
            QCOMPARE(shop->bills(), 2);
    }

    // A small project around the shipped database's own CMake code and the placing step, built in
    // a folder of its own: its program folder's database, holding a shop's bill and the log of the
    // program still on it, stays byte for byte when the build makes a new shipped database (mkdb
    // newer), is configured again with other flags, is cleaned and is built after the clean.
    void buildNeverTouchesTheShopsDatabase()
    {
        QTemporaryDir dir;
        const QString build = dir.path() + QStringLiteral("/build");
        const QString bin = build + QStringLiteral("/bin/");
        const QStringList configure{QStringLiteral("-S"), SourceDir() + QStringLiteral("cmake/shippedcheck"),
                                    QStringLiteral("-B"), build, QStringLiteral("-G"), QStringLiteral(LINDARO_CMAKE_GENERATOR),
                                    QStringLiteral("-DCMAKE_MAKE_PROGRAM=" LINDARO_CMAKE_MAKE_PROGRAM),
                                    QStringLiteral("-DCMAKE_C_COMPILER=" LINDARO_C_COMPILER),
                                    QStringLiteral("-DCMAKE_CXX_COMPILER=" LINDARO_CXX_COMPILER),
                                    QStringLiteral("-DCMAKE_BUILD_TYPE=Release")};
        const QStringList make{QStringLiteral("--build"), build};
        Run run = cmake(configure);
        QVERIFY2(run.code == 0, qPrintable(run.output));
        run = cmake(make);
        QVERIFY2(run.code == 0, qPrintable(run.output));
        QCOMPARE(snapshot(bin).value(QStringLiteral("zdx.db")), snapshot(build + QStringLiteral("/shipped")).value(QStringLiteral("zdx.db")));

        ShopProgram shop(bin + QStringLiteral("zdx.db"));
        QVERIFY(shop.ok());
        QVERIFY(QFileInfo(bin + QStringLiteral("zdx.db-wal")).size() > 0);
        const QMap<QString, QByteArray> kept = snapshot(bin);

        struct Step {
            const char* what;
            QStringList arguments;
            bool newerMkdb;
            const char* says;
        };
        const QList<Step> steps{
            {"a newer mkdb, built", make, true, "The program folder keeps its own database"},
            {"configured again with other flags", configure + QStringList{QStringLiteral("-DLINDARO_WERROR=ON")}, false, ""},
            {"built with them (mkdb built anew)", make, false, "The program folder keeps its own database"},
            {"cleaned", make + QStringList{QStringLiteral("--target"), QStringLiteral("clean")}, false, ""},
            {"built after the clean", make, false, "The program folder keeps its own database"},
        };
        for (const Step& step : steps) {
            if (step.newerMkdb) {
                // newer than the shipped database it made, as a changed mkdb.cpp or compiler leaves it
                const QDateTime made = QFileInfo(build + QStringLiteral("/shipped/zdx.db")).lastModified();
                QFile mkdb(build + QStringLiteral("/tools/mkdb"));
                QVERIFY(mkdb.open(QIODevice::ReadWrite));
                QVERIFY(mkdb.setFileTime(made.addSecs(2), QFileDevice::FileModificationTime));
            }
            run = cmake(step.arguments);
            const QString said = QLatin1String(step.what) + QStringLiteral(": ") + run.output;
            QVERIFY2(run.code == 0, qPrintable(said));
            const QMap<QString, QByteArray> now = snapshot(bin);
            QVERIFY2(now.value(QStringLiteral("zdx.db")) == kept.value(QStringLiteral("zdx.db")), qPrintable(said));
            QVERIFY2(now.value(QStringLiteral("zdx.db-wal")) == kept.value(QStringLiteral("zdx.db-wal")), qPrintable(said));
            QVERIFY2(now.contains(QStringLiteral("zdx.db-shm")), qPrintable(said));
            QVERIFY2(run.output.contains(QLatin1String(step.says)), qPrintable(said));
        }
        QCOMPARE(shop.bills(), 2);
    }
};

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 3 && args[1] == QLatin1String("--shop"))
        return runShop(args[2]);
    TstShippedFiles t;
    return QTest::qExec(&t, argc, argv);
}
#include "tst_shipped_files.moc"
