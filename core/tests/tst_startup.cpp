// Finding the database through "linkDB.ini", and the system variables set at start.
#include "Ini.h"
#include "TestSupport.h"
#include "mod_public.h"
#include "m_SysVar.h"
#include "sqlHelper.h"
#include "sqlHelper_check.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTest>

using namespace TestSupport;

class TstStartup : public QObject {
    Q_OBJECT

    static void writeIni(const QString& folder, const QByteArray& text)
    {
        QFile f(folder + "linkDB.ini");
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(text);
    }

private slots:
    void missingIniFindsTheProgramFolder()
    {
        ProgramFolder folder;
        QCOMPARE(sqlHelper::GetDBFolder(), folder.path());
        mod_public::InitSysVar();
        QCOMPARE(SysVar.Sys_funJoinCode, QStringLiteral("0"));
        QVERIFY(sqlHelper::IsConnectionOpen());
    }

    void iniValuesReadWithTheirQuirks()
    {
        ProgramFolder folder;
        const QString ini = folder.path() + "linkDB.ini";
        QCOMPARE(sqlHelper::ReadIniValue("DB_Link", "LinkType", ini), QString(128, QChar(0)));
        writeIni(folder.path(), "[DB_Link]\r\nLinkType=1\r\nDBPath=/srv/data/\r\n");
        QCOMPARE(sqlHelper::ReadIniValue("DB_Link", "LinkType", ini), QChar('1') + QString(127, QChar(0)));
        QCOMPARE(sqlHelper::ReadIniValue("DB_Link", "DBPath", ini), QStringLiteral("/srv/data/"));
        // a folder of any length whole (Dabrel writes one of more than 126 characters as it is)
        const QString deep = QStringLiteral("/srv/") + QString(150, QLatin1Char('d')) + QStringLiteral("/data/");
        writeIni(folder.path(), ("[DB_Link]\r\nLinkType=1\r\nDBPath=" + deep + "\r\n").toUtf8());
        QCOMPARE(sqlHelper::ReadIniValue("DB_Link", "DBPath", ini), deep);
    }

    void linkTypeOneUsesDbPath()
    {
        ProgramFolder folder;
        QDir(folder.path()).mkdir("data");
        QVERIFY(QFile::rename(folder.dbPath(), folder.path() + "data/zdx.db"));
        writeIni(folder.path(), ("[DB_Link]\r\nLinkType=1\r\nDBPath=" + folder.path() + "data/\r\n").toUtf8());
        QCOMPARE(sqlHelper::DatabasePath(), QFileInfo(folder.path() + "data/zdx.db").canonicalFilePath());
        // LinkType 0 ignores DBPath: the program folder no longer holds the file
        writeIni(folder.path(), ("[DB_Link]\r\nLinkType=0\r\nDBPath=" + folder.path() + "data/\r\n").toUtf8());
        MessageRecorder msgs;
        QVERIFY_THROWS_EXCEPTION(ProgramEnded, sqlHelper::GetDBFolder());
    }

    void badPlacesEndWithTheMessage_data()
    {
        QTest::addColumn<QByteArray>("ini");
        QTest::newRow("no trailing separator") << QByteArray("[DB_Link]\r\nLinkType=1\r\nDBPath=%1data\r\n");
        QTest::newRow("DBPath missing") << QByteArray("[DB_Link]\r\nLinkType=1\r\n");
        QTest::newRow("DBPath blank") << QByteArray("[DB_Link]\r\nLinkType=1\r\nDBPath=  \r\n");
        QTest::newRow("folder without the file") << QByteArray("[DB_Link]\r\nLinkType=1\r\nDBPath=/nonexistent/\r\n");
    }
    void badPlacesEndWithTheMessage()
    {
        QFETCH(QByteArray, ini);
        ProgramFolder folder;
        QDir(folder.path()).mkdir("data");
        QFile::copy(folder.dbPath(), folder.path() + "data/zdx.db");
        writeIni(folder.path(), QString::fromUtf8(ini).arg(folder.path()).toUtf8());
        MessageRecorder msgs;
        try {
            mod_public::InitSysVar();
            QFAIL("the program should have ended");
        } catch (const ProgramEnded&) {
        }
        QCOMPARE(msgs.messages.size(), 1);
        QCOMPARE(msgs.lastText(), QStringLiteral("数据库文件路径错误,系统即将退出!"));
        QCOMPARE(msgs.messages[0].icon, MsgBox::Exclamation);
        QCOMPARE(msgs.messages[0].title, QStringLiteral("System"));
        QVERIFY(!sqlHelper::IsConnectionOpen());
    }

    void missingDatabaseEnds()
    {
        ProgramFolder folder(false);
        MessageRecorder msgs;
        QVERIFY_THROWS_EXCEPTION(ProgramEnded, mod_public::InitSysVar());
        QCOMPARE(msgs.lastText(), QStringLiteral("数据库文件路径错误,系统即将退出!"));
        // a batch on a missing database ends the same way, and writes nothing anywhere
        QVERIFY_THROWS_EXCEPTION(ProgramEnded, sqlHelper::ExecuteSqlTran(KeyValue()));
        QVERIFY(!QFile::exists(folder.dbPath()));
    }

    // A file that is no database of this system is refused before anything is written to it or
    // beside it: the start, a read and a batch all get the engine's words, and the file keeps
    // every byte (an empty file is not turned into an empty database). A file the engine read as
    // damaged may keep an empty log and its index that the look at it made: a log beside such a
    // file is never removed by its name, since it may be another file's.
    void unusableFilesAreRefusedUntouched_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("engineText");  // with the sentence of ours that a damaged file gets
        QTest::newRow("not an SQLite file") << "text" << "file is not a database";
        QTest::newRow("empty file") << "empty" << "file is not a database";
        QTest::newRow("header, then garbage") << "torn" << "file is not a database";
        QTest::newRow("another program's database") << "foreign" << "no such table: tb_user";
        QTest::newRow("header naming the log, then garbage") << "torn log" << "file is not a database";
        QTest::newRow("the list of tables damaged") << "damaged schema"
                                                   << "数据库文件已损坏!\ndatabase disk image is malformed";
    }
    void unusableFilesAreRefusedUntouched()
    {
        QFETCH(QString, kind);
        QFETCH(QString, engineText);
        ProgramFolder folder;
        const QByteArray bytes = SpoilDatabase(folder.dbPath(), kind);
        MessageRecorder msgs;
        try {
            mod_public::InitSysVar();
            QFAIL("the start went on");
        } catch (const DbError& e) {
            QCOMPARE(e.description(), engineText);
        }
        QVERIFY_THROWS_EXCEPTION(DbError, sqlHelper::ExecuteSql("select count(*) from tb_user"));
        KeyValue batch;
        batch.AddItem("insert into tb_setting (id,setKey,setValue) values (1,'k','v')");
        const m_DBresult r = sqlHelper::ExecuteSqlTran(batch);
        QVERIFY(!r.isResult);
        QCOMPARE(r.str_MsgBox, engineText);
        QVERIFY(msgs.messages.isEmpty());  // the caller words the message
        QVERIFY(!sqlHelper::IsConnectionOpen());
        QFile f(folder.dbPath());
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), bytes);
        const bool readAsDamaged = kind == QLatin1String("torn log") || kind == QLatin1String("damaged schema");
        for (const char* beside : {"-wal", "-shm", "-journal"}) {
            const QFileInfo file(folder.dbPath() + beside);
            const bool mayStay = readAsDamaged && qstrcmp(beside, "-journal") != 0;
            QVERIFY2(!file.exists() || (mayStay && (file.size() == 0 || qstrcmp(beside, "-shm") == 0)), beside);
        }
    }

    // The check reads a sound file without changing the way it is used afterwards.
    void soundFilePassesTheCheck()
    {
        ProgramFolder folder;
        sqlHelper::CheckDatabaseFile(folder.dbPath());
        mod_public::InitSysVar();
        QCOMPARE(SysVar.Sys_funJoinCode, QStringLiteral("0"));
    }

    // A file removed while the program runs, with no connection holding it (a backup let it go),
    // and an empty one made under its name: another file, though it may get the inode number of
    // the one removed. The next open ends the program with the message where the file system keeps
    // birth times, and writes nothing to the file or beside it.
    void fileSpoiledWhileRunningIsRefused()
    {
        ProgramFolder folder;
        mod_public::InitSysVar();
        sqlHelper::CloseConnection();
        if (!QFileInfo(folder.dbPath()).fileTime(QFileDevice::FileBirthTime).isValid())
            QSKIP("this file system keeps no birth times");
        const QByteArray bytes = SpoilDatabase(folder.dbPath(), "empty");
        MessageRecorder msgs;
        QVERIFY_THROWS_EXCEPTION(ProgramEnded, sqlHelper::ExecuteSql("select count(*) from tb_user"));
        QCOMPARE(msgs.texts(), QStringList{QStringLiteral("数据库文件已被替换,系统即将退出!")});
        QFile f(folder.dbPath());
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), bytes);
        QVERIFY(!QFile::exists(folder.dbPath() + "-wal"));
    }

    // Another program holding the file past the busy timeout: the user reads first that someone
    // else is writing, then the engine's words; the batch is not written.
    void lockedDatabaseIsReportedInChinese()
    {
        ProgramFolder folder;
        mod_public::InitSysVar();
        sqlHelper::CloseConnection();
        KeyValue batch;
        batch.AddItem("insert into tb_setting (id,setKey,setValue) values (901,'held','v')");
        {
            DatabaseLock lock(folder.dbPath());
            QVERIFY(lock.isHeld());
            QElapsedTimer waited;
            waited.start();
            const m_DBresult r = sqlHelper::ExecuteSqlTran(batch);
            QVERIFY(!r.isResult);
            QCOMPARE(r.str_MsgBox, QStringLiteral("其他程序正在写入数据库,请稍后再试!\ndatabase is locked"));
            QVERIFY(waited.elapsed() >= 4000);  // after the busy timeout, not at once
        }
        // once the other program lets go, the same batch goes through
        QVERIFY(sqlHelper::ExecuteSqlTran(batch).isResult);
        QCOMPARE(sqlHelper::GetCount("*", "tb_setting", " and setKey='held'"), 1.0);
    }

    void unreadableIniReadsAsMissing()
    {
        ProgramFolder folder;
        QDir(folder.path()).mkdir("linkDB.ini");  // a folder where the file should be
        QCOMPARE(sqlHelper::GetDBFolder(), folder.path());
    }

    void systemVariables()
    {
        ProgramFolder folder;
        mod_public::InitSysVar();
        QCOMPARE(SysVar.Sys_NotNullColor, 12640511);
        QCOMPARE(SysVar.Sys_AmountFormat, QStringLiteral("#0.0##"));
        QCOMPARE(SysVar.Sys_DateFormat, QStringLiteral("yyyy-MM-dd"));
        QCOMPARE(SysVar.Sys_stockBill, QStringLiteral("obrPrint:TypeId=1002&BillCode=qv_stock_bill&FileName="));
        QCOMPARE(SysVar.Sys_importBill, QStringLiteral("obrPrint:TypeId=1003&BillCode=qv_import_bill&FileName="));
        QCOMPARE(SysVar.Sys_exportSumBill, QStringLiteral("obrPrint:TypeId=1002&BillCode=qv_rpt_ckSum&FileName="));
        QVERIFY(mod_public::IsBrand(1));
        QVERIFY(!mod_public::IsBrand(0));
        QVERIFY(!mod_public::IsBrand(2));
        QVERIFY(QDateTime::fromString(mod_public::NowText("yyyy-MM-dd hh:mm:ss"), "yyyy-MM-dd HH:mm:ss").isValid());
    }
};

QTEST_GUILESS_MAIN(TstStartup)
#include "tst_startup.moc"
