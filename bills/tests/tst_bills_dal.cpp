// Bill heads and rows through their data classes, both directions, on a copy of the shipped
// database: what a save stores and a read gives back, re-saves, approval, deletion, and the stored
// bill refusing a stale screen.
#include "TestSupport.h"
#include "dal_ck_detail.h"
#include "dal_ck_head.h"
#include "dal_rk_detail.h"
#include "dal_rk_head.h"
#include "ProcessFuntion.h"
#include "sqlHelper.h"

#include <QCoreApplication>
#include <QTest>

using namespace TestSupport;

namespace {

// The data classes and shipped dictionary items of each direction.
template <class D>
struct Side;
// Stock-in maps to the rk data classes, with dictionary item 5 as the bill type that newHead
// writes and typeName as the text AddThenRead expects the view to give for it.
template <>
struct Side<StockIn> {
    using HeadDal = dal_rk_head;
    using RowDal = dal_rk_detail;
    // Written to utypeId by newHead; ResaveKeepsWhatIsFixed uses billType + 1 as a second,
    // different type.
    static constexpr int billType = 5;  // 采购入库
    static QString typeName() { return QStringLiteral("采购入库"); }
};
// Stock-out maps to the ck data classes in the same way, with dictionary item 7.
template <>
struct Side<StockOut> {
    using HeadDal = dal_ck_head;
    using RowDal = dal_ck_detail;
    static constexpr int billType = 7;  // 销售出库
    static QString typeName() { return QStringLiteral("销售出库"); }
};

// Stock-out rows carry a sale price beside the purchase price.
template <class D>
constexpr bool kSells = D::salePrice != nullptr;

// Builds a new bill head with fixed values. The id and number are left at their defaults, so Add
// draws both. The date sets createTime, and with a time appended it also sets updateLastTime; its
// year and month pick the numbering month, so "2024-03-15" gives numbers in 2403.
template <class D>
typename D::Head newHead(const QString& date = QStringLiteral("2024-03-15"))
{
    typename D::Head h;
    // Account 3 is the one whose name AddThenRead expects the view to show.
    h.accountId = 3;  // 现金账
    h.ubillNo = QStringLiteral("U-17");
    h.utypeId = Side<D>::billType;
    // The partner fields go through member pointers of D, so one body fills the supplier fields of
    // a stock-in head or the customer fields of a stock-out head.
    h.*D::headPartnerId = 11;
    h.*D::headPartnerName = QStringLiteral("华联商行");
    h.remark = QStringLiteral("月初进货");
    h.creator = QStringLiteral("admin");
    // Numbers and ResaveKeepsWhatIsFixed pass other dates here to move the bill into another
    // numbering month.
    h.createTime = date;
    h.updateLastUser = QStringLiteral("admin");
    h.updateLastTime = date + QStringLiteral(" 09:30:00");
    // ResaveKeepsWhatIsFixed checks that this user id survives a re-save that sends 42.
    h.userId = 1;
    return h;
}

// Builds row n with every value derived from n, so a read-back can be compared with newRow(n)
// built again. For n = 2: inPrice 5.0, salePrice 8.5 on stock-out, qty 2 and goodsCode G2.
template <class D>
typename D::Row newRow(int n)
{
    typename D::Row r;
    r.rowNo = n;
    r.goodsTypeId = 2;
    r.goodsTypeName = QStringLiteral("饮料");
    r.goodsId = 100 + n;
    r.goodsCode = QStringLiteral("G%1").arg(n);
    r.goodsDetailCode = QStringLiteral("G%1-1").arg(n);
    r.goodsName = QStringLiteral("货品%1").arg(n);
    r.goodsDesc = QStringLiteral("500ml");
    r.unit = QStringLiteral("箱");
    r.inPrice = 2.5 * n;
    // The branch is compiled only for a direction that has a sale price, so stock-in rows never
    // name that member.
    if constexpr (kSells<D>)
        r.*D::salePrice = 4.25 * n;
    // With packQty 12, the row view's totalQty comes to 12 × qty; AddThenRead checks this as 12n.
    r.packQty = 12;
    // The row view's totalWeight comes to weight × qty, not times packQty; AddThenRead checks
    // 0.5n.
    r.weight = 0.5;
    // Three rows give qty 1 + 2 + 3 = 6, the head's totalQty in AddThenRead.
    r.qty = n;
    r.locationId = 7;
    r.lotNo = QStringLiteral("L-%1").arg(n);
    r.remark = QStringLiteral("第%1行").arg(n);
    return r;
}

// Gives count rows numbered from first on. newRows(2, 5) gives rows 5 and 6, with codes G5 and G6.
template <class D>
QList<typename D::Row> newRows(int count, int first = 1)
{
    QList<typename D::Row> rows;
    for (int i = 0; i < count; ++i)
        rows << newRow<D>(first + i);
    return rows;
}

// The head table name doubles as the key under which a save reports the drawn head id in
// m_DBresult::drawn.
template <class D>
QString headTable() { return QString::fromLatin1(D::direction().headTable); }
// The row table name doubles as the key under which a save reports the first drawn row id.
template <class D>
QString rowTable() { return QString::fromLatin1(D::direction().detailTable); }

// The condition is text added to the query, written as " and …" at the call sites; its values go
// in as bound parameters.
int count(const QString& table, const QString& condition = QString(), const Params& params = Params())
{
    return int(sqlHelper::GetCount(QStringLiteral("*"), table, condition, params));
}

// The row ids of a bill in id order.
template <class D>
QList<qint64> rowIdsOf(int headId)
{
    QList<qint64> ids;
    // The bill id is bound as @h, not pasted into the text. FirstColumn hands back strings, so
    // each one is turned into a number.
    for (const QString& id : FirstColumn(QStringLiteral("select id from ") + rowTable<D>()
                                             + QStringLiteral(" where headId=@h order by id"),
                                         {{QStringLiteral("@h"), headId}}))
        ids << id.toLongLong();
    return ids;
}

// Saves a new bill and hands back its drawn id.
template <class D>
int saveNew(const typename D::Head& head, const QList<typename D::Row>& rows)
{
    // A fresh data object is made for each call. A failed save is only logged, so callers check
    // the id they get back.
    const m_DBresult r = typename Side<D>::HeadDal().Add(head, rows);
    if (!r.isResult)
        qWarning("save failed: %s", qPrintable(r.str_MsgBox));
    // Reads the drawn head id from under the head table's name.
    return r.drawn.value(headTable<D>()).toInt();
}

// Another program approves or withdraws the bill on the same file.
void setPassElsewhere(const QString& folder, const QString& kind, int id, int ispass)
{
    // Starts this same test program with --pass. main then writes ispass in a process of its own,
    // so the change comes from another connection to the file.
    const QList<ProcessRun> runs = RunTogether(QCoreApplication::applicationFilePath(),
                                               {{QStringLiteral("--pass"), folder, kind, QString::number(id),
                                                 QString::number(ispass)}});
    // The child must have finished and exited 0. Its error output becomes the failure message.
    QVERIFY(runs.at(0).finished);
    QVERIFY2(runs.at(0).exitCode == 0, runs.at(0).errors.constData());
}

// The kind prefixes each drawn number and is the key the number is reported under. It is also the
// argument main's --pass branch reads; only "rk" selects the stock-in table there.
template <class D>
QString kindOf() { return QString::fromLatin1(D::direction().kind); }

// Every table's row count but the bills' own: what a save must leave alone.
QMap<QString, int> otherTables()
{
    // Counts the rows of each user table except the four bill tables and sqlite's own.
    // hostileTexts compares these counts before and after.
    QMap<QString, int> counts;
    for (const QString& t : FirstColumn(QStringLiteral("select name from sqlite_master where type='table'"
                                                       " and name not in ('tb_rk_head','tb_rk_detail','tb_ck_head','tb_ck_detail')"
                                                       " and name not like 'sqlite%'")))
        counts.insert(t, count(t));
    return counts;
}

}  // namespace

// Each test gets a new folder from init and drops it in cleanup, so every test body starts from
// the same database.
class TstBillsDal : public QObject {
    Q_OBJECT

    std::unique_ptr<ProgramFolder> folder;

    // Gives each data-driven test the two rows "rk" and "ck" in a column named direction.
    static void directions()
    {
        QTest::addColumn<QString>("direction");
        QTest::newRow("stock-in") << "rk";
        QTest::newRow("stock-out") << "ck";
    }
    // Runs the body for the direction of the current data row.
    template <template <class> class Body>
    static void forDirection()
    {
        // Any value other than "rk" runs the stock-out body.
        QFETCH(QString, direction);
        if (direction == QLatin1String("rk"))
            Body<StockIn>::run();
        else
            Body<StockOut>::run();
    }

    // ---- bodies, one per behaviour, run for each direction ----------------------------------

    template <class D>
    struct AddThenRead {
        // Saves a three-row bill, then checks each stored field and each value the views compute,
        // through the head and row data classes.
        static void run()
        {
            typename Side<D>::HeadDal dal;
            // The largest row id before the save. The new rows are expected to take the next ids
            // after it.
            const int maxRow = sqlHelper::GetMaxValue(QStringLiteral("id"), rowTable<D>()).toInt();
            // fields that only the view gives are not written, whatever the record holds
            typename D::Head written = newHead<D>();
            // View-only fields get junk values. The read-back below expects the computed values,
            // so none of this junk may be written.
            written.accountName = QStringLiteral("junk");
            written.utype = QStringLiteral("junk");
            written.totalItemRow = QStringLiteral("junk");
            written.totalQty = 99;
            written.totalAmount = 99;
            written.rowsCount = 99;
            written.passName = QStringLiteral("已审核");
            const m_DBresult r = dal.Add(written, newRows<D>(3));
            QVERIFY2(r.isResult, qPrintable(r.str_MsgBox));
            // Success comes with an empty message.
            QVERIFY(r.str_MsgBox.isEmpty());
            const int id = r.drawn.value(headTable<D>()).toInt();
            QVERIFY(id > 0);
            // This is the first bill of March 2024 in this database, so it is expected to get
            // sequence 00001.
            const QString number = kindOf<D>() + QStringLiteral("-2403-00001");
            // The drawn number is reported under the kind key; the ids are reported under the
            // table names.
            QCOMPARE(r.drawn.value(kindOf<D>()).toString(), number);
            QCOMPARE(r.drawn.value(rowTable<D>()).toInt(), maxRow + 1);

            // GetModel reads through the view, which fills in the names and totals.
            const typename D::Head h = dal.GetModel(id);
            QCOMPARE(h.id, id);
            QCOMPARE(h.accountId, 3);
            // The account name comes from the view, looked up by accountId 3.
            QCOMPARE(h.accountName, QStringLiteral("现金账"));
            QCOMPARE(h.billNo, number);
            QCOMPARE(h.ubillNo, QStringLiteral("U-17"));
            QCOMPARE(h.utypeId, Side<D>::billType);
            QCOMPARE(h.utype, Side<D>::typeName());
            QCOMPARE(h.*D::headPartnerId, 11);
            QCOMPARE(h.*D::headPartnerName, QStringLiteral("华联商行"));
            QCOMPARE(h.remark, QStringLiteral("月初进货"));
            // A new bill is stored as not approved.
            QCOMPARE(h.ispass, qint16(0));
            QCOMPARE(h.creator, QStringLiteral("admin"));
            QCOMPARE(h.createTime, QStringLiteral("2024-03-15"));
            QCOMPARE(h.updateLastUser, QStringLiteral("admin"));
            QCOMPARE(h.updateLastTime, QStringLiteral("2024-03-15 09:30:00"));
            QCOMPARE(h.userId, 1);
            // The row-count text carries 3, the number of rows saved.
            QCOMPARE(h.totalItemRow, QStringLiteral("1单3项"));
            QCOMPARE(h.rowsCount, 3);
            // 1 + 2 + 3 = 6.
            QCOMPARE(h.totalQty, 6.0);
            // qty x price: 1*p + 2*2p + 3*3p = 14p
            QCOMPARE(h.totalAmount, kSells<D> ? 14 * 4.25 : 14 * 2.5);
            // On the head, passName reads back empty; the row view below gives a text for the same
            // not-approved state.
            QCOMPARE(h.passName, QString());

            // the rows: ids counted on from one read, bound to the drawn head, in saved order
            QCOMPARE(rowIdsOf<D>(id), (QList<qint64>{maxRow + 1, maxRow + 2, maxRow + 3}));
            // Each row is read by its expected id, maxRow + n, and compared with newRow(n) built
            // again.
            typename Side<D>::RowDal rows;
            for (int n = 1; n <= 3; ++n) {
                const typename D::Row want = newRow<D>(n);
                const typename D::Row got = rows.GetModel(maxRow + n);
                QCOMPARE(got.id, maxRow + n);
                QCOMPARE(got.headId, id);
                QCOMPARE(got.rowNo, n);
                QCOMPARE(got.goodsTypeId, want.goodsTypeId);
                QCOMPARE(got.goodsTypeName, want.goodsTypeName);
                QCOMPARE(got.goodsId, want.goodsId);
                QCOMPARE(got.goodsCode, want.goodsCode);
                QCOMPARE(got.goodsDetailCode, want.goodsDetailCode);
                QCOMPARE(got.goodsName, want.goodsName);
                QCOMPARE(got.goodsDesc, want.goodsDesc);
                QCOMPARE(got.unit, want.unit);
                QCOMPARE(got.inPrice, want.inPrice);
                if constexpr (kSells<D>)
                    QCOMPARE(got.*D::salePrice, want.*D::salePrice);
                // packQty and qty are compared as doubles.
                QCOMPARE(got.packQty, 12.0);
                QCOMPARE(got.weight, 0.5);
                QCOMPARE(got.qty, double(n));
                QCOMPARE(got.locationId, 7);
                QCOMPARE(got.lotNo, want.lotNo);
                QCOMPARE(got.remark, want.remark);
                // the head's fields and the row totals as the view gives them
                QCOMPARE(got.billNo, number);
                QCOMPARE(got.accountName, QStringLiteral("现金账"));
                QCOMPARE(got.utype, Side<D>::typeName());
                QCOMPARE(got.*D::rowPartnerId, 11);
                QCOMPARE(got.*D::rowPartnerName, QStringLiteral("华联商行"));
                // 12 × n: packQty times qty. For n = 3 that is 36.
                QCOMPARE(got.totalQty, 12.0 * n);
                // 0.5 × n: weight times qty. For n = 3 that is 1.5.
                QCOMPARE(got.totalWeight, 0.5 * n);
                // The row view's text for ispass 0.
                QCOMPARE(got.passName, QStringLiteral("未审核"));
            }
        }
    };

    template <class D>
    struct BillWithoutRows {
        // A bill can be saved with no rows. Its totals are then zero, and the row-count text
        // carries 0.
        static void run()
        {
            typename Side<D>::HeadDal dal;
            const int id = saveNew<D>(newHead<D>(), {});
            QVERIFY(id > 0);
            typename D::Head h = dal.GetModel(id);
            QCOMPARE(h.totalItemRow, QStringLiteral("1单0项"));
            QCOMPARE(h.rowsCount, 0);
            QCOMPARE(h.totalQty, 0.0);
            QCOMPARE(h.totalAmount, 0.0);
            // a re-save with no rows leaves a bill with rows without any
            const int other = saveNew<D>(newHead<D>(), newRows<D>(2));
            typename D::Head again = newHead<D>();
            again.id = other;
            // A re-save with no rows removes the old rows and stores none.
            const m_DBresult r = dal.Update_All(again, {});
            QVERIFY2(r.isResult, qPrintable(r.str_MsgBox));
            QCOMPARE(dal.GetModel(other).totalItemRow, QStringLiteral("1单0项"));
            // No row of that bill is left.
            QCOMPARE(count(rowTable<D>(), QStringLiteral(" and headId=@h"), {{QStringLiteral("@h"), other}}), 0);
        }
    };

    template <class D>
    struct ResaveKeepsWhatIsFixed {
        // A re-save changes the editable head fields and swaps the rows. It keeps number,
        // approval, creator, creation date and user as stored, and gives the new rows ids above
        // the old ones.
        static void run()
        {
            typename Side<D>::HeadDal dal;
            // Saved first, so its rows have lower ids than those of the bill under test.
            const int earlier = saveNew<D>(newHead<D>(), newRows<D>(2));
            const int id = saveNew<D>(newHead<D>(), newRows<D>(3));
            // Snapshot of the stored head, to check that the number stays the same.
            const typename D::Head before = dal.GetModel(id);
            const QList<qint64> oldRows = rowIdsOf<D>(id);

            // A different date, a forced number, approval, creator and user. The re-save must
            // ignore all of them.
            typename D::Head h = newHead<D>(QStringLiteral("2025-12-31"));
            h.id = id;
            h.billNo = QStringLiteral("XX-9999");
            h.ispass = 1;
            h.creator = QStringLiteral("someone");
            h.userId = 42;
            // The fields from here down are editable, and the checks below expect each new value
            // to be stored.
            h.accountId = 4;
            h.ubillNo = QStringLiteral("U-18");
            h.utypeId = Side<D>::billType + 1;
            h.*D::headPartnerId = 12;
            h.*D::headPartnerName = QStringLiteral("新客户");
            h.remark = QStringLiteral("改过");
            h.updateLastUser = QStringLiteral("editor");
            h.updateLastTime = QStringLiteral("2024-03-20 11:00:00");
            // Rows 5 and 6 replace rows 1 to 3.
            const m_DBresult r = dal.Update_All(h, newRows<D>(2, 5));
            QVERIFY2(r.isResult, qPrintable(r.str_MsgBox));

            const typename D::Head after = dal.GetModel(id);
            QCOMPARE(after.billNo, before.billNo);
            // The stored approval stays 0 even though the record sent 1.
            QCOMPARE(after.ispass, qint16(0));
            QCOMPARE(after.creator, QStringLiteral("admin"));
            // createTime keeps the first save's date, not 2025-12-31.
            QCOMPARE(after.createTime, QStringLiteral("2024-03-15"));
            QCOMPARE(after.userId, 1);
            QCOMPARE(after.accountId, 4);
            QCOMPARE(after.ubillNo, QStringLiteral("U-18"));
            QCOMPARE(after.utypeId, Side<D>::billType + 1);
            QCOMPARE(after.*D::headPartnerId, 12);
            QCOMPARE(after.*D::headPartnerName, QStringLiteral("新客户"));
            QCOMPARE(after.remark, QStringLiteral("改过"));
            QCOMPARE(after.updateLastUser, QStringLiteral("editor"));
            QCOMPARE(after.updateLastTime, QStringLiteral("2024-03-20 11:00:00"));
            // the old rows are gone; this bill held the table's highest row ids, and the new set
            // counts on from them (the largest id read before the old rows went), in its order, so
            // no re-saved row takes an old row's id; the other bill keeps its rows
            const QList<qint64> kept = rowIdsOf<D>(earlier);
            QCOMPARE(kept.size(), 2);
            QCOMPARE(oldRows.size(), 3);
            QVERIFY(oldRows.first() > kept.last());
            // If the old rows were 41, 42 and 43, the new ones are 44 and 45. No id of the deleted
            // rows is reused.
            QCOMPARE(rowIdsOf<D>(id), (QList<qint64>{oldRows.last() + 1, oldRows.last() + 2}));
            QCOMPARE(FirstColumn(QStringLiteral("select goodsCode from ") + rowTable<D>()
                                     + QStringLiteral(" where headId=@h order by id"),
                                 {{QStringLiteral("@h"), id}}),
                     (QStringList{QStringLiteral("G5"), QStringLiteral("G6")}));
        }
    };

    template <class D>
    struct Numbers {
        // Each month numbers its bills from 00001. The ids run on across months. A new save takes
        // one past the highest id and month number still stored.
        static void run()
        {
            typename Side<D>::HeadDal dal;
            const QString k = kindOf<D>();
            // Two March bills and one April bill.
            const int a = saveNew<D>(newHead<D>(QStringLiteral("2024-03-01")), newRows<D>(1));
            const int b = saveNew<D>(newHead<D>(QStringLiteral("2024-03-31")), newRows<D>(1));
            const int c = saveNew<D>(newHead<D>(QStringLiteral("2024-04-02")), newRows<D>(1));
            QCOMPARE(dal.GetModel(a).billNo, k + QStringLiteral("-2403-00001"));
            QCOMPARE(dal.GetModel(b).billNo, k + QStringLiteral("-2403-00002"));
            // April restarts at 00001.
            QCOMPARE(dal.GetModel(c).billNo, k + QStringLiteral("-2404-00001"));
            QCOMPARE(b, a + 1);
            QCOMPARE(c, b + 1);
            // deleting the highest bill frees its id; deleting the month's highest frees its number
            QVERIFY(dal.Delete(c).isResult);
            QVERIFY(dal.Delete(b).isResult);
            // The new March bill gets id b (a + 1) and March number 00002, one past the remaining
            // 00001.
            const m_DBresult r = dal.Add(newHead<D>(QStringLiteral("2024-03-09")), newRows<D>(1));
            QVERIFY(r.isResult);
            QCOMPARE(r.drawn.value(headTable<D>()).toInt(), b);
            QCOMPARE(r.drawn.value(k).toString(), k + QStringLiteral("-2403-00002"));
            // a date that is no date draws no number and stores nothing
            const int heads = count(headTable<D>()), rows = count(rowTable<D>());
            // A date with no year and month to number by is refused with a message.
            const m_DBresult bad = dal.Add(newHead<D>(QStringLiteral("not a date")), newRows<D>(2));
            QVERIFY(!bad.isResult);
            QVERIFY(!bad.str_MsgBox.isEmpty());
            QCOMPARE(count(headTable<D>()), heads);
            QCOMPARE(count(rowTable<D>()), rows);
        }
    };

    template <class D>
    struct GivenIds {
        // A head and rows that carry their own ids and number are stored as given. Nothing is
        // drawn, and the gap between 9001 and 9003 stays.
        static void run()
        {
            typename Side<D>::HeadDal dal;
            typename D::Head h = newHead<D>();
            h.id = 500;
            h.billNo = QStringLiteral("手工-1");
            QList<typename D::Row> rows = newRows<D>(2);
            rows[0].id = 9001;
            rows[1].id = 9003;
            const m_DBresult r = dal.Add(h, rows);
            QVERIFY2(r.isResult, qPrintable(r.str_MsgBox));
            // Nothing was drawn, so nothing is reported.
            QVERIFY(r.drawn.isEmpty());
            QCOMPARE(dal.GetModel(500).billNo, QStringLiteral("手工-1"));
            QCOMPARE(rowIdsOf<D>(500), (QList<qint64>{9001, 9003}));
            // the same id again: the whole batch fails and nothing of it is stored
            h.billNo = QStringLiteral("手工-2");
            rows[0].id = 9100;
            rows[1].id = 9101;
            const m_DBresult again = dal.Add(h, rows);
            QVERIFY(!again.isResult);
            QVERIFY(!again.str_MsgBox.isEmpty());
            // None of the new rows was stored without its head.
            QCOMPARE(count(rowTable<D>(), QStringLiteral(" and id>=9100")), 0);
            // The first bill under id 500 is untouched.
            QCOMPARE(dal.GetModel(500).billNo, QStringLiteral("手工-1"));
        }
    };

    template <class D>
    struct ApproveAndWithdraw {
        // Update_pass stores the approval flag and the last-change user and time. Other fields
        // stay as they were stored.
        static void run()
        {
            typename Side<D>::HeadDal dal;
            const int id = saveNew<D>(newHead<D>(), newRows<D>(1));
            // The record carries only id, flag and last-change fields. Everything else is left at
            // its default.
            typename D::Head pass;
            pass.id = id;
            pass.ispass = 1;
            pass.updateLastUser = QStringLiteral("checker");
            pass.updateLastTime = QStringLiteral("2024-03-16 08:00:00");
            m_DBresult r = dal.Update_pass(pass);
            QVERIFY2(r.isResult, qPrintable(r.str_MsgBox));
            typename D::Head h = dal.GetModel(id);
            QCOMPARE(h.ispass, qint16(1));
            QCOMPARE(h.updateLastUser, QStringLiteral("checker"));
            QCOMPARE(h.updateLastTime, QStringLiteral("2024-03-16 08:00:00"));
            // The remark stays as stored, even though the record sent an empty one.
            QCOMPARE(h.remark, QStringLiteral("月初进货"));
            // Withdrawal: flag 0 and a new user. The time field is left as the approval set it.
            pass.ispass = 0;
            pass.updateLastUser = QStringLiteral("boss");
            QVERIFY(dal.Update_pass(pass).isResult);
            h = dal.GetModel(id);
            QCOMPARE(h.ispass, qint16(0));
            QCOMPARE(h.updateLastUser, QStringLiteral("boss"));
        }
    };

    template <class D>
    struct StoredBillDecides {
        // Whether the stored bill is approved decides a re-save or a delete, whatever the screen's
        // record holds. A deleted bill can't be re-saved, and approving it fails.
        static void run(const QString& folderPath)
        {
            typename Side<D>::HeadDal dal;
            const int id = saveNew<D>(newHead<D>(), newRows<D>(3));
            const QList<qint64> rowsBefore = rowIdsOf<D>(id);
            // approved by another program after this screen loaded the bill
            setPassElsewhere(folderPath, kindOf<D>(), id, 1);
            // The stale record has ispass 0. Only the stored value can cause the refusal.
            typename D::Head stale = newHead<D>();
            stale.id = id;
            stale.remark = QStringLiteral("stale edit");
            m_DBresult r = dal.Update_All(stale, newRows<D>(1));
            QVERIFY(!r.isResult);
            QCOMPARE(r.str_MsgBox, QStringLiteral("当前单据已审核,不能保存!"));
            // After the refusal, neither the head nor the rows have changed.
            QCOMPARE(dal.GetModel(id).remark, QStringLiteral("月初进货"));
            QCOMPARE(rowIdsOf<D>(id), rowsBefore);
            // Deleting the approved bill is refused in the same way, and the bill and its rows
            // stay.
            r = dal.Delete(id);
            QVERIFY(!r.isResult);
            QCOMPARE(r.str_MsgBox, QStringLiteral("当前单据已审核,不能删除!"));
            QCOMPARE(dal.GetModel(id).id, id);
            QCOMPARE(rowIdsOf<D>(id), rowsBefore);

            // withdrawn elsewhere: now it can be deleted, rows and head
            setPassElsewhere(folderPath, kindOf<D>(), id, 0);
            // Once withdrawn, the bill can be deleted.
            r = dal.Delete(id);
            QVERIFY2(r.isResult, qPrintable(r.str_MsgBox));
            // A missing bill reads back as an empty record, with id 0.
            QCOMPARE(dal.GetModel(id).id, 0);
            QCOMPARE(count(rowTable<D>(), QStringLiteral(" and headId=@h"), {{QStringLiteral("@h"), id}}), 0);

            // a re-save of the deleted bill stores no row without its head
            const int rows = count(rowTable<D>());
            // Re-saving the deleted bill is refused with the missing-record message, and no orphan
            // row is stored.
            r = dal.Update_All(stale, newRows<D>(2));
            QVERIFY(!r.isResult);
            QCOMPARE(r.str_MsgBox, QStringLiteral("当前记录不存在!"));
            QCOMPARE(count(rowTable<D>()), rows);
            QCOMPARE(count(headTable<D>(), QStringLiteral(" and id=@id"), {{QStringLiteral("@id"), id}}), 0);

            // approving a missing bill is no success; deleting one deletes nothing and succeeds
            typename D::Head pass;
            pass.id = id;
            pass.ispass = 1;
            // Approving a bill that does not exist fails with the same missing-record message.
            r = dal.Update_pass(pass);
            QVERIFY(!r.isResult);
            QCOMPARE(r.str_MsgBox, QStringLiteral("当前记录不存在!"));
            const int heads = count(headTable<D>());
            // Deleting a bill that does not exist succeeds but changes no count.
            r = dal.Delete(id);
            QVERIFY(r.isResult);
            QCOMPARE(count(headTable<D>()), heads);
        }
    };

    // The fingerprint of a stored bill: the same over repeated reads, changed by any write to its
    // head or rows; a re-save told a fingerprint the stored bill no longer has writes nothing.
    template <class D>
    struct FingerprintGuardsResave {
        // Each write of another program is tested against a fingerprint taken just before it, so
        // each change is checked alone while the changes pile up.
        static void run()
        {
            typename Side<D>::HeadDal dal;
            const QString head = headTable<D>(), rows = rowTable<D>();
            // A second bill. Writes to it later must leave the first bill's fingerprint alone.
            const int other = saveNew<D>(newHead<D>(), newRows<D>(1));
            const int id = saveNew<D>(newHead<D>(), newRows<D>(3));
            // Binds @h to the bill under test for each write in the list.
            const Params bill{{QStringLiteral("@h"), id}};
            // writes of another program, each one stored change of the bill
            const QStringList writes = {
                QStringLiteral("update ") + rows + QStringLiteral(" set qty=qty+1 where headId=@h and rowNo=2"),
                QStringLiteral("update ") + rows
                    + QStringLiteral(" set remark=remark||' ' where headId=@h and rowNo=3"),
                QStringLiteral("update ") + rows + QStringLiteral(" set lotNo=null where headId=@h and rowNo=1"),
                QStringLiteral("update ") + rows + QStringLiteral(" set goodsCode=1 where headId=@h and rowNo=1"),
                QStringLiteral("update ") + rows + QStringLiteral(" set goodsCode='1.0' where headId=@h and rowNo=1"),
                QStringLiteral("delete from ") + rows + QStringLiteral(" where headId=@h and rowNo=3"),
                QStringLiteral("insert into ") + rows + QStringLiteral(" (id,headId,rowNo) values (900,@h,9)"),
                QStringLiteral("update ") + rows + QStringLiteral(" set id=901 where id=900"),
                QStringLiteral("update ") + head + QStringLiteral(" set remark='改过' where id=@h"),
                QStringLiteral("update ") + head
                    + QStringLiteral(" set updateLastTime='2024-03-15 09:30:01' where id=@h"),
                // an approval and its withdrawal elsewhere leave their user behind
                QStringLiteral("update ") + head + QStringLiteral(" set updateLastUser='checker' where id=@h"),
            };
            // The writes include a Null, a trailing blank, an integer 1 then the text '1.0', a
            // deleted row, an added row and a changed row id. Each must change the fingerprint.
            for (const QString& write : writes) {
                // Read twice. The value must not be empty and must not change between reads.
                const BillFingerprint loaded = dal.Fingerprint(id);
                QVERIFY(!loaded.isEmpty());
                QCOMPARE(dal.Fingerprint(id), loaded);
                sqlHelper::ExecuteNonQuery(write, bill);
                const BillFingerprint now = dal.Fingerprint(id);
                // The failing write's SQL is the failure message.
                QVERIFY2(now != loaded, qPrintable(write));

                typename D::Head edit = newHead<D>();
                edit.id = id;
                edit.remark = QStringLiteral("stale edit");
                // Re-save with the fingerprint from before the write: refused with the
                // modified-elsewhere text.
                const m_DBresult r = dal.Update_All(edit, newRows<D>(1), loaded);
                QVERIFY(!r.isResult);
                QCOMPARE(r.str_MsgBox, QStringLiteral("当前单据已被其他用户修改,请重新打开后再保存!"));
                // nor is that bill approved, taken back or deleted by what loaded it
                typename D::Head pass;
                pass.id = id;
                pass.ispass = 1;
                // Approval, withdrawal and delete each have their own modified-elsewhere text.
                QCOMPARE(dal.Update_pass(pass, loaded).str_MsgBox,
                         QStringLiteral("当前单据已被其他用户修改,请重新打开后再审核!"));
                pass.ispass = 0;
                QCOMPARE(dal.Update_pass(pass, loaded).str_MsgBox,
                         QStringLiteral("当前单据已被其他用户修改,请重新打开后再反审!"));
                QCOMPARE(dal.Delete(id, loaded).str_MsgBox, QStringLiteral("当前单据已被其他用户修改,请重新打开后再删除!"));
                // None of the four refused calls wrote anything.
                QCOMPARE(dal.Fingerprint(id), now);
            }
            // an approved bill is refused as approved, whatever the screen loaded
            const QString setPass = QStringLiteral("update ") + head + QStringLiteral(" set ispass=@p where id=@h");
            // Taken before approval, so it no longer matches once ispass is set. Even so, the
            // refusal comes back as the approved one.
            const BillFingerprint unapproved = dal.Fingerprint(id);
            sqlHelper::ExecuteNonQuery(setPass, {{QStringLiteral("@p"), 1}, {QStringLiteral("@h"), id}});
            typename D::Head edit = newHead<D>();
            edit.id = id;
            QCOMPARE(dal.Update_All(edit, newRows<D>(1), unapproved).str_MsgBox,
                     QStringLiteral("当前单据已审核,不能保存!"));
            // Withdraws again so the re-saves below are allowed.
            sqlHelper::ExecuteNonQuery(setPass, {{QStringLiteral("@p"), 0}, {QStringLiteral("@h"), id}});

            // the stored bill as loaded: the re-save goes through, and tells the bill before and after
            const BillFingerprint loaded = dal.Fingerprint(id);
            BillFingerprints seen;
            m_DBresult r = dal.Update_All(edit, newRows<D>(2), loaded, &seen);
            QVERIFY2(r.isResult, qPrintable(r.str_MsgBox));
            QCOMPARE(seen.before, loaded);
            QCOMPARE(seen.after, dal.Fingerprint(id));
            QVERIFY(seen.after != loaded);
            // an approval told the bill as the re-save left it goes through and tells the same;
            // another bill's writes leave this one's alone
            typename D::Head pass;
            pass.id = id;
            pass.ispass = 1;
            BillFingerprints passed;
            // The approval is checked against seen.after and reports the fingerprint before and
            // after. Approval changes the fingerprint.
            QVERIFY(dal.Update_pass(pass, seen.after, &passed).isResult);
            QCOMPARE(passed.before, seen.after);
            QCOMPARE(passed.after, dal.Fingerprint(id));
            QVERIFY(passed.after != passed.before);
            // Another bill is re-saved with its current fingerprint. A third bill is added and
            // deleted.
            typename D::Head elsewhere = newHead<D>();
            elsewhere.id = other;
            QVERIFY(dal.Update_All(elsewhere, newRows<D>(4), dal.Fingerprint(other)).isResult);
            QVERIFY(dal.Delete(saveNew<D>(newHead<D>(), newRows<D>(2))).isResult);
            // Neither write elsewhere moved this bill's fingerprint.
            QCOMPARE(dal.Fingerprint(id), passed.after);
            // a new bill's save tells the fingerprint it stored
            BillFingerprints added;
            // For a new bill only after is checked, against the fingerprint read from the drawn
            // id.
            r = dal.Add(newHead<D>(), newRows<D>(2), &added);
            QVERIFY(r.isResult);
            QCOMPARE(added.after, dal.Fingerprint(r.drawn.value(head).toInt()));
        }
    };

    template <class D>
    struct Lists {
        // Bill lists by condition, select list and order.
        static void run()
        {
            typename Side<D>::HeadDal dal;
            const int a = saveNew<D>(newHead<D>(), newRows<D>(2));
            typename D::Head other = newHead<D>();
            // The second bill differs by account, and by a partner name with a quote and an
            // ampersand.
            other.accountId = 4;
            other.*D::headPartnerName = QStringLiteral("O'Brien & Co");
            const int b = saveNew<D>(other, newRows<D>(1));
            // The partner name column of this direction, for the keyword search.
            const QString name = QString::fromLatin1(D::direction().partnerNameColumn);

            // blank select list: every column; conditions bound and shown as text
            ConditionList c;
            // Account 4 or 0 matches only bill b.
            c << m_condition(QStringLiteral("accountId"), QStringLiteral("in"), SqlValue::IdList(QStringLiteral("4,0")));
            // A select list of blanks gives the full column set, 21 columns as in getSqlSearch's
            // list. str_condition shows the condition as text.
            m_recordSet rs = dal.GetListForCondition(c, QStringLiteral("  "), QString());
            QCOMPARE(rs.recordCount, 1);
            QCOMPARE(rs.recordSet->FieldCount(), 21);
            QCOMPARE(rs.recordSet->Fields(QStringLiteral("id")).toInt(), b);
            QCOMPARE(rs.str_condition, QStringLiteral(" and (accountId in (4,0))"));

            // the lookup's own select list and keyword over number, own number and partner name
            c.clear();
            // Each part is wrapped in ifnull, so one Null column can't make the whole text Null. A
            // keyword with a quote in it matches inside the partner name.
            c << m_condition(QStringLiteral("ifnull(billNo,'')||ifnull(ubillNo,'')||ifnull(") + name + QStringLiteral(",'')"),
                             QStringLiteral("like"), QStringLiteral("'Brien"));
            // A select list given as text gives exactly its three columns.
            rs = dal.GetListForCondition(c, QStringLiteral("select id,0,billNo "), QStringLiteral(" order by id desc"));
            QCOMPARE(rs.recordCount, 1);
            QCOMPARE(rs.recordSet->Fields(0).toInt(), b);
            QCOMPARE(rs.recordSet->FieldCount(), 3);
            // No condition gives both bills, newest first.
            rs = dal.GetListForCondition({}, QString(), QStringLiteral(" order by id desc"));
            QCOMPARE(rs.recordCount, 2);
            QCOMPARE(rs.recordSet->Fields(QStringLiteral("id")).toInt(), b);

            // The condition text and its parameter. The row-count text shows two rows.
            const RecordsetPtr table =
                dal.GetDataTable(QStringLiteral(" and id=@id"), {{QStringLiteral("@id"), a}});
            QCOMPARE(table->RecordCount(), 1);
            QCOMPARE(table->Fields(QStringLiteral("totalItemRow")).toString(), QStringLiteral("1单2项"));
        }
    };

    template <class D>
    struct Rows {
        // Reading rows by bill and by partner's last price, and changing one row at a time.
        static void run()
        {
            typename Side<D>::RowDal rowsDal;
            // The price a last-price lookup returns: sale price on stock-out, purchase price on
            // stock-in.
            const QString price = kSells<D> ? QStringLiteral("salePrice") : QStringLiteral("inPrice");
            const QString partner = QString::fromLatin1(D::direction().partnerIdColumn);
            // rows numbered backwards still come back in the order they were saved
            QList<typename D::Row> rows = newRows<D>(3);
            // Row numbers are swapped at both ends. The list below still comes back G1, G2, G3, in
            // saved order.
            rows[0].rowNo = 3;
            rows[2].rowNo = 1;
            const int first = saveNew<D>(newHead<D>(), rows);
            ConditionList byBill;
            byBill << m_condition(QStringLiteral("headId"), QStringLiteral("="), first);
            m_recordSet rs = rowsDal.GetListForCondition(byBill, QString(), QString());
            QCOMPARE(rs.recordCount, 3);
            // The stock-out row view has one more column: the sale price.
            QCOMPARE(rs.recordSet->FieldCount(), kSells<D> ? 35 : 34);
            QStringList codes;
            for (rs.recordSet->MoveFirst(); !rs.recordSet->Eof(); rs.recordSet->MoveNext())
                codes << rs.recordSet->Text(QStringLiteral("goodsCode"));
            QCOMPARE(codes, (QStringList{QStringLiteral("G1"), QStringLiteral("G2"), QStringLiteral("G3")}));
            // An integer condition appears in the text without quotes.
            QCOMPARE(rs.str_condition, QStringLiteral(" and (headId = %1)").arg(first));

            // the partner's last price of a code: the newest bill's row
            QList<typename D::Row> later = newRows<D>(1, 2);
            later[0].inPrice = 9.5;
            if constexpr (kSells<D>)
                later[0].*D::salePrice = 19.5;
            saveNew<D>(newHead<D>(), later);
            ConditionList last;
            // Partner 11 and code G2, newest bill first, one row. On stock-in this gives 9.5, not
            // the first bill's 5.0.
            last << m_condition(partner, QStringLiteral("="), 11) << m_condition(QStringLiteral("goodsCode"), QStringLiteral("="), QStringLiteral("G2"));
            rs = rowsDal.GetListForCondition(last, QStringLiteral("select ") + price + QLatin1Char(' '),
                                             QStringLiteral(" order by headId Desc,id Desc limit 1"));
            QCOMPARE(rs.recordCount, 1);
            QCOMPARE(rs.recordSet->Fields(0).toDouble(), kSells<D> ? 19.5 : 9.5);
            // An unknown code gives no row.
            last[1] = m_condition(QStringLiteral("goodsCode"), QStringLiteral("="), QStringLiteral("never"));
            rs = rowsDal.GetListForCondition(last, QStringLiteral("select ") + price + QLatin1Char(' '),
                                             QStringLiteral(" order by headId Desc,id Desc limit 1"));
            QCOMPARE(rs.recordCount, 0);

            // single-row maintenance
            typename D::Row one = newRow<D>(4);
            one.id = 7000;
            one.headId = first;
            rowsDal.Add(one);
            QCOMPARE(rowsDal.GetModel(7000).goodsCode, QStringLiteral("G4"));
            one.goodsName = QStringLiteral("改名");
            one.qty = 8;
            rowsDal.Update(one);
            typename D::Row got = rowsDal.GetModel(7000);
            QCOMPARE(got.goodsName, QStringLiteral("改名"));
            QCOMPARE(got.qty, 8.0);
            // The first bill's three rows plus this one.
            QCOMPARE(rowsDal.GetDataTable(QStringLiteral(" and headId=@h"), {{QStringLiteral("@h"), first}})->RecordCount(), 4);
            QVERIFY(rowsDal.Delete(7000).isResult);
            // Once deleted, the row reads as the empty record.
            QCOMPARE(rowsDal.GetModel(7000).id, 0);
            QCOMPARE(rowsDal.GetModel(7000).goodsCode, QString());
        }
    };

    template <class D>
    struct NullsReadEmpty {
        // A head and a row are written with only their ids. Every Null column must read as zero or
        // empty.
        static void run()
        {
            // a head and a row written by another tool with every optional column Null
            sqlHelper::ExecuteNonQuery(QStringLiteral("insert into ") + headTable<D>() + QStringLiteral(" (id,ispass) values (800,0)"));
            sqlHelper::ExecuteNonQuery(QStringLiteral("insert into ") + rowTable<D>() + QStringLiteral(" (id,headId) values (8000,800)"));
            const typename D::Head h = typename Side<D>::HeadDal().GetModel(800);
            QCOMPARE(h.id, 800);
            QCOMPARE(h.billNo, QString());
            QCOMPARE(h.userId, 0);
            // The count text still counts the one row whose other columns are Null.
            QCOMPARE(h.totalItemRow, QStringLiteral("1单1项"));
            QCOMPARE(h.totalQty, 0.0);
            const typename D::Row r = typename Side<D>::RowDal().GetModel(8000);
            QCOMPARE(r.id, 8000);
            QCOMPARE(r.goodsName, QString());
            QCOMPARE(r.qty, 0.0);
            QCOMPARE(r.totalDefaultQty, 0.0);
        }
    };

private slots:
    // A new copy for each test.
    void init()
    {
        folder = std::make_unique<ProgramFolder>();
        QVERIFY(folder->isValid());
    }
    void cleanup() { folder.reset(); }

    // Default records are zero and empty. A missing id reads as such a record.
    void newRecordsAreEmpty()
    {
        const m_rk_head rk;
        const m_ck_head ck;
        QCOMPARE(rk.id, 0);
        QCOMPARE(rk.supplierId, 0);
        QVERIFY(rk.supplierName.isEmpty() && rk.billNo.isEmpty() && rk.passName.isEmpty());
        QCOMPARE(ck.customerId, 0);
        QCOMPARE(ck.totalAmount, 0.0);
        const m_ck_detail row;
        QCOMPARE(row.salePrice, 0.0);
        QCOMPARE(row.ispass, qint16(0));
        QVERIFY(row.customerName.isEmpty() && row.locationCode.isEmpty());
        // The approval flag is two bytes and the id four.
        QCOMPARE(sizeof(rk.ispass), size_t(2));
        QCOMPARE(sizeof(rk.id), size_t(4));
        // a missing bill reads as the empty record
        QCOMPARE(dal_rk_head().GetModel(123456).id, 0);
        QCOMPARE(dal_ck_head().GetModel(123456).billNo, QString());
    }

    // "a" gives a full select from the head view. "f" gives only the column list. Any other text,
    // including capitals, a trailing blank or an empty string, gives an empty text.
    void getSqlSearch_data()
    {
        QTest::addColumn<QString>("utype");
        QTest::addColumn<QString>("rkHead");
        QTest::addColumn<QString>("ckHead");
        // The list keeps its blank at each end. The "a" text below is put together from it, so the
        // expected text has a double blank around the list.
        const QString rkCols = QStringLiteral(
            " id,accountId,accountName,billNo,ubillNo,utypeId,utype,supplierId,ispass,passName,supplierName,remark,"
            "creator,createTime,updateLastUser,updateLastTime,userId,totalItemRow,rowsCount,totalQty,totalAmount ");
        const QString ckCols = QStringLiteral(
            " id,accountId,accountName,billNo,ubillNo,utypeId,utype,customerId,ispass,passName,customerName,remark,"
            "creator,createTime,updateLastUser,updateLastTime,userId,totalItemRow,rowsCount,totalQty,totalAmount ");
        QTest::newRow("a") << "a" << QStringLiteral("select ") + rkCols + QStringLiteral(" from v_rk_head")
                           << QStringLiteral("select ") + ckCols + QStringLiteral(" from v_ck_head");
        QTest::newRow("f") << "f" << rkCols << ckCols;
        QTest::newRow("A") << "A" << QString() << QString();
        QTest::newRow("F") << "F" << QString() << QString();
        QTest::newRow("a with blank") << "a " << QString() << QString();
        QTest::newRow("empty") << "" << QString() << QString();
    }
    void getSqlSearch()
    {
        QFETCH(QString, utype);
        QFETCH(QString, rkHead);
        QFETCH(QString, ckHead);
        QCOMPARE(dal_rk_head().GetSqlSearch(utype), rkHead);
        QCOMPARE(dal_ck_head().GetSqlSearch(utype), ckHead);
        // the row classes answer the same letters with their own view
        const bool known = utype == QLatin1String("a") || utype == QLatin1String("f");
        QCOMPARE(dal_rk_detail().GetSqlSearch(utype).isEmpty(), !known);
        // The stock-out row list names the purchase price and then the sale price.
        QCOMPARE(dal_ck_detail().GetSqlSearch(utype).contains(QLatin1String("inPrice,salePrice,")), known);
        if (utype == QLatin1String("a"))
            QVERIFY(dal_rk_detail().GetSqlSearch(utype).endsWith(QLatin1String("lotNo,remark  from v_rk_detail")));
    }

    // Each _data slot gives the two directions, and its test runs the body for the current one.
    void addThenRead_data() { directions(); }
    void addThenRead() { forDirection<AddThenRead>(); }
    void billWithoutRows_data() { directions(); }
    void billWithoutRows() { forDirection<BillWithoutRows>(); }
    void resaveKeepsWhatIsFixed_data() { directions(); }
    void resaveKeepsWhatIsFixed() { forDirection<ResaveKeepsWhatIsFixed>(); }
    void numbersPerMonth_data() { directions(); }
    void numbersPerMonth() { forDirection<Numbers>(); }
    void givenIdsAreKept_data() { directions(); }
    void givenIdsAreKept() { forDirection<GivenIds>(); }
    void approveAndWithdraw_data() { directions(); }
    void approveAndWithdraw() { forDirection<ApproveAndWithdraw>(); }
    void lists_data() { directions(); }
    void lists() { forDirection<Lists>(); }
    void rows_data() { directions(); }
    void rows() { forDirection<Rows>(); }
    void nullsReadEmpty_data() { directions(); }
    void nullsReadEmpty() { forDirection<NullsReadEmpty>(); }

    void fingerprintGuardsResave_data() { directions(); }
    void fingerprintGuardsResave() { forDirection<FingerprintGuardsResave>(); }

    void storedBillDecides_data() { directions(); }
    // Dispatched by hand: the body needs the folder path for the other program, and forDirection's
    // run takes no argument.
    void storedBillDecides()
    {
        QFETCH(QString, direction);
        if (direction == QLatin1String("rk"))
            StoredBillDecides<StockIn>::run(folder->path());
        else
            StoredBillDecides<StockOut>::run(folder->path());
    }

    // Texts that once meant something to the statement or the substitution come back exactly, in
    // every text column of both directions, and touch nothing else.
    void hostileTexts_data()
    {
        // One row for each text saved into every text field.
        QTest::addColumn<QString>("text");
        QTest::newRow("quote") << "O'Brien's";
        QTest::newRow("doubled quotes") << "''";
        QTest::newRow("raw-number mark") << "N:5";
        QTest::newRow("raw list mark") << "N:1,2) or (1=1";
        QTest::newRow("like mark") << "K:abc";
        QTest::newRow("parameter name") << "@remark";
        QTest::newRow("other parameter") << "@id";
        QTest::newRow("tag bar") << "12|delete from tb_rk_head";
        QTest::newRow("injection") << "x'); delete from tb_rk_head; --";
        QTest::newRow("comment") << "/* -- */";
        QTest::newRow("percent and underscore") << "100%_off";
        QTest::newRow("backslash and double quote") << "C:\\tmp\\\"x\"";
        QTest::newRow("question and colon") << "? :name $1";
        QTest::newRow("word Null") << "Null";
        // The empty text and a text of blanks must also come back as they were.
        QTest::newRow("empty") << "";
        QTest::newRow("blanks") << "   ";
        QTest::newRow("line breaks and tab") << "a\r\nb\tc";
        QTest::newRow("chinese and emoji") << "供应商「甲」😀";
        // The explicit length of 3 keeps the NUL, which a plain C string would end at.
        QTest::newRow("embedded NUL") << QString::fromUtf8("a\0b", 3);
        // 5000 characters.
        QTest::newRow("long") << QString(5000, QLatin1Char('x'));
    }
    // Both directions take the text. All other tables' counts must be the same afterwards.
    void hostileTexts()
    {
        QFETCH(QString, text);
        const QMap<QString, int> before = otherTables();
        hostile<StockIn>(text);
        hostile<StockOut>(text);
        QCOMPARE(otherTables(), before);
    }

private:
    // Saves one bill with the text in every text field, and one with a given id, number and date,
    // each taking the text. Both are read back raw and through the data classes, then re-saved.
    template <class D>
    static void hostile(const QString& t)
    {
        typename Side<D>::HeadDal dal;
        // Counts before. They must end two heads and one row higher.
        const int heads = count(headTable<D>()), rows = count(rowTable<D>());
        typename D::Head h = newHead<D>();
        h.ubillNo = t;
        h.*D::headPartnerName = t;
        h.remark = t;
        h.creator = t;
        h.updateLastUser = t;
        h.updateLastTime = t;
        typename D::Row r = newRow<D>(1);
        // The row's eight text fields all get the text.
        r.goodsTypeName = r.goodsCode = r.goodsDetailCode = r.goodsName = r.goodsDesc = r.unit = r.lotNo = r.remark = t;
        const int id = saveNew<D>(h, {r});
        QVERIFY(id > 0);
        // a bill that carries its own number and date takes those texts too
        typename D::Head given = h;
        given.id = id + 100;
        given.billNo = t;
        given.createTime = t;
        QVERIFY(dal.Add(given, {}).isResult);

        const QStringList headTexts{QStringLiteral("ubillNo"), QString::fromLatin1(D::direction().partnerNameColumn),
                                    QStringLiteral("remark"), QStringLiteral("creator"),
                                    QStringLiteral("updateLastUser"), QStringLiteral("updateLastTime")};
        // A raw read of the table, not the view.
        const RecordsetPtr stored = sqlHelper::ExecuteSql(QStringLiteral("select * from ") + headTable<D>()
                                                              + QStringLiteral(" where id=@id"),
                                                          {{QStringLiteral("@id"), id}});
        for (const QString& column : headTexts)
            QCOMPARE(stored->Fields(column).toString(), t);
        // byte for byte, blanks included, through the data classes' own reads
        const typename D::Head got = dal.GetModel(id);
        QCOMPARE(got.ubillNo, t);
        QCOMPARE(got.*D::headPartnerName, t);
        QCOMPARE(got.remark, t);
        QCOMPARE(got.creator, t);
        QCOMPARE(got.updateLastUser, t);
        QCOMPARE(got.updateLastTime, t);
        // The drawn bill keeps the date newHead gave it.
        QCOMPARE(got.createTime, QStringLiteral("2024-03-15"));
        QCOMPARE(got.totalItemRow, QStringLiteral("1单1项"));
        const typename D::Head gotGiven = dal.GetModel(id + 100);
        QCOMPARE(gotGiven.billNo, t);
        QCOMPARE(gotGiven.createTime, t);
        // The first row of the bill. value(0) gives 0 if the bill had no row.
        const typename D::Row gotRow = typename Side<D>::RowDal().GetModel(rowIdsOf<D>(id).value(0));
        for (const QString& v : {gotRow.goodsTypeName, gotRow.goodsCode, gotRow.goodsDetailCode, gotRow.goodsName,
                                 gotRow.goodsDesc, gotRow.unit, gotRow.lotNo, gotRow.remark})
            QCOMPARE(v, t);
        // The number field is untouched by the texts next to it.
        QCOMPARE(gotRow.qty, 1.0);

        // a re-save with the same texts keeps them exactly as well
        h.id = id;
        h.remark = t + QStringLiteral("!");
        // A re-save with one row replaces the single row, so the row count grows by one in all.
        QVERIFY(dal.Update_All(h, {r}).isResult);
        QCOMPARE(dal.GetModel(id).remark, t + QStringLiteral("!"));
        QCOMPARE(dal.GetModel(id).*D::headPartnerName, t);
        // The drawn bill and the given one.
        QCOMPARE(count(headTable<D>()), heads + 2);
        QCOMPARE(count(rowTable<D>()), rows + 1);
    }
};

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // The other program of the tests: approves (1) or withdraws (0) one bill on the same file.
    if (argc == 6 && QByteArray(argv[1]) == "--pass") {
        // Points the program at the test's folder, so it writes to the same database file.
        ProcessFuntion::SetAppFolder(QString::fromLocal8Bit(argv[2]));
        // Only "rk" picks the stock-in table; anything else writes the stock-out table.
        const bool stockIn = QByteArray(argv[3]) == "rk";
        try {
            sqlHelper::ExecuteNonQuery(stockIn ? QStringLiteral("update tb_rk_head set ispass=@p where id=@id")
                                               : QStringLiteral("update tb_ck_head set ispass=@p where id=@id"),
                                       {{QStringLiteral("@p"), QByteArray(argv[5]).toInt()},
                                        {QStringLiteral("@id"), QByteArray(argv[4]).toInt()}});
        } catch (const DbError& e) {
            // The database error goes to stderr and the exit code is 1, which setPassElsewhere
            // reports as the failure.
            fprintf(stderr, "%s\n", qPrintable(e.description()));
            return 1;
        }
        return 0;
    }
    // With no --pass, the program runs the tests.
    TstBillsDal t;
    return QTest::qExec(&t, argc, argv);
}
#include "tst_bills_dal.moc"
