// Finding the database through "linkDB.ini", and the system variables set at start.
#include "Ini.h"
#include "TestSupport.h"
#include "mod_public.h"
#include "m_SysVar.h"
#include "sqlHelper.h"

#include <QDir>
#include <QFile>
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
    }

    void linkTypeOneUsesDbPath()
    {
        ProgramFolder folder;
        QDir(folder.path()).mkdir("data");
        QVERIFY(QFile::rename(folder.dbPath(), folder.path() + "data/zdx.db"));
        writeIni(folder.path(), ("[DB_Link]\r\nLinkType=1\r\nDBPath=" + folder.path() + "data/\r\n").toUtf8());
        QCOMPARE(sqlHelper::DatabasePath(), folder.path() + "data/zdx.db");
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
