// The detail lists' data on a copy of the shipped database, both directions on one fixture: the
// values of a line, the filters of the screen, the orders, the export's columns, and the rebuild
// against its plain form (correlated sub-selects, a separate zero update).
#include "BillHeadAccess.h"
#include "BillWriter.h"
#include "DetailLiteral.h"
#include "ReportConnection.h"
#include "TestSupport.h"
#include "VbFormat.h"
#include "dal_rpt_ckDetail.h"
#include "dal_rpt_rkDetail.h"
#include "sqlHelper.h"

#include <QTest>
#include <memory>

using namespace TestSupport;

namespace {

// Runs a statement and ignores what it returns; a failure shows up only in the checks that follow.
void exec(const QString& sql, const Params& params = Params()) { sqlHelper::ExecuteSql(sql, params); }

// Any `dir` other than "rk" gets the stock-out access, so each test can run the same calls through
// the base type for both directions.
std::unique_ptr<dal_rpt_detail> makeDal(const QString& dir)
{
    if (dir == QLatin1String("rk"))
        return std::make_unique<dal_rpt_rkDetail>();
    return std::make_unique<dal_rpt_ckDetail>();
}

// The partner column of a bill head differs by direction: supplierName on stock-in heads,
// customerName on stock-out heads.
QString partnerName(const QString& dir) { return dir == QLatin1String("rk") ? QStringLiteral("supplierName") : QStringLiteral("customerName"); }

// Every head gets the same remark, creator 张三 and userId 7. The insert always writes a NULL
// ubillNo, and the update sets it only for a non-null value, so head 2 keeps a real NULL for the
// keyword and value tests.
void addHead(const QString& dir, int id, int account, int ispass, const QString& billNo, const QVariant& ubillNo,
             int utypeId, const QString& partner, const QString& date)
{
    exec(QStringLiteral("insert into tb_%1_head (id,accountId,billNo,ubillNo,utypeId,%2,remark,ispass,creator,createTime,userId)"
                        " values (@id,@a,@no,NULL,@t,@p,'头备注',@pass,'张三',@d,7)")
             .arg(dir, partnerName(dir)),
         {{"@id", id}, {"@a", account}, {"@no", billNo}, {"@t", utypeId}, {"@p", partner}, {"@pass", ispass}, {"@d", date}});
    if (!ubillNo.isNull())
        exec(QStringLiteral("update tb_%1_head set ubillNo=@u where id=@id").arg(dir), {{"@u", ubillNo.toString()}, {"@id", id}});
}

// The field order is the one the braced rows in fixture() follow: id, headId, rowNo, goodsId,
// code, price, qty, packQty, weight, lotNo.
struct Row {
    int id, headId, rowNo, goodsId;
    QString code;
    double price, qty, packQty, weight;
    QVariant lotNo;
};

// Every row gets goods type 20 with its name read from the dictionary, bar code 'BAR'||goodsId,
// name '货'||goodsId, location 1 and the remark 行备注. On stock-out rows the given price goes into
// salePrice and inPrice is always 9.87654.
void addRow(const QString& dir, const Row& r)
{
    // stock-out rows carry their purchase price beside the sale price
    const QString sql = dir == QLatin1String("rk")
        ? QStringLiteral("insert into tb_rk_detail (id,headId,rowNo,goodsTypeId,goodsTypeName,goodsId,goodsCode,goodsDetailCode,"
                         "goodsName,goodsDesc,unit,inPrice,packQty,weight,qty,locationId,remark) values (@id,@h,@n,20,"
                         "(select uname from tb_dictionary where id=20),@g,@c,'BAR'||@g,'货'||@g,'500ml','瓶',@pr,@pq,@w,@q,1,'行备注')")
        : QStringLiteral("insert into tb_ck_detail (id,headId,rowNo,goodsTypeId,goodsTypeName,goodsId,goodsCode,goodsDetailCode,"
                         "goodsName,goodsDesc,unit,inPrice,salePrice,packQty,weight,qty,locationId,remark) values (@id,@h,@n,20,"
                         "(select uname from tb_dictionary where id=20),@g,@c,'BAR'||@g,'货'||@g,'500ml','瓶',9.87654,@pr,@pq,@w,@q,1,'行备注')");
    // The price binds to inPrice on stock-in rows and to salePrice on stock-out rows; lotNo is
    // left out here.
    exec(sql, {{"@id", r.id}, {"@h", r.headId}, {"@n", r.rowNo}, {"@g", r.goodsId}, {"@c", r.code}, {"@pr", r.price},
               {"@pq", r.packQty}, {"@w", r.weight}, {"@q", r.qty}});
    // As with ubillNo, a null QVariant leaves lotNo NULL, which rows 6 and 7 need for the NULL
    // keyword and value cases.
    if (!r.lotNo.isNull())
        exec(QStringLiteral("update tb_%1_detail set lotNo=@l where id=@id").arg(dir), {{"@l", r.lotNo.toString()}, {"@id", r.id}});
}

// One fixture, written the same for both directions.
void fixture(const QString& dir)
{
    // the shipped dictionary: accounts 3 现金账 and 4 月结账; bill types 5 采购入库, 6 退货入库, 7 销售出库
    exec("insert into tb_dictionary (id,utype,uname) values (20,'goodsType','饮料'),(21,'goodsType','饮料类')");
    // Location 1 (A-01) is the only location, so every line shows A-01 as its locationCode.
    exec("insert into tb_location (id,locationCode,uname) values (1,'A-01','一号位')");
    // 1: default unit of 10 pieces; 2: NULL pinyin, no default unit; 3: two default units; 4: a default unit of 0
    exec("insert into tb_goods_head (id,goodsTypeId,goodsCode,goodsName,pinyin) values (1,20,'C1','可乐','kl'),"
         "(2,20,'C2','雪碧',NULL),(3,20,'C3','芬达','fd'),(4,20,'C4','红茶','hc')");
    // Goods 1 has the non-default unit 瓶 beside its default 箱 of 10. Goods 2 has no default unit,
    // goods 3 has two default units (包 2 and 箱 4), and goods 4's default unit holds 0 pieces.
    exec("insert into tb_goods_detail (id,headId,isDefault,unit,packQty) values (1,1,0,'瓶',1),(2,1,1,'箱',10),"
         "(3,2,0,'瓶',1),(4,3,1,'包',2),(5,3,1,'箱',4),(6,4,1,'箱',0)");
    // Heads 1, 3 and 4 take the direction's own bill type. Head 2 is always type 6 (退货入库), which
    // the bill-type filter case picks out.
    const int type = dir == QLatin1String("rk") ? 5 : 7;
    // Head 1: approved, account 3, dated 2024-03-01, the first day of the "dates inclusive" range.
    addHead(dir, 1, 3, 1, "X001", "U7", type, "甲公司", "2024-03-01");
    // Head 2: unapproved, with no ubillNo, dated 2024-03-31, the last day of that range. "approved
    // only" drops its rows 6 and 7.
    addHead(dir, 2, 3, 0, "X002", QVariant(), 6, "乙商行", "2024-03-31");
    // Head 3 is the only bill on account 4, and its date of 2024-02-29 falls before the March
    // range.
    addHead(dir, 3, 4, 1, "X003", "U8", type, "甲公司", "2024-02-29");
    // Head 4 is dated 2024-04-01, one day past the range's end, so "dates inclusive" leaves out
    // row 9.
    addHead(dir, 4, 3, 1, "X004", "U9", type, "丙厂", "2024-04-01");
    // Row 10 points at head 99, which is never inserted. It must never reach a list, a Listed()
    // result or a rebuild.
    const QList<Row> rows = {
        {1, 1, 1, 1, "C1", 5, 25, 1, 2, "L1"},        // 5.0; 25 pieces = 2.5 default units
        {2, 1, 2, 1, "C1", 2.5, 3, 1, 0, "L1"},       // 7.5
        {3, 1, 3, 1, "6901234", 2, 3, 1, 0, "L1"},    // 6.0, typed as a bar code
        {4, 1, 4, 1, "C1", 1.23456, 0, 12, 1, "L1"},  // four decimals; quantity 0
        {5, 1, 5, 1, "C1", 0, 2, 1, 0, "L1"},         // price 0
        {6, 2, 1, 2, "C2", 0.0001, 4, 1, 0, QVariant()},  // no default unit; an amount that rounds to 0
        {7, 2, 2, 3, "C3", 1, 4, 1, 0, QVariant()},   // two default units
        {8, 3, 1, 4, "C4", 3, 5, 2, 0, "L3"},         // a default unit of 0 pieces
        {9, 4, 1, 1, "C1", 1, 1, 1, 0, "L4"},
        {10, 99, 1, 1, "C1", 1, 1, 1, 0, "L9"},       // its head is gone
    };
    // Rows are inserted in id order; each insert binds its own values and then optionally sets
    // lotNo.
    for (const Row& r : rows)
        addRow(dir, r);
}

// Lists both accounts the fixture uses, in the comma-ended form that HeadConditions takes
// throughout these tests.
const QString kAllAccounts = QStringLiteral("3,4,");

// A condition of id = `id`, used to take one line out of the report's rows.
ConditionSql idIs(int id)
{
    return sqlHelper::GetConditionSql({m_condition(QStringLiteral("id"), QStringLiteral("="), SqlValue(id))});
}

// Each cell goes through VbFormat::ValueText, so the comparisons see the screen's text, e.g.
// "125.0" and not the raw double.
QStringList column(const Recordset& rs, const QString& name)
{
    QStringList out;
    for (int r = 0; r < rs.RecordCount(); ++r)
        out << VbFormat::ValueText(rs.Value(r, rs.FieldIndex(name)));
    return out;
}

// Every cell with its kind, row by row.
QStringList typedCells(const Recordset& rs)
{
    // A cell with no value is written "null", so it stays apart from an empty string.
    QStringList out;
    for (int r = 0; r < rs.RecordCount(); ++r) {
        QStringList row;
        for (int c = 0; c < rs.FieldCount(); ++c) {
            const QVariant v = rs.Value(r, c);
            // The kind's name comes before the text, so an integer 5 and a real 5.0 or a text "5"
            // differ even where the text matches.
            row << QString::fromLatin1(v.isNull() ? "null" : v.typeName()) + QLatin1Char(':') + VbFormat::ValueText(v);
        }
        out << row.join(QLatin1Char('|'));
    }
    return out;
}

// The list's ids under head and list conditions, ordered by id.
QStringList search(dal_rpt_detail& dal, const ConditionList& head, const ConditionList& list)
{
    // Sorting by id gives the ascending order in which the expected id lists are written.
    m_PageInfor sort;
    sort.str_orderBy = QStringLiteral("id");
    // The two trailing strings are passed empty in every search of this file.
    const m_rptRecordSet r = dal.GetListForCondition(head, list, sort, QString(), QString());
    // An error comes back as a one-item list starting "error: ". It can never equal an expected id
    // list, so a case expecting no ids also fails on an error.
    if (!r.str_MsgBox.isEmpty())
        return {QStringLiteral("error: ") + r.str_MsgBox};
    // False is the list's form of the rows; exportColumns passes true for the export's.
    const QStringList ids = column(*dal.GetDataTable(r.condition, &sort, false), QStringLiteral("id"));
    // The count the search reported must match the rows read back; "count differs" can never equal
    // an expected list either.
    if (ids.size() != r.recordCount)
        return {QStringLiteral("count differs")};
    return ids;
}

// Every value of a listed line in the order of BillListedRow::Fields, Null as "null".
QString lineText(const BillListedRow& line)
{
    // Fields() gives pointers to members, read from `line` in the order that the expected lines in
    // listedLines_data are written.
    QStringList out;
    for (const BillListedRow::Field& f : BillListedRow::Fields()) {
        const QVariant& v = line.*f.value;
        out << (v.isNull() ? QStringLiteral("null") : VbFormat::ValueText(v));
    }
    return out.join(QLatin1Char('|'));
}

int rowsOf(const QString& dir, int headId)
{
    // Counts a bill's detail rows whether or not the head exists; this is how listedLines sees
    // that a deletion went through or was held back.
    return sqlHelper::ExecuteSql(QStringLiteral("select count(*) from tb_%1_detail where headId=@h").arg(dir),
                                 {{QStringLiteral("@h"), headId}})
        ->Fields(0)
        .toInt();
}

}  // namespace

// Each test slot gets a new program folder from init(). Tests covering both directions call
// fresh() before the second one.
class TstRptDetail : public QObject {
    Q_OBJECT

    std::unique_ptr<ProgramFolder> folder;

    // The old folder is dropped before init() makes a new one. fixture() inserts the same
    // dictionary, location and goods ids for both directions, so the second direction needs a file
    // without the first's rows.
    void fresh()
    {
        folder.reset();
        init();
    }

private slots:
    // Every test acts as department 1 on a folder of its own.
    void init()
    {
        folder = std::make_unique<ProgramFolder>();
        ActAsDepartment(1);
    }
    void cleanup() { folder.reset(); }

    // Each direction runs the same cases. Only the first total field changes: inPrice on stock-in,
    // salePrice on stock-out.
    void values_data()
    {
        QTest::addColumn<QString>("dir");
        QTest::addColumn<int>("id");
        QTest::addColumn<QStringList>("fields");
        QTest::addColumn<QStringList>("expected");
        const QStringList totals{"inPrice", "totalQty", "totalDefaultQty", "totalWeight", "totalAmount"};
        // The `const char*` entries convert to QString on each pass; `d` below gives the byte form
        // that newRow's name needs.
        for (const QString dir : {"rk", "ck"}) {
            const QByteArray d = dir.toLatin1();
            // the stock-out side shows its sale price in 金额 and keeps the purchase price beside it
            const QString price = dir == QLatin1String("rk") ? QStringLiteral("inPrice") : QStringLiteral("salePrice");
            QStringList fields = totals;
            fields[0] = price;
            // Row 1: 5 × 25 = 125.0. A pack of 1 gives 25 pieces, 25 / 10 in the default unit
            // gives 2.5, and weight 2 × 25 gives 50.
            QTest::newRow(d + " 5 x 25 of pack 1, default unit 10") << dir << 1 << fields << QStringList{"5.0", "25", "2.5", "50", "125.0"};
            // 3 pieces / 10 = 0.3 default units; a weight of 0 gives total weight 0.
            QTest::newRow(d + " 2.5 x 3") << dir << 2 << fields << QStringList{"2.5", "3", "0.3", "0", "7.5"};
            QTest::newRow(d + " 2 x 3") << dir << 3 << fields << QStringList{"2.0", "3", "0.3", "0", "6.0"};
            // 1.23456 shows as 1.235 with three decimals. A quantity of 0 makes every total 0.
            QTest::newRow(d + " four decimals, quantity 0") << dir << 4 << fields << QStringList{"1.235", "0", "0", "0", "0"};
            // A price of 0 still shows as "0.0", while the amount shows "0". The quantity of 2
            // still gives 0.2 default units.
            QTest::newRow(d + " price 0") << dir << 5 << fields << QStringList{"0.0", "2", "0.2", "0", "0"};
            // Goods 2 has no default unit, so its default quantity is 0. 0.0001 × 4 shows as a
            // price of "0.0" and an amount of 0.
            QTest::newRow(d + " no default unit, amount rounds to 0") << dir << 6 << fields << QStringList{"0.0", "4", "0", "0", "0"};
            // Row 8: pack 2 × 5 = 10 pieces, and the default unit of 0 pieces gives 0 rather than
            // a division. The amount is 3 × 5 = 15.0.
            QTest::newRow(d + " default unit of 0 pieces") << dir << 8 << fields << QStringList{"3.0", "10", "0", "0", "15.0"};
            QTest::newRow(d + " head fields and the row's remark") << dir << 1
                << QStringList{"accountName", "passName", "billNo", "ubillNo", "utype", partnerName(dir), "pinyin",
                               "locationCode", "lotNo", "remark", "creator", "createTime", "userId", "rowNo"}
                << QStringList{"现金账", "已审核", "X001", "U7", dir == QLatin1String("rk") ? "采购入库" : "销售出库", "甲公司",
                               "kl", "A-01", "L1", "行备注", "张三", "2024-03-01", "7", "1"};
            // Row 6 is on unapproved head 2, with a NULL ubillNo, a NULL lotNo and goods 2's NULL
            // pinyin. All three show as empty text.
            QTest::newRow(d + " unapproved, NULL ubillNo, lotNo, pinyin") << dir << 6
                << QStringList{"passName", "ubillNo", "lotNo", "pinyin", "createTime"}
                << QStringList{"未审核", "", "", "", "2024-03-31"};
        }
        // On the stock-out side the fixed purchase price 9.87654 shows as 9.877.
        QTest::newRow("ck purchase price, four decimals") << "ck" << 1 << QStringList{"inPrice"} << QStringList{"9.877"};
    }
    void values()
    {
        // Uses the field names and expected texts from values_data.
        QFETCH(QString, dir);
        QFETCH(int, id);
        QFETCH(QStringList, fields);
        QFETCH(QStringList, expected);
        // Each case builds the fixture on the fresh file that init() gave it.
        fixture(dir);
        const auto dal = makeDal(dir);
        // The search runs first, as it does before every GetDataTable call in this file. Only its
        // error text is checked here.
        const m_rptRecordSet r = dal->GetListForCondition(dal_rpt_detail::HeadConditions(QDate(), QDate(), kAllAccounts, true, true),
                                                          {}, m_PageInfor(), QString(), QString());
        QVERIFY2(r.str_MsgBox.isEmpty(), qPrintable(r.str_MsgBox));
        // With no sort, the one row of the given id is read; exactly one must match.
        const RecordsetPtr row = dal->GetDataTable(idIs(id), nullptr, false);
        QCOMPARE(row->RecordCount(), 1);
        QStringList got;
        for (const QString& f : fields)
            got << row->Text(f);
        QCOMPARE(got, expected);
    }

    // Every line once: the row whose head is gone never, the item with two default units once.
    void linesOfTheRows()
    {
        // Covers both directions in one slot, on a new file for the second.
        for (const QString dir : {"rk", "ck"}) {
            if (dir == QLatin1String("ck"))
                fresh();  // a fresh file for the other direction
            fixture(dir);
            const auto dal = makeDal(dir);
            // Nine lines for rows 1–9. Row 10's missing head keeps it out, and goods 3's two
            // default units do not double row 7.
            QCOMPARE(search(*dal, dal_rpt_detail::HeadConditions(QDate(), QDate(), kAllAccounts, true, true), {}),
                     (QStringList{"1", "2", "3", "4", "5", "6", "7", "8", "9"}));
            // The stock-out rows have one column more than the stock-in rows (37 against 38).
            QCOMPARE(dal->GetDataTable(ConditionSql(), nullptr, false)->FieldCount(), dir == QLatin1String("rk") ? 37 : 38);
        }
    }

    // What the list holds of a bill for its deletion: every line of the bill in row id order with
    // the values its search computed (the prices as formatted, the row's remark, the head's own
    // values, Nulls kept), none of a bill its private rows do not hold. Told them, the deletion of
    // a bill nobody changed goes through; an approved bill is refused as approved before anything
    // is compared; a list that holds no line of the bill is refused.
    void listedLines_data()
    {
        QTest::addColumn<QString>("dir");
        // The first line of bill 1 and of bill 2, in lineText's form; the stock-out line carries
        // 9.877 where the stock-in line has null.
        QTest::addColumn<QStringList>("firstLines");  // of bill 1 and bill 2
        QTest::newRow("rk")
            << QStringLiteral("rk")
            << QStringList{
                   "1|1|1|饮料|C1|BAR1|货1|500ml|瓶|1|2|25|5.0|null|1|L1|行备注|1|X001|U7|3|5|null|甲公司|7|张三",
                   "6|1|2|饮料|C2|BAR2|货2|500ml|瓶|1|0|4|0.0|null|1|null|行备注|0|X002|null|3|6|null|乙商行|7|张三"};
        QTest::newRow("ck")
            << QStringLiteral("ck")
            << QStringList{
                   "1|1|1|饮料|C1|BAR1|货1|500ml|瓶|1|2|25|9.877|5.0|1|L1|行备注|1|X001|U7|3|7|null|甲公司|7|张三",
                   "6|1|2|饮料|C2|BAR2|货2|500ml|瓶|1|0|4|9.877|0.0|1|null|行备注|0|X002|null|3|6|null|乙商行|7|张三"};
    }
    // Listed() answers from the latest search only: empty before any search, and bills outside
    // that search's accounts are empty too.
    void listedLines()
    {
        QFETCH(QString, dir);
        QFETCH(QStringList, firstLines);
        fixture(dir);
        const auto dal = makeDal(dir);
        // Nothing has been searched on this dal yet, so Listed(1) must be empty.
        QVERIFY(dal->Listed(1).isEmpty());  // nothing searched yet
        search(*dal, dal_rpt_detail::HeadConditions(QDate(), QDate(), kAllAccounts, true, true), {});
        const BillListedRows bill1 = dal->Listed(1);
        const BillListedRows bill2 = dal->Listed(2);
        QStringList ids;
        QStringList prices;
        // Bill 1's lines come back in row id order with their prices as formatted, e.g. 1.23456 as
        // "1.235".
        for (const BillListedRow& line : bill1) {
            ids << line.id.toString();
            prices << (dir == QLatin1String("rk") ? line.inPrice : line.salePrice).toString();
        }
        QCOMPARE(ids, (QStringList{"1", "2", "3", "4", "5"}));
        QCOMPARE(prices, (QStringList{"5.0", "2.5", "2.0", "1.235", "0.0"}));
        QCOMPARE(bill2.size(), 2);
        QCOMPARE((QStringList{lineText(bill1.first()), lineText(bill2.first())}), firstLines);
        // Rows 10's head 99 is never inserted, so Listed(99) stays empty even after the search.
        QVERIFY(dal->Listed(99).isEmpty());  // its rows' head is gone: never listed

        // The writer matches the fixture's direction, as the bill screen would pick it.
        const std::unique_ptr<BillWriter> writer =
            dir == QLatin1String("rk") ? BillWriter::StockIn() : BillWriter::StockOut();
        // bill 2, as listed: deleted
        m_DBresult result = writer->Delete(2, bill2);
        // Bill 2 is unapproved and unchanged since the search, so its deletion goes through and
        // removes both of its rows.
        QVERIFY2(result.isResult, qPrintable(result.str_MsgBox));
        QCOMPARE(rowsOf(dir, 2), 0);
        // bill 1, approved, changed as well: refused as approved
        exec(QStringLiteral("update tb_%1_detail set qty=26 where id=1").arg(dir));
        // Bill 1 is still approved, so the refusal names the approval even though row 1 no longer
        // matches the list.
        result = writer->Delete(1, bill1);
        QCOMPARE(result.str_MsgBox, BillRefusal::ApprovedDelete());
        // withdrawn: no longer as listed (approved, 25), and no line at all is no bill the list holds
        exec(QStringLiteral("update tb_%1_head set ispass=0 where id=1").arg(dir));
        // Once withdrawn, bill 1 no longer matches its listed lines (approved, qty 25), and an
        // empty list holds no line of it. Both are refused and all 5 rows stay.
        for (const BillListedRows& lines : {bill1, BillListedRows()}) {
            result = writer->Delete(1, lines);
            QVERIFY(!result.isResult);
            QCOMPARE(result.str_MsgBox, BillRefusal::ListChangedDelete());
            QCOMPARE(rowsOf(dir, 1), 5);
        }
        // a search of account 4 alone holds bill 3, not bill 1
        search(*dal, dal_rpt_detail::HeadConditions(QDate(), QDate(), QStringLiteral("4,"), true, true), {});
        QVERIFY(dal->Listed(1).isEmpty());
        QCOMPARE(dal->Listed(3).size(), 1);
    }

    void filters_data()
    {
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<QString>("accounts");
        QTest::addColumn<bool>("passed");
        QTest::addColumn<bool>("notPassed");
        // The five boxes go to ListConditions in this order; an empty string leaves that box out.
        QTest::addColumn<QStringList>("boxes");  // goods type, bill type, partner, goods code, keyword
        QTest::addColumn<QStringList>("rkIds");
        QTest::addColumn<QStringList>("ckIds");
        const QStringList none{"", "", "", "", ""};
        const QStringList all{"1", "2", "3", "4", "5", "6", "7", "8", "9"};
        const QDate d0301(2024, 3, 1), d0331(2024, 3, 31);
        // With neither approval box ticked, no line is listed.
        QTest::newRow("no state box") << QDate() << QDate() << kAllAccounts << false << false << none << QStringList{} << QStringList{};
        QTest::newRow("approved only") << QDate() << QDate() << kAllAccounts << true << false << none
                                       << QStringList{"1", "2", "3", "4", "5", "8", "9"} << QStringList{"1", "2", "3", "4", "5", "8", "9"};
        QTest::newRow("dates inclusive") << d0301 << d0331 << kAllAccounts << true << true << none
                                         << QStringList{"1", "2", "3", "4", "5", "6", "7"} << QStringList{"1", "2", "3", "4", "5", "6", "7"};
        QTest::newRow("one account") << QDate() << QDate() << "4," << true << true << none << QStringList{"8"} << QStringList{"8"};
        // The goods type and the bill type match only as a whole name: "饮" and "采购" find nothing.
        QTest::newRow("goods type whole") << QDate() << QDate() << kAllAccounts << true << true << QStringList{"饮料", "", "", "", ""} << all << all;
        QTest::newRow("goods type part") << QDate() << QDate() << kAllAccounts << true << true << QStringList{"饮", "", "", "", ""}
                                         << QStringList{} << QStringList{};
        QTest::newRow("bill type whole") << QDate() << QDate() << kAllAccounts << true << true << QStringList{"", "退货入库", "", "", ""}
                                         << QStringList{"6", "7"} << QStringList{"6", "7"};
        QTest::newRow("bill type part") << QDate() << QDate() << kAllAccounts << true << true << QStringList{"", "采购", "", "", ""}
                                        << QStringList{} << QStringList{};
        // The partner matches a part of the name: "甲" finds heads 1 and 3.
        QTest::newRow("partner by part") << QDate() << QDate() << kAllAccounts << true << true << QStringList{"", "", "甲", "", ""}
                                         << QStringList{"1", "2", "3", "4", "5", "8"} << QStringList{"1", "2", "3", "4", "5", "8"};
        // "C" finds every row except row 3, whose code 6901234 is found by "6901".
        QTest::newRow("goods code by part, as typed") << QDate() << QDate() << kAllAccounts << true << true << QStringList{"", "", "", "C", ""}
                                                      << QStringList{"1", "2", "4", "5", "6", "7", "8", "9"}
                                                      << QStringList{"1", "2", "4", "5", "6", "7", "8", "9"};
        QTest::newRow("bar code typed") << QDate() << QDate() << kAllAccounts << true << true << QStringList{"", "", "", "6901", ""}
                                        << QStringList{"3"} << QStringList{"3"};
        // The keyword matches across neighbouring values: X004 then U9 contains "04U9", so only
        // row 9 matches.
        QTest::newRow("keyword across billNo and ubillNo") << QDate() << QDate() << kAllAccounts << true << true
                                                           << QStringList{"", "", "", "", "04U9"} << QStringList{"9"} << QStringList{"9"};
        // A NULL ubillNo adds nothing between billNo X002 and the partner 乙商行, so "X002乙" finds
        // rows 6 and 7.
        QTest::newRow("keyword across NULL ubillNo") << QDate() << QDate() << kAllAccounts << true << true
                                                     << QStringList{"", "", "", "", "X002乙"} << QStringList{"6", "7"} << QStringList{"6", "7"};
        // Only row 6 has 货2; its NULL pinyin and lotNo leave the other parts side by side.
        QTest::newRow("keyword across NULL pinyin and lotNo") << QDate() << QDate() << kAllAccounts << true << true
                                                              << QStringList{"", "", "", "", "货2500ml饮料A-01"} << QStringList{"6"} << QStringList{"6"};
        // Location A-01 followed by lot L3 is found only on row 8.
        QTest::newRow("keyword batch number") << QDate() << QDate() << kAllAccounts << true << true
                                              << QStringList{"", "", "", "", "A-01L3"} << QStringList{"8"} << QStringList{"8"};
        QTest::newRow("keyword %") << QDate() << QDate() << kAllAccounts << true << true << QStringList{"", "", "", "", "%"} << all << all;
        // Typed quotes and "N:" text find no row. Any error would show as an "error:" entry and
        // fail the empty list.
        QTest::newRow("hostile quote") << QDate() << QDate() << kAllAccounts << true << true << QStringList{"'", "'", "'", "'", "'"}
                                       << QStringList{} << QStringList{};
        QTest::newRow("hostile N:") << QDate() << QDate() << kAllAccounts << true << true
                                    << QStringList{"", "N:1) or (1=1", "N:1) or (1=1", "N:1) or (1=1", "N:1) or (1=1"}
                                    << QStringList{} << QStringList{};
    }
    // Each data row runs on both directions; the stock-out side is searched on a new file.
    void filters()
    {
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(QString, accounts);
        QFETCH(bool, passed);
        QFETCH(bool, notPassed);
        QFETCH(QStringList, boxes);
        QFETCH(QStringList, rkIds);
        QFETCH(QStringList, ckIds);
        for (const QString dir : {"rk", "ck"}) {
            if (dir == QLatin1String("ck"))
                fresh();  // a fresh file for the other direction
            fixture(dir);
            const auto dal = makeDal(dir);
            const QStringList got = search(*dal, dal_rpt_detail::HeadConditions(from, to, accounts, passed, notPassed),
                                           dal->ListConditions(boxes[0], boxes[1], boxes[2], boxes[3], boxes[4]));
            QCOMPARE(got, dir == QLatin1String("rk") ? rkIds : ckIds);
        }
    }

    // The sorts run after one search with all accounts and both approval states.
    void orders()
    {
        for (const QString dir : {"rk", "ck"}) {
            if (dir == QLatin1String("ck"))
                fresh();  // a fresh file for the other direction
            fixture(dir);
            const auto dal = makeDal(dir);
            const ConditionList head = dal_rpt_detail::HeadConditions(QDate(), QDate(), kAllAccounts, true, true);
            // Newest date first: X004 (04-01), X002 (03-31) twice, X001 five times, and X003
            // (02-29) last.
            m_PageInfor sort;  // the screen's default: newest date first
            sort.str_orderBy = QStringLiteral("createTime");
            sort.isDesc = true;
            m_rptRecordSet r = dal->GetListForCondition(head, {}, sort, QString(), QString());
            QCOMPARE(column(*dal->GetDataTable(r.condition, &sort, false), QStringLiteral("billNo")),
                     (QStringList{"X004", "X002", "X002", "X001", "X001", "X001", "X001", "X001", "X003"}));
            // the first click on 序号 sorts by the row's number in its bill, ascending
            sort.str_orderBy = QStringLiteral("rowNo");
            sort.isDesc = false;
            r = dal->GetListForCondition(head, {}, sort, QString(), QString());
            QCOMPARE(column(*dal->GetDataTable(r.condition, &sort, false), QStringLiteral("rowNo")),
                     (QStringList{"1", "1", "1", "1", "2", "2", "3", "4", "5"}));
            // amounts by value, not as text
            sort.str_orderBy = QStringLiteral("totalAmount");
            r = dal->GetListForCondition(head, {}, sort, QString(), QString());
            QCOMPARE(column(*dal->GetDataTable(r.condition, &sort, false), QStringLiteral("totalAmount")).mid(3),
                     (QStringList{"1.0", "4.0", "6.0", "7.5", "15.0", "125.0"}));
            // An order that is not a plain column must make GetDataTable throw DbError. The lambda
            // hands out a static so the pointer outlives the call.
            QVERIFY_THROWS_EXCEPTION(DbError, dal->GetDataTable(ConditionSql(), [] {
                static m_PageInfor bad;
                bad.str_orderBy = QStringLiteral("id; drop table tb_rk_head");
                return &bad;
            }(), false));
        }
    }

    // Reading with true gives the export's columns: the head's fields, the goods, one price per
    // direction and the totals, with no id.
    void exportColumns()
    {
        const QString common = QStringLiteral("goodsTypeName,goodsCode,goodsName,goodsDesc,unit,packQty,weight,");
        const QString tail = QStringLiteral(",qty,totalAmount,totalQty,totalDefaultQty,totalWeight,locationCode,lotNo,remark,creator,createTime");
        for (const QString dir : {"rk", "ck"}) {
            if (dir == QLatin1String("ck"))
                fresh();  // a fresh file for the other direction
            fixture(dir);
            const auto dal = makeDal(dir);
            dal->GetListForCondition(dal_rpt_detail::HeadConditions(QDate(), QDate(), kAllAccounts, true, true), {},
                                     m_PageInfor(), QString(), QString());
            // The search above must have run first; id 1 is then read in the export's form.
            const RecordsetPtr rs = dal->GetDataTable(idIs(1), nullptr, true);
            const QString expected = QStringLiteral("accountName,passName,billNo,ubillNo,utype,") + partnerName(dir) + QLatin1Char(',')
                                     + common + (dir == QLatin1String("rk") ? "inPrice" : "salePrice") + tail;
            QCOMPARE(rs->Columns().join(QLatin1Char(',')), expected);
            // Row 1's totals match its listed values: 25 pieces and 2.5 default units.
            QCOMPARE(rs->Text(QStringLiteral("totalQty")), QStringLiteral("25"));
            QCOMPARE(rs->Text(QStringLiteral("totalDefaultQty")), QStringLiteral("2.5"));
        }
    }

    // The rebuild gives, cell by cell and kind by kind, what the plain form gives: every lookup a
    // correlated sub-select, the formats in the insert, the zeros in an update of their own.
    void sameAsPlainForm()
    {
        // The rebuild runs for both directions, the second on a new file.
        for (const QString dir : {"rk", "ck"}) {
            if (dir == QLatin1String("ck"))
                fresh();  // a fresh file for the other direction
            fixture(dir);
            const auto dal = makeDal(dir);
            // A start of 2024-03-01 and no end keeps heads 1, 2 and 4 and drops head 3, so 8 rows
            // are kept: 1–7 and 9.
            const ConditionList head = dal_rpt_detail::HeadConditions(QDate(2024, 3, 1), QDate(), kAllAccounts, true, true);
            // The rebuild must succeed before its table is read through the dal's own connection.
            QVERIFY(dal->RebuildRows(head).isResult);
            const std::shared_ptr<ReportConnection> c = dal->Connection();
            const QString table = dal->Direction().table.table;
            // The plain form runs on a connection of its own, over the same head conditions turned
            // into SQL.
            ReportConnection mine;
            const QStringList plain =
                typedCells(*DetailLiteral::Rows(mine, dal->Direction(), sqlHelper::GetConditionSql(head)));
            QCOMPARE(plain.size(), 8);
            // The rebuilt table, read in id order, must equal the plain rows in both value and
            // kind, cell by cell.
            QCOMPARE(typedCells(*c->Execute(QStringLiteral("select * from %1 order by id").arg(table))), plain);
        }
    }
};

// Runs the tests without a GUI application object.
QTEST_GUILESS_MAIN(TstRptDetail)
#include "tst_rpt_detail.moc"
