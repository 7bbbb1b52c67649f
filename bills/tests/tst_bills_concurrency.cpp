// Programs saving bills on one database file at once: distinct ids and numbers, every bill whole;
// and a saving program killed at any moment leaves the file sound and every bill whole or absent.
#include "ProcessFuntion.h"
#include "TestSupport.h"
#include "dal_rk_head.h"
#include "sqlHelper.h"

#include <QCoreApplication>
#include <QProcess>
#include <QRandomGenerator>
#include <QTest>
#include <QThread>

using namespace TestSupport;

namespace {

m_rk_head head(const QString& who, int n)
{
    m_rk_head h;
    h.accountId = 3;
    h.ubillNo = who + QString::number(n);
    h.utypeId = 5;
    h.supplierId = 11;
    h.supplierName = QStringLiteral("华联商行");
    h.creator = who;
    h.createTime = QStringLiteral("2024-05-20");
    h.updateLastUser = who;
    h.updateLastTime = QStringLiteral("2024-05-20 10:00:00");
    h.userId = 1;
    return h;
}

QList<m_rk_detail> threeRows(int n)
{
    QList<m_rk_detail> rows;
    for (int i = 1; i <= 3; ++i) {
        m_rk_detail r;
        r.rowNo = i;
        r.goodsTypeId = 2;
        r.goodsId = 100 + i;
        r.goodsCode = QStringLiteral("G%1").arg(i);
        r.goodsName = QStringLiteral("货品");
        r.unit = QStringLiteral("箱");
        r.inPrice = 1.5;
        r.packQty = 1;
        r.qty = n % 7 + i;
        r.locationId = 1;
        rows << r;
    }
    return rows;
}

// The saving program: `count` new bills of three rows; with "resave", each bill is then saved
// again with a fresh set of three rows, as a screen re-saves it.
int runSaver(const QString& folder, const QString& who, int count, bool resave)
{
    ProcessFuntion::SetAppFolder(folder);
    dal_rk_head dal;
    // tells a watching test that the saves begin now
    fputs("saving\n", stdout);
    fflush(stdout);
    for (int n = 0; n < count; ++n) {
        const m_DBresult r = dal.Add(head(who, n), threeRows(n));
        if (!r.isResult) {
            fprintf(stderr, "saver %s: %s\n", qPrintable(who), qPrintable(r.str_MsgBox));
            return 1;
        }
        if (resave) {
            m_rk_head again = head(who, n);
            again.id = r.drawn.value(QStringLiteral("tb_rk_head")).toInt();
            const m_DBresult u = dal.Update_All(again, threeRows(n + 1));
            if (!u.isResult) {
                fprintf(stderr, "saver %s: %s\n", qPrintable(who), qPrintable(u.str_MsgBox));
                return 1;
            }
        }
    }
    return 0;
}

int value(const QString& sql)
{
    const RecordsetPtr rs = sqlHelper::ExecuteSql(sql);
    return rs && !rs->Eof() ? rs->Fields(0).toInt() : -1;
}

}  // namespace

class TstBillsConcurrency : public QObject {
    Q_OBJECT

private slots:
    void twoProgramsSaveTwoThousandBills()
    {
        ProgramFolder folder;
        const QList<ProcessRun> savers =
            RunTogether(QCoreApplication::applicationFilePath(),
                        {{"--saver", folder.path(), "a", "1000"}, {"--saver", folder.path(), "b", "1000"}}, 240000);
        for (const ProcessRun& saver : savers) {
            QVERIFY(saver.finished);
            QVERIFY2(saver.exitCode == 0, saver.errors.constData());
        }
        QCOMPARE(value("select count(*) from tb_rk_head"), 2000);
        QCOMPARE(value("select count(distinct id) from tb_rk_head"), 2000);
        QCOMPARE(value("select count(distinct billNo) from tb_rk_head"), 2000);
        QCOMPARE(value("select count(*) from tb_rk_head where creator='a'"), 1000);
        // the month's numbers run from 00001 to 02000 without a gap
        QCOMPARE(value("select count(*) from tb_rk_head where billNo glob 'rk-2405-[0-9][0-9][0-9][0-9][0-9]'"), 2000);
        QCOMPARE(value("select min(billNo)='rk-2405-00001' and max(billNo)='rk-2405-02000' from tb_rk_head"), 1);
        QCOMPARE(value("select count(*) from tb_rk_detail"), 6000);
        QCOMPARE(value("select count(distinct id) from tb_rk_detail"), 6000);
        QCOMPARE(value("select count(*) from tb_rk_detail where headId not in (select id from tb_rk_head)"), 0);
        QCOMPARE(value("select count(*) from tb_rk_head h where (select count(*) from tb_rk_detail where headId=h.id)<>3"), 0);
        // each bill's rows are the three its program saved, with their row numbers
        QCOMPARE(value("select count(*) from (select headId from tb_rk_detail group by headId"
                       " having sum(rowNo)<>6 or count(distinct goodsCode)<>3)"),
                 0);
    }

    void killedSaverLeavesBillsWholeOrAbsent()
    {
        ProgramFolder folder;
        const quint32 seed = QRandomGenerator::global()->generate();
        QRandomGenerator random(seed);
        qInfo("random kill moments from seed %u", seed);
        int killedWhileRunning = 0;
        for (int i = 0; i < 100; ++i) {
            QProcess saver;
            saver.start(QCoreApplication::applicationFilePath(),
                        {"--saver", folder.path(), QString::number(i), "100000", "resave"});
            QVERIFY(saver.waitForStarted());
            QVERIFY(saver.waitForReadyRead(10000));  // its saves have begun
            QThread::msleep(random.bounded(60));
            if (saver.state() == QProcess::Running)
                ++killedWhileRunning;
            saver.kill();  // SIGKILL: no clean-up of any kind
            QVERIFY(saver.waitForFinished());
        }
        QCOMPARE(killedWhileRunning, 100);
        const RecordsetPtr check = sqlHelper::ExecuteSql("select * from pragma_integrity_check");
        QCOMPARE(check->RecordCount(), 1);
        QCOMPARE(check->Fields(0).toString(), QStringLiteral("ok"));
        const int bills = value("select count(*) from tb_rk_head");
        QVERIFY2(bills > 0, "no saver got as far as one bill");
        qInfo("%d bills stored by the killed savers", bills);
        QCOMPARE(value("select count(*) from tb_rk_detail"), 3 * bills);
        QCOMPARE(value("select count(*) from tb_rk_detail where headId not in (select id from tb_rk_head)"), 0);
        QCOMPARE(value("select count(*) from tb_rk_head h where (select count(*) from tb_rk_detail where headId=h.id)<>3"), 0);
        QCOMPARE(value("select count(distinct billNo) from tb_rk_head"), bills);
        // a bill is either as first saved or as re-saved, never a mix of the two row sets
        QCOMPARE(value("select count(*) from (select headId from tb_rk_detail group by headId"
                       " having count(distinct qty - rowNo)<>1)"),
                 0);
    }
};

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc >= 5 && QByteArray(argv[1]) == "--saver")
        return runSaver(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]), QByteArray(argv[4]).toInt(),
                        argc == 6 && QByteArray(argv[5]) == "resave");
    TstBillsConcurrency t;
    return QTest::qExec(&t, argc, argv);
}
#include "tst_bills_concurrency.moc"
