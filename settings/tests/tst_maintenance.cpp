// Backup, compaction, clearing by data group and initialisation on a copy of the shipped database.
#include "Ini.h"
#include "KeyValue.h"
#include "ReportConnection.h"
#include "TestSupport.h"
#include "dal_options.h"
#include "m_SysVar.h"
#include "sqlHelper.h"
#include "sqlHelper_backup.h"
#include "sqlHelper_engine.h"
#include "sqlHelper_journal.h"
#include "VbFormat.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>
#include <QTextStream>
#include <sys/mount.h>
#include <cerrno>
#include <cstring>
#include <optional>

using namespace TestSupport;

namespace {

using Rows = QList<QList<QVariant>>;

// Every table the maintenance may touch, and the ones it must never touch.
const QStringList kTables = {"tb_rk_head",  "tb_rk_detail",    "tb_ck_head",    "tb_ck_detail", "tb_customer",
                             "tb_goods_head", "tb_goods_detail", "tb_location",   "tb_location_fun",
                             "tb_account_fun", "tb_events",      "tb_dictionary", "tb_user",
                             "tb_user_group_fun", "tb_setting",  "tb_sys_fun"};

Rows rowsOf(const QString& table)
{
    const RecordsetPtr rs = sqlHelper::ExecuteSql(QStringLiteral("select * from ") + table + QStringLiteral(" order by rowid"));
    return rs ? rs->Rows() : Rows();
}

QMap<QString, Rows> snapshot()
{
    QMap<QString, Rows> all;
    for (const QString& t : kTables)
        all.insert(t, rowsOf(t));
    return all;
}

int count(const QString& table, const QString& condition = QString())
{
    return int(sqlHelper::GetCount(QStringLiteral("*"), table, condition));
}

void exec(const QString& sql) { sqlHelper::ExecuteNonQuery(sql); }

// A row in every table that a clearing or the initialisation empties, and dictionary rows of
// every sort: system and not, departments and not.
void seedEverything()
{
    // one transaction: a commit per row would make the tests wait on the disk
    KeyValue batch;
    batch.AddItem("insert into tb_rk_head (id,billNo,userId) values (9001,'rk-2403-00001',1)");
    batch.AddItem("insert into tb_rk_detail (id,headId,goodsId,locationId,qty) values (9001,9001,9001,9001,2)");
    batch.AddItem("insert into tb_ck_head (id,billNo,userId) values (9001,'ck-2403-00001',1)");
    batch.AddItem("insert into tb_ck_detail (id,headId,goodsId,locationId,qty) values (9001,9001,9001,9001,1)");
    batch.AddItem("insert into tb_customer (id,customerCode,uname,userId) values (9001,'C9001','甲公司',1)");
    batch.AddItem("insert into tb_goods_head (id,goodsCode,goodsName) values (9001,'G9001','螺丝')");
    batch.AddItem("insert into tb_goods_detail (id,headId,isDefault,unit) values (9001,9001,1,'个')");
    batch.AddItem("insert into tb_location (id,locationCode,uname) values (9001,'L9001','一号库')");
    batch.AddItem("insert into tb_location_fun (locationId,departmentId) values (9001,9003)");
    batch.AddItem("insert into tb_events (id,eventContent,createUserId) values (9001,'盘点',1)");
    batch.AddItem("insert into tb_dictionary (id,utype,uname,isSystemSet) values (9001,'goodsType','五金',0)");
    batch.AddItem("insert into tb_dictionary (id,utype,uname,isSystemSet) values (9002,'accountType','临时账',0)");
    batch.AddItem("insert into tb_dictionary (id,utype,uname,isSystemSet) values (9003,'department','仓库部',0)");
    batch.AddItem("insert into tb_dictionary (id,utype,uname,isSystemSet) values (9004,'department','总部',1)");
    batch.AddItem("insert into tb_dictionary (id,utype,uname,isSystemSet) values (9005,'accountType','系统账',1)");
    batch.AddItem("insert into tb_dictionary (id,utype,uname,isSystemSet) values (9006,'accountType','另一系统账',1)");
    batch.AddItem("insert into tb_account_fun (accountId,departmentId) values (9002,9003)");
    batch.AddItem("insert into tb_account_fun (accountId,departmentId) values (9006,9004)");
    QVERIFY(sqlHelper::ExecuteSqlTran(batch).isResult);
}

QStringList backupFiles(const QString& folder)
{
    return QDir(folder).entryList({QStringLiteral("CompactBackUp_*.db")}, QDir::Files, QDir::Name);
}

// Opens another database file of the same folder as the database in use, for reading it.
class OtherDatabase {
public:
    explicit OtherDatabase(const QString& fileName) : m_saved(SysVar.Sys_dbName)
    {
        sqlHelper::CloseConnection();
        SysVar.Sys_dbName = fileName;
    }
    ~OtherDatabase()
    {
        sqlHelper::CloseConnection();
        SysVar.Sys_dbName = m_saved;
    }

private:
    QString m_saved;
};

// 备份数据 as the options window runs it before a clearing or the initialisation: no message; the
// backup's file.
QString silentBackup()
{
    MessageRecorder quiet;
    return dal_options::Backup(false).drawn.value(QStringLiteral("backupFile")).toString();
}

// Points "linkDB.ini" of the program folder at another folder; the INI's path.
QString linkTo(const QString& programFolder, const QString& data)
{
    const QString ini = programFolder + QStringLiteral("linkDB.ini");
    Ini::WriteProfileString("DB_Link", "LinkType", "1", ini);
    Ini::WriteProfileString("DB_Link", "DBPath", data, ini);
    return ini;
}

// Types the folder, for the data layer, as a file system of the kind (the f_type that statfs
// reports), as a networked or a FUSE folder reads; the program's own decisions then run on it.
void typeFolderAs(const QString& folder, quint32 type)
{
    sqlHelper::SetFileSystemTypeProbe([folder, type](const QString& path) -> std::optional<quint32> {
        if (path.startsWith(folder))
            return type;
        return std::nullopt;
    });
}

QString integrity()
{
    const RecordsetPtr rs = sqlHelper::ExecuteSql(QStringLiteral("select integrity_check from pragma_integrity_check"));
    return rs && !rs->Eof() ? rs->Text(QStringLiteral("integrity_check")) : QString();
}

}  // namespace

class TstMaintenance : public QObject {
    Q_OBJECT

    std::unique_ptr<ProgramFolder> folder;

private slots:
    void init()
    {
        folder = std::make_unique<ProgramFolder>();
        QVERIFY(folder->isValid());
    }
    void cleanup()
    {
        folder.reset();
        sqlHelper::SetFileSystemTypeProbe(nullptr);
    }

    // ---- backup and compaction -----------------------------------------------------------------

    void backupIsACompleteValidCopy()
    {
        seedEverything();
        const QMap<QString, Rows> before = snapshot();
        sqlHelper::ExecuteSql("select count(*) from tb_user");  // the shared connection is open
        MessageRecorder messages;
        const QDateTime started = QDateTime::currentDateTime();
        const m_DBresult r = sqlHelper::BackupDatabase(false);
        QVERIFY2(r.isResult, qPrintable(r.str_MsgBox));
        QCOMPARE(r.int_Count, 1);
        QVERIFY(messages.messages.isEmpty());
        QVERIFY(!sqlHelper::IsConnectionOpen());

        const QStringList files = backupFiles(folder->path());
        QCOMPARE(files.size(), 1);
        const QRegularExpression name(QStringLiteral("^CompactBackUp_(\\d{14})\\.db$"));
        const auto m = name.match(files.first());
        QVERIFY2(m.hasMatch(), qPrintable(files.first()));
        const QDateTime stamp = QDateTime::fromString(m.captured(1), QStringLiteral("yyyyMMddHHmmss"));
        QVERIFY(stamp.isValid());
        QVERIFY(qAbs(stamp.secsTo(started)) <= 2);
        QCOMPARE(r.drawn.value("backupFile").toString(), folder->path() + files.first());

        OtherDatabase backup(files.first());
        QCOMPARE(integrity(), QStringLiteral("ok"));
        QCOMPARE(snapshot(), before);
    }

    void backupWithMessageSaysSo()
    {
        MessageRecorder messages;
        QVERIFY(sqlHelper::BackupDatabase(true).isResult);
        QCOMPARE(messages.messages.size(), 1);
        QCOMPARE(messages.lastText(), QStringLiteral("数据压缩备份完毕!"));
        QCOMPARE(messages.messages.first().icon, MsgBox::Information);
        QCOMPARE(messages.messages.first().title, QStringLiteral("System"));
    }

    // Backups of one second never overwrite each other, nor a backup already there.
    void backupsOfOneSecondKeepDistinctNames()
    {
        const QDateTime now = QDateTime::currentDateTime();
        QStringList taken;
        for (int s = 0; s <= 3; ++s) {
            const QString file = folder->path() + QStringLiteral("CompactBackUp_")
                                 + VbFormat::FormatDate(now.addSecs(s), "yyyymmddhhmmss") + QStringLiteral(".db");
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("an earlier backup");
            taken << file;
        }
        MessageRecorder messages;
        const m_DBresult first = sqlHelper::BackupDatabase(false);
        const m_DBresult second = sqlHelper::BackupDatabase(false);
        QVERIFY2(first.isResult && second.isResult, qPrintable(first.str_MsgBox + second.str_MsgBox));
        QVERIFY(messages.messages.isEmpty());
        for (const QString& file : taken) {
            QFile f(file);
            QVERIFY(f.open(QIODevice::ReadOnly));
            QCOMPARE(f.readAll(), QByteArray("an earlier backup"));
        }
        const QString a = first.drawn.value("backupFile").toString();
        const QString b = second.drawn.value("backupFile").toString();
        QVERIFY(a != b);
        QVERIFY2(QRegularExpression("CompactBackUp_\\d{14}_2\\.db$").match(a).hasMatch(), qPrintable(a));
        QCOMPARE(backupFiles(folder->path()).size(), 6);
        for (const QString& file : {a, b}) {
            OtherDatabase backup(QFileInfo(file).fileName());
            QCOMPARE(integrity(), QStringLiteral("ok"));
        }
    }

    // The backup copies the database that "linkDB.ini" points to, not a stale file of the same
    // name in the program folder; the copy still goes to the program folder.
    void backupCopiesTheDatabaseInUse()
    {
        const QString data = folder->path() + QStringLiteral("data/");
        QVERIFY(QDir().mkpath(data));
        QVERIFY(QFile::copy(folder->dbPath(), data + QStringLiteral("zdx.db")));
        const QString ini = linkTo(folder->path(), data);
        exec("insert into tb_goods_head (id,goodsCode,goodsName) values (77,'G77','只在使用中的库里')");
        QCOMPARE(sqlHelper::DatabasePath(), QFileInfo(data + QStringLiteral("zdx.db")).canonicalFilePath());

        MessageRecorder messages;
        const m_DBresult r = sqlHelper::BackupDatabase(false);
        QVERIFY2(r.isResult, qPrintable(r.str_MsgBox));
        QCOMPARE(QFileInfo(r.drawn.value("backupFile").toString()).absolutePath() + "/", folder->path());
        QVERIFY(backupFiles(data).isEmpty());
        QFile::remove(ini);  // back to the program folder for reading the backup
        OtherDatabase backup(backupFiles(folder->path()).first());
        QCOMPARE(count("tb_goods_head", " and id=77"), 1);
    }

    void backupFailureIsShownAndReturned_data()
    {
        QTest::addColumn<bool>("showMsg");
        QTest::newRow("messages on") << true;
        QTest::newRow("messages off") << false;
    }
    void backupFailureIsShownAndReturned()
    {
        QFETCH(bool, showMsg);
        QFile db(folder->dbPath());
        QVERIFY(db.open(QIODevice::WriteOnly | QIODevice::Truncate));
        db.write(QByteArray(8192, 'x'));
        db.close();
        QFile::remove(folder->dbPath() + "-wal");
        QFile::remove(folder->dbPath() + "-shm");
        MessageRecorder messages;
        const m_DBresult r = sqlHelper::BackupDatabase(showMsg);
        QVERIFY(!r.isResult);
        QCOMPARE(r.int_Count, 0);
        QVERIFY2(r.str_MsgBox.contains("not a database"), qPrintable(r.str_MsgBox));
        QCOMPARE(messages.messages.size(), 1);
        QCOMPARE(messages.lastText(), r.str_MsgBox);
        QCOMPARE(messages.messages.first().icon, MsgBox::Exclamation);
        QCOMPARE(messages.messages.first().title, QStringLiteral("System"));
        QVERIFY(backupFiles(folder->path()).isEmpty());
    }

    // The compaction gives the space of deleted rows back, keeps every row, and does not trip
    // over the program's own open connection.
    void compactionShrinksTheFileInUse()
    {
        seedEverything();
        KeyValue big;
        for (int i = 0; i < 40; ++i)
            big.AddItem(QStringLiteral("insert into tb_events (id,eventContent) values (%1, hex(randomblob(4000)))").arg(10000 + i));
        QVERIFY(sqlHelper::ExecuteSqlTran(big).isResult);
        exec("delete from tb_events where id>=10000");
        sqlHelper::ExecuteSql("select * from tb_user");
        QVERIFY(sqlHelper::IsConnectionOpen());
        const QMap<QString, Rows> before = snapshot();
        sqlHelper::CloseConnection();  // let the file settle to its size before
        const qint64 sizeBefore = QFileInfo(folder->dbPath()).size();
        sqlHelper::ExecuteSql("select * from tb_user");

        MessageRecorder messages;
        const m_DBresult r = sqlHelper::CompactDatabase();
        QVERIFY2(r.isResult, qPrintable(r.str_MsgBox));
        QCOMPARE(r.int_Count, 1);
        QCOMPARE(messages.messages.size(), 1);
        QCOMPARE(messages.lastText(), QStringLiteral("数据压缩修复完毕!"));
        QCOMPARE(messages.messages.first().icon, MsgBox::Information);
        QCOMPARE(messages.messages.first().title, QStringLiteral("System"));
        QVERIFY2(QFileInfo(folder->dbPath()).size() < sizeBefore - 100000,
                 qPrintable(QStringLiteral("%1 -> %2").arg(sizeBefore).arg(QFileInfo(folder->dbPath()).size())));
        QCOMPARE(integrity(), QStringLiteral("ok"));
        QCOMPARE(snapshot(), before);
    }

    // 备份数据, 清空 and 初始化 (each after its silent backup, as the options window runs them),
    // the compaction and a plain save, in the second after a backup was renamed over the file this
    // program works on: whether it saved since 备份数据 (its handle holds the file) or not (备份数据
    // let the file go, and nothing of the program holds it), the program ends with the message and
    // the action does nothing, no backup made and nothing cleared. The restored file reads exactly
    // the backup; the replaced file holds every save told done, the last one from the log the
    // program shared with it.
    void actionsAfterARenameEndTheProgram_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("savedSince");
        const QList<std::pair<const char*, const char*>> actions = {
            {"备份数据", "backup"}, {"清空", "clear"}, {"初始化", "initialise"}, {"压缩", "compact"}, {"保存", "save"}};
        for (const auto& [caption, action] : actions) {
            QTest::addRow("%s, saved since the backup", caption) << action << true;
            QTest::addRow("%s, nothing since the backup", caption) << action << false;
        }
    }
    void actionsAfterARenameEndTheProgram()
    {
        QFETCH(QString, action);
        QFETCH(bool, savedSince);
        seedEverything();
        const QString backup = silentBackup();
        QVERIFY(QFile::exists(backup));
        if (savedSince)
            exec("insert into tb_events (id,eventContent,createUserId) values (9002,'复盘',1)");
        const QStringList expected = FileContents(backup);
        const QStringList backups = backupFiles(folder->path());
        const QString replaced = folder->path() + QStringLiteral("replaced.db");
        QVERIFY(RestoreBackup(backup, folder->dbPath(), replaced));

        MessageRecorder messages;
        QStringList keys;
        for (const dal_options::DataGroup& group : dal_options::DataGroups())
            keys << group.key;
        QVERIFY_THROWS_EXCEPTION(ProgramEnded, [&] {
            if (action == QLatin1String("backup"))
                dal_options::Backup(true);
            else if (action == QLatin1String("clear") && dal_options::Backup(false).isResult)
                dal_options().ClearData(keys);
            else if (action == QLatin1String("initialise") && dal_options::Backup(false).isResult)
                dal_options().Initialise();
            else if (action == QLatin1String("compact"))
                dal_options::Compact();
            else if (action == QLatin1String("save"))
                exec("insert into tb_events (id,eventContent,createUserId) values (9003,'盘后',1)");
        }());
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("数据库文件已被替换,系统即将退出!")});
        QCOMPARE(backupFiles(folder->path()), backups);
        QCOMPARE(FileContents(folder->dbPath()), expected);
        for (const QString& table : {QStringLiteral("tb_rk_head"), QStringLiteral("tb_goods_head"), QStringLiteral("tb_location")})
            QCOMPARE(ValueInFile(replaced, QStringLiteral("select count(*) from ") + table), QStringLiteral("1"));
        QCOMPARE(ValueInFile(replaced, "select eventContent from tb_events where id=9002"),
                 savedSince ? QStringLiteral("复盘") : QString());
        QCOMPARE(ValueInFile(replaced, "select count(*) from tb_events where id=9003"), QStringLiteral("0"));
    }

    // After 备份数据 nothing of the program holds the file. A folder changed in "linkDB.ini" then
    // sends the next save to the new folder's file, the file the program works on following the
    // folder, whatever became of the old folder's file meanwhile (here a backup renamed over it).
    // This process runs no look between actions: in Mostrel, whose look runs, an idle program ends
    // when the old folder's file is replaced before its next action, as one holding its handle does.
    void folderChangedAfterABackupIsFollowed()
    {
        seedEverything();
        const QString backup = silentBackup();
        const QString data = folder->path() + QStringLiteral("data/");
        QVERIFY(QDir().mkpath(data));
        QVERIFY(QFile::copy(folder->dbPath(), data + QStringLiteral("zdx.db")));
        linkTo(folder->path(), data);
        QVERIFY(RestoreBackup(backup, folder->dbPath(), folder->path() + QStringLiteral("replaced.db")));

        MessageRecorder messages;
        exec("insert into tb_events (id,eventContent,createUserId) values (9003,'新库',1)");
        QCOMPARE(messages.texts(), QStringList());
        QCOMPARE(ValueInFile(data + QStringLiteral("zdx.db"), "select eventContent from tb_events where id=9003"),
                 QStringLiteral("新库"));
        QCOMPARE(FileContents(folder->dbPath()), FileContents(backup));
    }

    // After 备份数据 the file is removed and the backup copied under its name (no rename): another
    // file, though the system may give it the inode number of the one removed. The next save ends
    // the program with the message and writes nothing, where the file system keeps birth times.
    void fileMadeAnewAfterABackupEndsTheProgram()
    {
        seedEverything();
        const QString backup = silentBackup();
        if (!QFileInfo(folder->dbPath()).fileTime(QFileDevice::FileBirthTime).isValid())
            QSKIP("this file system keeps no birth times");
        QVERIFY(QFile::remove(folder->dbPath()));
        QVERIFY(QFile::copy(backup, folder->dbPath()));
        const QStringList expected = FileContents(backup);

        MessageRecorder messages;
        QVERIFY_THROWS_EXCEPTION(ProgramEnded,
                                 exec("insert into tb_events (id,eventContent,createUserId) values (9003,'x',1)"));
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("数据库文件已被替换,系统即将退出!")});
        QCOMPARE(FileContents(folder->dbPath()), expected);
    }

    // In a networked folder, or one whose file system makes up its inode numbers (FUSE, FAT,
    // exFAT, VirtualBox shared folders), the file is compared only while a connection holds it:
    // there a client may number a file's inode anew once nothing holds it, and such a file system
    // numbers a file as it meets it. The folder is typed as statfs would report it, the program
    // deciding from that type. After 备份数据 the file under the name reads as another file (here the
    // same bytes under a new inode); the next save goes into it. The file keeps its journal: the
    // rollback journal of a networked folder, the write-ahead log elsewhere.
    void folderComparedOnlyWhileHeld_data()
    {
        QTest::addColumn<quint32>("type");
        QTest::addColumn<QString>("journal");
        QTest::newRow("networked folder (NFS)") << 0x6969u << "delete";
        QTest::newRow("FUSE folder") << 0x65735546u << "wal";
        QTest::newRow("VirtualBox shared folder") << 0x786f4256u << "wal";
    }
    void folderComparedOnlyWhileHeld()
    {
        QFETCH(quint32, type);
        QFETCH(QString, journal);
        typeFolderAs(folder->path(), type);
        seedEverything();
        QVERIFY(QFile::exists(silentBackup()));
        const QString same = folder->path() + QStringLiteral("same.db");
        QVERIFY(QFile::copy(folder->dbPath(), same));
        QVERIFY(RestoreBackup(same, folder->dbPath(), folder->path() + QStringLiteral("before.db")));

        MessageRecorder messages;
        exec("insert into tb_events (id,eventContent,createUserId) values (9003,'另编号',1)");
        sqlHelper::CloseConnection();
        sqlHelper::SetFileSystemTypeProbe(nullptr);
        QCOMPARE(messages.texts(), QStringList());
        QCOMPARE(ValueInFile(folder->dbPath(), "select eventContent from tb_events where id=9003"), QStringLiteral("另编号"));
        QCOMPARE(ValueInFile(folder->dbPath(), "PRAGMA journal_mode"), journal);
    }

    // A networked folder's file is compared while a connection holds it: a backup renamed in while
    // the shared connection holds the file ends the program at the next open of a report window,
    // before anything is read there; the name reads exactly the backup.
    void networkedFolderComparedWhileHeld()
    {
        typeFolderAs(folder->path(), 0x6969u);  // NFS
        seedEverything();
        const QString backup = silentBackup();
        exec("insert into tb_events (id,eventContent,createUserId) values (9002,'复盘',1)");
        const QString replaced = folder->path() + QStringLiteral("replaced.db");
        QVERIFY(RestoreBackup(backup, folder->dbPath(), replaced));

        MessageRecorder messages;
        {
            ReportConnection report;
            QVERIFY_THROWS_EXCEPTION(ProgramEnded, report.MakeCurrent());
            QVERIFY(!report.IsOpen());
        }
        sqlHelper::SetFileSystemTypeProbe(nullptr);
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("数据库文件已被替换,系统即将退出!")});
        QCOMPARE(FileContents(folder->dbPath()), FileContents(backup));
        QCOMPARE(ValueInFile(replaced, "select eventContent from tb_events where id=9002"), QStringLiteral("复盘"));
    }

    // "linkDB.ini" naming the program's folder, then the same folder spelt another way ("./" inside,
    // or a symbolic link to it): the same folder, so the program's file. A backup renamed over it,
    // whether the shared connection holds the file (a save since the backup) or nothing does (since
    // 备份数据), ends the program at the next save, which writes nothing; the name reads exactly
    // the backup. A link pointed at another folder is a change of folder (followed, no message).
    void respelledFolderIsTheSameFolder_data()
    {
        QTest::addColumn<QString>("spelling");
        QTest::addColumn<bool>("held");
        for (const char* spelling : {"./", "link"}) {
            QTest::addRow("%s, the file held", spelling) << spelling << true;
            QTest::addRow("%s, nothing held since the backup", spelling) << spelling << false;
        }
    }
    void respelledFolderIsTheSameFolder()
    {
        QFETCH(QString, spelling);
        QFETCH(bool, held);
        linkTo(folder->path(), folder->path());
        seedEverything();
        const QString backup = silentBackup();
        if (held)
            exec("insert into tb_events (id,eventContent,createUserId) values (9002,'复盘',1)");
        const QString link = folder->path() + QStringLiteral("link");
        if (spelling == QLatin1String("link")) {
            QVERIFY(QFile::link(folder->path(), link));
            linkTo(folder->path(), link + QStringLiteral("/"));
        } else {
            linkTo(folder->path(), folder->path() + spelling);
        }
        const QStringList expected = FileContents(backup);
        const QString replaced = folder->path() + QStringLiteral("replaced.db");
        QVERIFY(RestoreBackup(backup, folder->dbPath(), replaced));

        MessageRecorder messages;
        QVERIFY_THROWS_EXCEPTION(ProgramEnded,
                                 exec("insert into tb_events (id,eventContent,createUserId) values (9003,'盘后',1)"));
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("数据库文件已被替换,系统即将退出!")});
        QCOMPARE(FileContents(folder->dbPath()), expected);
        QCOMPARE(ValueInFile(replaced, "select count(*) from tb_events where id=9003"), QStringLiteral("0"));
        QCOMPARE(ValueInFile(replaced, "select eventContent from tb_events where id=9002"),
                 held ? QStringLiteral("复盘") : QString());
    }

    // A folder link pointed at another folder after a save: the next save goes to the other
    // folder's file, without a message.
    void folderLinkPointedElsewhereIsFollowed()
    {
        const QString data = folder->path() + QStringLiteral("data/");
        QVERIFY(QDir().mkpath(data));
        const QString link = folder->path() + QStringLiteral("link");
        QVERIFY(QFile::link(folder->path(), link));
        linkTo(folder->path(), link + QStringLiteral("/"));
        seedEverything();
        sqlHelper::CloseConnection();
        QVERIFY(QFile::copy(folder->dbPath(), data + QStringLiteral("zdx.db")));
        exec("insert into tb_events (id,eventContent,createUserId) values (9002,'此处',1)");
        QVERIFY(QFile::remove(link) && QFile::link(data, link));

        MessageRecorder messages;
        exec("insert into tb_events (id,eventContent,createUserId) values (9003,'彼处',1)");
        sqlHelper::CloseConnection();
        QCOMPARE(messages.texts(), QStringList());
        QCOMPARE(ValueInFile(data + QStringLiteral("zdx.db"), "select eventContent from tb_events where id=9003"),
                 QStringLiteral("彼处"));
        QCOMPARE(ValueInFile(folder->dbPath(), "select count(*) from tb_events where id=9003"), QStringLiteral("0"));
    }

    // "linkDB.ini" naming a folder link to a folder that holds the file; then "zdx.db" moved to another
    // folder, or the folder renamed, and the link pointed at where the file is now: whether the shared
    // connection holds the file then (a save since 备份数据) or nothing does (since 备份数据), the next
    // save goes into the moved file without a message; a backup renamed over the moved file then
    // ends the program at the next save, which writes nothing, and the name reads exactly the backup.
    void movedFolderIsFollowed_data()
    {
        QTest::addColumn<bool>("fileMoved");  // else the folder renamed
        QTest::addColumn<bool>("held");
        for (const bool fileMoved : {true, false}) {
            const char* move = fileMoved ? "zdx.db moved" : "folder renamed";
            QTest::addRow("%s, the file held", move) << fileMoved << true;
            QTest::addRow("%s, nothing held since the backup", move) << fileMoved << false;
        }
    }
    void movedFolderIsFollowed()
    {
        QFETCH(bool, fileMoved);
        QFETCH(bool, held);
        const QString before = folder->path() + QStringLiteral("before/");
        const QString after = folder->path() + QStringLiteral("after/");
        QVERIFY(QDir().mkpath(before));
        QVERIFY(QFile::rename(folder->dbPath(), before + QStringLiteral("zdx.db")));
        const QString link = folder->path() + QStringLiteral("link");
        QVERIFY(QFile::link(before, link));
        linkTo(folder->path(), link + QStringLiteral("/"));
        seedEverything();
        const QString backup = silentBackup();
        if (held)
            exec("insert into tb_events (id,eventContent,createUserId) values (9002,'移前',1)");
        if (fileMoved)
            QVERIFY(QDir().mkpath(after)
                    && QFile::rename(before + QStringLiteral("zdx.db"), after + QStringLiteral("zdx.db")));
        else
            QVERIFY(QDir().rename(before, after));
        QVERIFY(QFile::remove(link) && QFile::link(after, link));
        const QString moved = after + QStringLiteral("zdx.db");

        MessageRecorder messages;
        exec("insert into tb_events (id,eventContent,createUserId) values (9003,'移后',1)");
        QCOMPARE(messages.texts(), QStringList());
        QCOMPARE(ValueInFile(moved, "select eventContent from tb_events where id=9003"), QStringLiteral("移后"));

        const QStringList expected = FileContents(backup);
        const QString replaced = folder->path() + QStringLiteral("replaced.db");
        QVERIFY(RestoreBackup(backup, moved, replaced));
        QVERIFY_THROWS_EXCEPTION(ProgramEnded,
                                 exec("insert into tb_events (id,eventContent,createUserId) values (9004,'换后',1)"));
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("数据库文件已被替换,系统即将退出!")});
        QCOMPARE(FileContents(moved), expected);
        QCOMPARE(ValueInFile(replaced, "select eventContent from tb_events where id=9003"), QStringLiteral("移后"));
        QCOMPARE(ValueInFile(replaced, "select count(*) from tb_events where id=9004"), QStringLiteral("0"));
    }

    // A folder link pointed from one disk to another whose "zdx.db" has the same inode number:
    // another folder, so the next save goes into the other disk's file, without a message. The two
    // disks are two file systems of their own (tmpfs) mounted for a program of the test's own in a
    // mount namespace of its own (unshare(1)); where that is not allowed, the test skips.
    void folderLinkToAnotherDiskIsFollowed()
    {
        const QString top = folder->path();
        QVERIFY(QDir().mkpath(top + QStringLiteral("first")) && QDir().mkpath(top + QStringLiteral("second")));
        QProcess program;
        program.start(QStringLiteral("unshare"), {QStringLiteral("--user"), QStringLiteral("--map-root-user"),
                                                  QStringLiteral("--mount"), QCoreApplication::applicationFilePath(),
                                                  QStringLiteral("--two-disks"), top});
        if (!program.waitForStarted())
            QSKIP("unshare(1) cannot be started: no namespace of its own to mount a second disk in");
        QVERIFY(program.waitForFinished(120000));
        QStringList said =
            QString::fromUtf8(program.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        if (said.value(0) != QLatin1String("started"))  // unshare(1) refused: the program never ran
            QSKIP(qPrintable(QStringLiteral("no namespace of its own to mount a second disk in: ")
                             + QString::fromLocal8Bit(program.readAllStandardError()).trimmed()));
        said.removeFirst();
        if (said.value(0).startsWith(QLatin1String("skip ")))
            QSKIP(qPrintable(said.first().mid(5)));
        QCOMPARE(said, QStringList({QStringLiteral("messages"), QStringLiteral("first disk 0"),
                                    QStringLiteral("second disk 二号盘")}));
    }

    // 压缩数据 as the first action in a folder whose "zdx.db" is another program's SQLite file, or an
    // empty file: refused with the engine's words, and the file is left byte for byte.
    void compactionRefusesAFileNotOfThisSystem_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("said");
        QTest::newRow("another program's database") << "foreign" << "no such table: tb_user";
        QTest::newRow("an empty file") << "empty" << "file is not a database";
    }
    void compactionRefusesAFileNotOfThisSystem()
    {
        QFETCH(QString, kind);
        QFETCH(QString, said);
        sqlHelper::CloseConnectionAtExit();
        const QByteArray bytes = SpoilDatabase(folder->dbPath(), kind);
        MessageRecorder messages;
        const m_DBresult r = dal_options::Compact();
        QVERIFY(!r.isResult);
        QCOMPARE(messages.texts(), QStringList{said});
        sqlHelper::CloseConnectionAtExit();
        QFile file(folder->dbPath());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(file.readAll() == bytes);
    }

    // ---- clearing by data group ----------------------------------------------------------------

    void clearingStockInRemovesExactlyItsTables()
    {
        seedEverything();
        QMap<QString, Rows> expected = snapshot();
        expected["tb_rk_head"].clear();
        expected["tb_rk_detail"].clear();
        const dal_options::ClearOutcome out = dal_options().ClearData({"tb_import"});
        QVERIFY2(out.result.isResult, qPrintable(out.result.str_MsgBox));
        QCOMPARE(out.refusal, QString());
        QCOMPARE(out.clearedKeys, QStringList{"tb_import"});
        QCOMPARE(snapshot(), expected);
    }

    void clearingFollowsTheGuards_data()
    {
        QTest::addColumn<QStringList>("seed");      // statements run after seedEverything
        QTest::addColumn<QStringList>("checked");
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<QStringList>("emptied");   // the tables that end up empty, all others unchanged

        const QStringList none;
        QTest::newRow("goods while stock-in rows") << none << QStringList{"tb_goods"}
                                                   << "货品信息已经在入库表建账,不允许清空!" << QStringList{};
        QTest::newRow("goods while stock-out rows only")
            << QStringList{"delete from tb_rk_detail"} << QStringList{"tb_goods"}
            << "货品信息已经在出库表建账,不允许清空!" << QStringList{"tb_rk_detail"};
        QTest::newRow("base data while one stock-in bill")
            << none << QStringList{"key_1", "tb_customer", "tb_goods", "tb_location"}
            << "往来单位信息已经在入库表建账,不允许清空!" << QStringList{};
        QTest::newRow("stock-in and goods while stock-out rows")
            << none << QStringList{"tb_import", "tb_goods"} << "货品信息已经在出库表建账,不允许清空!"
            << QStringList{"tb_rk_head", "tb_rk_detail"};
        QTest::newRow("locations after both bill groups")
            << none << QStringList{"tb_import", "tb_export", "tb_location"} << QString()
            << QStringList{"tb_rk_head", "tb_rk_detail", "tb_ck_head", "tb_ck_detail", "tb_location", "tb_location_fun"};
        QTest::newRow("every group")
            << none << QStringList{"key_0", "key_1", "tb_import", "tb_export", "tb_customer", "tb_goods", "tb_location"}
            << QString()
            << QStringList{"tb_rk_head", "tb_rk_detail", "tb_ck_head", "tb_ck_detail", "tb_customer",
                           "tb_goods_head", "tb_goods_detail", "tb_location", "tb_location_fun"};
        QTest::newRow("partners with no bills at all")
            << QStringList{"delete from tb_rk_head", "delete from tb_ck_head"} << QStringList{"tb_customer"}
            << QString() << QStringList{"tb_rk_head", "tb_ck_head", "tb_customer"};
        QTest::newRow("group nodes alone") << none << QStringList{"key_0", "key_1"} << QString() << QStringList{};
        QTest::newRow("nothing checked") << none << QStringList{} << QString() << QStringList{};
    }
    void clearingFollowsTheGuards()
    {
        QFETCH(QStringList, seed);
        QFETCH(QStringList, checked);
        QFETCH(QString, refusal);
        QFETCH(QStringList, emptied);
        seedEverything();
        for (const QString& s : seed)
            exec(s);
        QMap<QString, Rows> expected = snapshot();
        for (const QString& t : emptied)
            expected[t].clear();

        const dal_options::ClearOutcome out = dal_options().ClearData(checked);
        QVERIFY2(out.result.isResult, qPrintable(out.result.str_MsgBox));
        QCOMPARE(out.refusal, refusal);
        QCOMPARE(snapshot(), expected);
    }

    // A statement that fails in the middle of a clearing takes back what ran before it in its group;
    // the groups before it stay emptied, and the groups after it are not touched.
    void failedClearingKeepsItsGroup()
    {
        seedEverything();
        exec("create trigger t_refuse before delete on tb_ck_head begin select raise(abort,'出库表被锁定'); end");
        QMap<QString, Rows> expected = snapshot();
        expected["tb_rk_head"].clear();
        expected["tb_rk_detail"].clear();
        const dal_options::ClearOutcome out = dal_options().ClearData({"tb_import", "tb_export", "tb_location"});
        QVERIFY(!out.result.isResult);
        QVERIFY2(out.result.str_MsgBox.contains("出库表被锁定"), qPrintable(out.result.str_MsgBox));
        QCOMPARE(out.clearedKeys, QStringList{"tb_import"});
        QCOMPARE(out.refusal, QString());
        QCOMPARE(snapshot(), expected);
    }

    // ---- initialisation ------------------------------------------------------------------------

    void initialisationKeepsDepartmentsAndSystemRows()
    {
        seedEverything();
        const QMap<QString, Rows> before = snapshot();
        const Rows kept = rowsOf("tb_dictionary where isSystemSet=1 or utype='department'");
        QVERIFY(!kept.isEmpty());

        const m_DBresult r = dal_options().Initialise();
        QVERIFY2(r.isResult, qPrintable(r.str_MsgBox));
        for (const char* t : {"tb_rk_head", "tb_rk_detail", "tb_ck_head", "tb_ck_detail", "tb_events", "tb_customer",
                              "tb_goods_head", "tb_goods_detail", "tb_location", "tb_location_fun"})
            QVERIFY2(count(t) == 0, t);
        QCOMPARE(rowsOf("tb_dictionary"), kept);
        for (const char* t : {"tb_user", "tb_user_group_fun", "tb_setting", "tb_sys_fun"})
            QVERIFY2(rowsOf(t) == before.value(t), t);

        // every system department holds exactly the smallest system account type, nobody else any
        const int smallest = sqlHelper::GetFieldValue("min(id)", "tb_dictionary",
                                                      " and isSystemSet=1 and utype='accountType'").toInt();
        QVERIFY(smallest > 0);
        const RecordsetPtr departments =
            sqlHelper::ExecuteSql("select id from tb_dictionary where isSystemSet=1 and utype='department' order by id");
        Rows expected;
        for (const QList<QVariant>& d : departments->Rows())
            expected << QList<QVariant>{qint64(smallest), d.first()};
        QVERIFY(!expected.isEmpty());
        QCOMPARE(sqlHelper::ExecuteSql("select accountId,departmentId from tb_account_fun order by departmentId")->Rows(),
                 expected);
    }

    void failedInitialisationLeavesEveryTable()
    {
        seedEverything();
        exec("create trigger t_refuse before delete on tb_goods_head begin select raise(abort,'货品表被锁定'); end");
        const QMap<QString, Rows> before = snapshot();
        const m_DBresult r = dal_options().Initialise();
        QVERIFY(!r.isResult);
        QVERIFY2(r.str_MsgBox.contains("货品表被锁定"), qPrintable(r.str_MsgBox));
        QCOMPARE(snapshot(), before);
    }
};

namespace {

// QTest ends the whole run at the first exception out of a test function, and the tests after it
// never run. Here an end of the program that a test did not await (a guard broken, say), or any
// other exception out of a test, is a failure of that test, and the run goes on: every test
// function is called through a copy of the test class's meta-object whose call catches it.
template <class Tests>
class EndFailsTheTest : public Tests {
public:
    EndFailsTheTest() : m_meta(Tests::staticMetaObject) { m_meta.d.static_metacall = &call; }
    const QMetaObject* metaObject() const override { return &m_meta; }

private:
    static void call(QObject* tests, QMetaObject::Call kind, int index, void** arguments)
    {
        try {
            Tests::staticMetaObject.d.static_metacall(tests, kind, index, arguments);
        } catch (const ProgramEnded& end) {
            const QString said = QStringLiteral("the program ended (exit code %1)").arg(end.code);
            QTest::qFail(qPrintable(said), __FILE__, __LINE__);
        } catch (const std::exception& e) {
            const QString said = QStringLiteral("an exception: ") + QString::fromUtf8(e.what());
            QTest::qFail(qPrintable(said), __FILE__, __LINE__);
        }
    }
    QMetaObject m_meta;
};

// The program of folderLinkToAnotherDiskIsFollowed, run in a mount namespace of its own: the
// folders "first" and "second" under `top` each made a file system of its own, the shipped
// database copied first into each (so that both copies get the same inode number), "linkDB.ini"
// naming a folder link to the first; a save, the link pointed at the second, another save. Prints
// "started", then "skip <reason>" where this cannot be set up, else the messages shown and, for
// each disk, what its file holds of the second save.
int runTwoDisks(const QString& top)
{
    QTextStream out(stdout);
    out << "started\n" << Qt::flush;
    const QString first = top + QStringLiteral("first/");
    const QString second = top + QStringLiteral("second/");
    for (const QString& disk : {first, second}) {
        if (::mount("lindaro", QFile::encodeName(disk).constData(), "tmpfs", 0, "size=64m") != 0) {
            out << "skip no file system of its own can be mounted at " << disk << ": " << std::strerror(errno) << "\n";
            return 0;
        }
    }
    ProgramFolder folder;
    for (const QString& disk : {first, second})
        QFile::copy(folder.dbPath(), disk + QStringLiteral("zdx.db"));
    const sqlHelper::Engine::FileIdentity a = sqlHelper::Engine::IdentityOf(first + QStringLiteral("zdx.db"));
    const sqlHelper::Engine::FileIdentity b = sqlHelper::Engine::IdentityOf(second + QStringLiteral("zdx.db"));
    if (!a.known || !b.known || a.inode != b.inode || a.device == b.device) {
        out << "skip the two disks' copies are not of one inode number on two devices\n";
        return 0;
    }
    const QString link = folder.path() + QStringLiteral("link");
    QFile::link(first, link);
    linkTo(folder.path(), link + QStringLiteral("/"));
    MessageRecorder messages;
    try {
        exec("insert into tb_events (id,eventContent,createUserId) values (9002,'一号盘',1)");
        QFile::remove(link);
        QFile::link(second, link);
        exec("insert into tb_events (id,eventContent,createUserId) values (9003,'二号盘',1)");
        sqlHelper::CloseConnection();
    } catch (const ProgramEnded&) {
        out << "ended\n";
    } catch (const DbError& e) {
        out << "error " << e.description() << "\n";
    }
    out << "messages";
    for (const QString& text : messages.texts())
        out << ' ' << text;
    out << "\n";
    const char* query = "select ifnull(max(eventContent),0) from tb_events where id=9003";
    out << "first disk " << ValueInFile(first + QStringLiteral("zdx.db"), query) << "\n";
    out << "second disk " << ValueInFile(second + QStringLiteral("zdx.db"), query) << "\n";
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc == 3 && QByteArray(argv[1]) == "--two-disks")
        return runTwoDisks(QString::fromLocal8Bit(argv[2]));
    EndFailsTheTest<TstMaintenance> tests;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tests, argc, argv);
}

#include "tst_maintenance.moc"
