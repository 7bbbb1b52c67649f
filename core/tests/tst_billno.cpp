// Bill and partner numbers: the month's next number, read plainly and drawn inside the batch that
// stores it, and two programs saving partners on one file at the same moment.
#include "BillNo.h"
#include "ProcessFuntion.h"
#include "TestSupport.h"
#include "m_SysVar.h"
#include "sqlHelper.h"

#include <QCoreApplication>
#include <QTest>

using namespace TestSupport;

namespace {

// Where a kind's numbers are kept: the table and the column that the SQL of store and
// saveWithDrawnNumber is built from.
struct Place {
    QString table;
    QString column;
};

// Matches case by case: "ck" goes to tb_ck_head, "ct" to tb_customer's customerCode, and every
// other text, "rk" included, to tb_rk_head. Callers lower the kind first where it may come in
// upper case, as in the "CK" row.
Place placeOf(const QString& kind)
{
    if (kind == QLatin1String("ck"))
        return {QStringLiteral("tb_ck_head"), QStringLiteral("billNo")};
    if (kind == QLatin1String("ct"))
        return {QStringLiteral("tb_customer"), QStringLiteral("customerCode")};
    return {QStringLiteral("tb_rk_head"), QStringLiteral("billNo")};
}

// Stores "kind:number" rows, each in the table of its kind.
void store(const QStringList& rows)
{
    // Each row is split at its first colon, so "rk:rk-2401-00041" stores "rk-2401-00041" in
    // tb_rk_head. "rk:" stores the empty text and "rk:   " three blanks, as the "blank stored
    // numbers" row needs.
    for (const QString& row : rows) {
        // The id is one above the table's highest, read anew before each insert, so rows stored
        // one after another get distinct ids.
        const Place p = placeOf(row.section(QLatin1Char(':'), 0, 0));
        // table and column come from placeOf's fixed list
        sqlHelper::ExecuteNonQuery(QStringLiteral("insert into %1 (id,%2) values (@id,@no)").arg(p.table, p.column),
                                   {{"@id", sqlHelper::GetMaxValue("id", p.table).toInt() + 1},
                                    {"@no", row.section(QLatin1Char(':'), 1)}});
    }
}

// One batch that stores a record of the kind under a drawn id and a drawn number.
m_DBresult saveWithDrawnNumber(const QString& kind, const QString& date)
{
    // Only the table lookup uses the lowered kind; NewBillNoValue gets the kind as given. The "CK"
    // row still expects its number in lower case.
    const Place p = placeOf(kind.toLower());
    KeyValue batch;
    // The id and the number are values drawn when the batch runs, not read now, so the number is
    // taken inside the batch that stores it. nextNumber finds them in the result's drawn map under
    // the table's name and the lowered kind.
    batch.AddItem(QStringLiteral("insert into %1 (id,%2) values (@id,@no)").arg(p.table, p.column),
                  {{"@id", SqlValue::NewId(p.table)}, {"@no", ProcessFuntion::NewBillNoValue(kind, date)}});
    return sqlHelper::ExecuteSqlTran(batch);
}

// Counting rows shows that a batch stored exactly one record, or none when it was refused.
int countRows(const QString& table)
{
    return int(sqlHelper::GetCount("*", table));
}

// Saves per writer program: twoProgramsDrawDistinctNumbers expects 2 × 150 = 300 new partners,
// numbered 00002 to 00301.
constexpr int kWriterSaves = 150;
// Every writer's partner is dated in March 2024, so every number drawn must begin "ct-2403-".
const char* const kPartnerDate = "2024-03-05";

// The writer: partners saved one batch each, with a drawn id and a drawn "ct" number.
int runWriter(const QString& folder, const QString& who)
{
    // The writer works on zdx.db in the folder it is given, the same file the parent test
    // prepared.
    ProcessFuntion::SetAppFolder(folder);
    SysVar.Sys_dbName = QStringLiteral("zdx.db");
    // Each save is a batch of its own, so the other program's saves can fall between two of them.
    for (int i = 0; i < kWriterSaves; ++i) {
        KeyValue batch;
        batch.AddItem("insert into tb_customer (id,customerCode,uname,createTime) values (@id,@code,@uname,@time)",
                      {{"@id", SqlValue::NewId("tb_customer")},
                       {"@code", ProcessFuntion::NewBillNoValue("ct", kPartnerDate)},
                       {"@uname", QStringLiteral("%1-%2").arg(who).arg(i)},
                       {"@time", kPartnerDate}});
        const m_DBresult r = sqlHelper::ExecuteSqlTran(batch);
        // A failed batch ends the writer with code 1 and the reason on standard error, which the
        // parent shows when the exit code is not 0.
        if (!r.isResult) {
            fprintf(stderr, "writer %s: %s\n", qPrintable(who), qPrintable(r.str_MsgBox));
            return 1;
        }
        // A drawn number outside March's partner numbers also ends the writer with code 1, and the
        // number drawn is printed.
        if (!r.drawn.value("ct").toString().startsWith("ct-2403-")) {
            fprintf(stderr, "writer %s: drew %s\n", qPrintable(who), qPrintable(r.drawn.value("ct").toString()));
            return 1;
        }
    }
    return 0;
}

}  // namespace

// Tests of bill and partner numbers, read plainly with NewBillNo and drawn inside a batch with
// NewBillNoValue; each test starts from a fresh ProgramFolder, so stored numbers never carry over
// from one row to the next.
class TstBillNo : public QObject {
    Q_OBJECT
private slots:
    // Each row gives the kind, the bill date, the "kind:number" rows stored first, and the number
    // expected. The month comes from the date, so "2023-12-31" continues December at 00091 even
    // though January numbers exist.
    void nextNumber_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("date");
        QTest::addColumn<QStringList>("stored");
        QTest::addColumn<QString>("expected");
        QTest::newRow("empty table") << "rk" << "2024-01-15" << QStringList() << "rk-2401-00001";
        QTest::newRow("only other months")
            << "rk" << "2024-01-15" << QStringList{"rk:rk-2312-00090", "rk:rk-2402-00003"} << "rk-2401-00001";
        QTest::newRow("highest of the month")
            << "rk" << "2024-01-15" << QStringList{"rk:rk-2401-00007", "rk:rk-2401-00041", "rk:rk-2312-00090"}
            << "rk-2401-00042";
        QTest::newRow("100 ranks above 99")
            << "rk" << "2024-01-15" << QStringList{"rk:rk-2401-00099", "rk:rk-2401-00100"} << "rk-2401-00101";
        QTest::newRow("CK reads the stock-out bills")
            << "CK" << "2024-01-15" << QStringList{"ck:ck-2401-00005", "rk:rk-2401-00041"} << "ck-2401-00006";
        QTest::newRow("another kind's numbers do not count")
            << "rk" << "2024-01-15" << QStringList{"ck:ck-2401-00500", "ct:ct-2401-00600"} << "rk-2401-00001";
        QTest::newRow("bill dated in an earlier month continues that month")
            << "rk" << "2023-12-31" << QStringList{"rk:rk-2312-00090", "rk:rk-2401-00041"} << "rk-2312-00091";
        QTest::newRow("partner")
            << "ct" << "2024-03-05" << QStringList{"ct:ct-2403-00002", "ct:ct-2402-00010", "rk:rk-2403-00020"}
            << "ct-2403-00003";
        QTest::newRow("last day of the month")
            << "rk" << "2024-01-31" << QStringList{"rk:rk-2401-00041", "rk:rk-2402-00002"} << "rk-2401-00042";
        QTest::newRow("first day of the next month")
            << "rk" << "2024-02-01" << QStringList{"rk:rk-2401-00041"} << "rk-2402-00001";
        QTest::newRow("last number of a month")
            << "rk" << "2024-01-15" << QStringList{"rk:rk-2401-99998"} << "rk-2401-99999";
        // Empty and blank numbers count as none, so the month starts at 00001.
        QTest::newRow("blank stored numbers")
            << "rk" << "2024-01-15" << QStringList{"rk:", "rk:   "} << "rk-2401-00001";
        // "RK-2401-00043" counts as the kind's own, so the next number is 00044, and it is still
        // written in lower case.
        QTest::newRow("stored in upper case")
            << "rk" << "2024-01-15" << QStringList{"rk:rk-2401-00041", "rk:RK-2401-00043"} << "rk-2401-00044";
        // Only five digits after the month's prefix count. A letter, six digits, one digit, a
        // blank or a trailing letter is passed over, which leaves 00041 as the highest.
        QTest::newRow("odd numbers above the well-formed ones are passed over")
            << "rk" << "2024-01-15"
            << QStringList{"rk:rk-2401-00041", "rk:rk-2401-x0001", "rk:rk-2401-000420", "rk:rk-2401-5",
                           "rk:rk-2401- 0050", "rk:rk-2401-0004a"}
            << "rk-2401-00042";
        QTest::newRow("another prefix in the kind's table is passed over")
            << "rk" << "2024-01-15" << QStringList{"rk:rk-2401-00041", "rk:xx-2401-00060", "rk:rk 2401-00070"}
            << "rk-2401-00042";
        // Other date forms give the month too: "2024/1/5" gives 2401, and a time after the date is
        // ignored.
        QTest::newRow("date with slashes") << "rk" << "2024/1/5" << QStringList{"rk:rk-2401-00003"} << "rk-2401-00004";
        QTest::newRow("date with time")
            << "ct" << "2024-03-05 17:30:00" << QStringList{"ct:ct-2403-00009"} << "ct-2403-00010";
    }
    // Checks each row three ways: the number read plainly, the same number drawn and stored by a
    // batch (one row more, found under the drawn id), and the read after it, which must have moved
    // on by one.
    void nextNumber()
    {
        QFETCH(QString, kind);
        QFETCH(QString, date);
        QFETCH(QStringList, stored);
        QFETCH(QString, expected);
        ProgramFolder folder;
        store(stored);

        // read plainly, as a screen shows the number to come
        QCOMPARE(ProcessFuntion::NewBillNo(kind, date), expected);

        // drawn inside the batch that stores it
        const Place p = placeOf(kind.toLower());
        const int before = countRows(p.table);
        const m_DBresult r = saveWithDrawnNumber(kind, date);
        QVERIFY2(r.isResult, qPrintable(r.str_MsgBox));
        QCOMPARE(r.drawn.value(kind.toLower()).toString(), expected);
        QCOMPARE(countRows(p.table), before + 1);
        QCOMPARE(sqlHelper::GetFieldValue(p.column, p.table, QStringLiteral(" and id=@id"),
                                          {{"@id", SqlValue::FromVariant(r.drawn.value(p.table))}})
                     .toString(),
                 expected);

        // the stored number is taken: the next one follows it
        const QString following = expected.left(8) + QStringLiteral("%1").arg(expected.mid(8).toInt() + 1, 5, 10, QLatin1Char('0'));
        // left(8) is the prefix, such as "rk-2401-", and mid(8) the five digits, so
        // "rk-2401-00042" is followed by "rk-2401-00043". No number follows 99999 (see refusals),
        // so that row skips this check.
        if (expected.mid(8).toInt() < 99999)
            QCOMPARE(ProcessFuntion::NewBillNo(kind, date), following);
    }

    // An unknown kind gives the empty text without asking the database: here there is none.
    void unknownKindReadsNothing()
    {
        // The known kind "rk" throws ProgramEnded, which shows it reaches for the database. "xx"
        // and "" returned the empty text before that point, with no message recorded.
        ProgramFolder folder(false);
        MessageRecorder msgs;
        QCOMPARE(ProcessFuntion::NewBillNo("xx", "2024-01-15"), QString());
        QCOMPARE(ProcessFuntion::NewBillNo("", "2024-01-15"), QString());
        QVERIFY(msgs.messages.isEmpty());
        QVERIFY_THROWS_EXCEPTION(ProgramEnded, ProcessFuntion::NewBillNo("rk", "2024-01-15"));
    }

    // Where no number can be made, the batch that would store one fails whole with the reason.
    void refusals_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("date");
        QTest::addColumn<QStringList>("stored");
        QTest::addColumn<QString>("message");
        QTest::newRow("month used up")
            << "rk" << "2024-01-15" << QStringList{"rk:rk-2401-99999"} << "rk-2401- 的流水号已到 99999,本月不能再生成新编号!";
        QTest::newRow("partner month used up")
            << "ct" << "2024-03-05" << QStringList{"ct:ct-2403-99999"} << "ct-2403- 的流水号已到 99999,本月不能再生成新编号!";
        // A date without a readable year and month is refused, and the date is appended after the
        // colon and blank, even when it is empty.
        QTest::newRow("no date") << "rk" << "abc" << QStringList() << "日期格式错误,无法生成编号: abc";
        QTest::newRow("empty date") << "ck" << "" << QStringList() << "日期格式错误,无法生成编号: ";
    }
    // Each refusal is checked twice: NewBillNo throws DbError with the exact message, and a batch
    // drawing the number fails with the same text in str_MsgBox and stores no row.
    void refusals()
    {
        QFETCH(QString, kind);
        QFETCH(QString, date);
        QFETCH(QStringList, stored);
        QFETCH(QString, message);
        ProgramFolder folder;
        store(stored);
        try {
            ProcessFuntion::NewBillNo(kind, date);
            QFAIL("a number was made");
        } catch (const DbError& e) {
            QCOMPARE(e.description(), message);
        }
        // placeOf gets the kind as given; every row of refusals_data is in lower case.
        const Place p = placeOf(kind);
        const int before = countRows(p.table);
        const m_DBresult r = saveWithDrawnNumber(kind, date);
        QVERIFY(!r.isResult);
        QCOMPARE(r.str_MsgBox, message);
        QCOMPARE(countRows(p.table), before);
    }

    // The unknown kind fails only when the batch runs. The update reuses the id the insert drew
    // (DrawnId), and the insert before it is undone too, so tb_rk_head stays empty and the message
    // names the kind.
    void drawnUnknownKindFailsTheBatch()
    {
        ProgramFolder folder;
        KeyValue batch;
        batch.AddItem("insert into tb_rk_head (id) values (@id)", {{"@id", SqlValue::NewId("tb_rk_head")}});
        batch.AddItem("update tb_rk_head set billNo=@no where id=@id",
                      {{"@no", ProcessFuntion::NewBillNoValue("xx", "2024-01-15")}, {"@id", SqlValue::DrawnId("tb_rk_head")}});
        const m_DBresult r = sqlHelper::ExecuteSqlTran(batch);
        QVERIFY(!r.isResult);
        QVERIFY(r.str_MsgBox.contains("xx"));
        QCOMPARE(countRows("tb_rk_head"), 0);
    }

    // Two programs saving partners on one file at the same moment never share a number.
    void twoProgramsDrawDistinctNumbers()
    {
        ProgramFolder folder;
        // Two numbers are stored first: March's 00001, which the writers continue from, and a
        // February one, which they must pass over.
        store({"ct:ct-2403-00001", "ct:ct-2402-00400"});
        // RunTogether starts this test program twice with "--writer" (see main), on the same
        // folder, as writers "a" and "b".
        const QList<ProcessRun> writers = RunTogether(QCoreApplication::applicationFilePath(),
                                                      {{"--writer", folder.path(), "a"}, {"--writer", folder.path(), "b"}});
        for (const ProcessRun& writer : writers)
            QVERIFY(writer.finished);
        for (const ProcessRun& writer : writers)
            QVERIFY2(writer.exitCode == 0, writer.errors.constData());
        // store() gives its rows no uname, so "uname is not null" leaves only the writers' rows.
        // na counts writer a's rows by their "a-" names.
        const RecordsetPtr rs = sqlHelper::ExecuteSql(
            "select count(*) as n, count(distinct customerCode) as d, count(distinct id) as ids,"
            " min(customerCode) as lo, max(customerCode) as hi, sum(uname like 'a-%') as na"
            " from tb_customer where customerCode like 'ct-2403-%' and uname is not null");
        QCOMPARE(rs->Fields("n").toInt(), 2 * kWriterSaves);
        QCOMPARE(rs->Fields("d").toInt(), 2 * kWriterSaves);
        QCOMPARE(rs->Fields("ids").toInt(), 2 * kWriterSaves);
        QCOMPARE(rs->Fields("na").toInt(), kWriterSaves);
        // distinct, all of the form, first and last one apart: consecutive
        QCOMPARE(rs->Fields("lo").toString(), QStringLiteral("ct-2403-00002"));
        // With 300 distinct numbers, all of the form "ct-2403-", running from 00002 to 00301,
        // there is no room for a gap.
        QCOMPARE(rs->Fields("hi").toString(),
                 QStringLiteral("ct-2403-%1").arg(2 * kWriterSaves + 1, 5, 10, QLatin1Char('0')));
    }
};

// Started as "--writer folder name", the binary acts as one writer and returns its exit code;
// otherwise it runs the tests.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc == 4 && QByteArray(argv[1]) == "--writer")
        return runWriter(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    TstBillNo t;
    return QTest::qExec(&t, argc, argv);
}
#include "tst_billno.moc"
