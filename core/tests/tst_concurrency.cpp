// Two programs on one database file: ids drawn inside the write transaction never collide.
#include "ProcessFuntion.h"
#include "TestSupport.h"
#include "m_SysVar.h"
#include "sqlHelper.h"

#include <QCoreApplication>
#include <QTest>

using namespace TestSupport;

namespace {
// The writer: 500 batches, each inserting one row with a drawn id.
int runWriter(const QString& folder, const QString& who)
{
    ProcessFuntion::SetAppFolder(folder);
    SysVar.Sys_dbName = QStringLiteral("zdx.db");
    for (int i = 0; i < 500; ++i) {
        KeyValue batch;
        batch.AddItem("insert into t_shared (id,who) values (@id,@who)",
                      {{"@id", SqlValue::NewId("t_shared")}, {"@who", who}});
        const m_DBresult r = sqlHelper::ExecuteSqlTran(batch);
        if (!r.isResult) {
            fprintf(stderr, "writer %s: %s\n", qPrintable(who), qPrintable(r.str_MsgBox));
            return 1;
        }
    }
    return 0;
}
}  // namespace

class TstConcurrency : public QObject {
    Q_OBJECT
private slots:
    void twoWritersDrawDistinctIds()
    {
        ProgramFolder folder;
        sqlHelper::ExecuteNonQuery("create table t_shared (id INTEGER PRIMARY KEY, who TEXT)");
        const QList<ProcessRun> writers = RunTogether(QCoreApplication::applicationFilePath(),
                                                      {{"--writer", folder.path(), "a"}, {"--writer", folder.path(), "b"}});
        for (const ProcessRun& writer : writers)
            QVERIFY(writer.finished);
        for (const ProcessRun& writer : writers)
            QVERIFY2(writer.exitCode == 0, writer.errors.constData());
        const RecordsetPtr rs = sqlHelper::ExecuteSql(
            "select count(*) as n, count(distinct id) as d, max(id) as m, sum(who='a') as na from t_shared");
        QCOMPARE(rs->Fields("n").toInt(), 1000);
        QCOMPARE(rs->Fields("d").toInt(), 1000);
        QCOMPARE(rs->Fields("m").toInt(), 1000);
        QCOMPARE(rs->Fields("na").toInt(), 500);
    }
};

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc == 4 && QByteArray(argv[1]) == "--writer")
        return runWriter(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    TstConcurrency t;
    return QTest::qExec(&t, argc, argv);
}
#include "tst_concurrency.moc"
