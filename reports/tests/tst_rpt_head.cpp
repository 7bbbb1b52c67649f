// The bill lists' data on a copy of the shipped database, both directions: the rebuilt rows, the
// filters of the screen's boxes, the list's order, the export's columns, and the rebuild against the
// plain per-bill sub-selects it replaces.
#include "HeadLiteral.h"
#include "ReportConnection.h"
#include "TestSupport.h"
#include "VbFormat.h"
#include "dal_rpt_billHead.h"
#include "sqlHelper.h"

#include <QRandomGenerator>
#include <QTest>
#include <memory>

using namespace TestSupport;

namespace {

// Runs one statement with optional bound parameters and discards any result, so fixture code needs
// only the SQL and its values.
void exec(const QString& sql, const Params& params = Params()) { sqlHelper::ExecuteSql(sql, params); }

// Side holds the column names that differ between the rk and ck tables, so one fixture builder
// fills either direction.
struct Side {
    QString dir;      // "rk" / "ck"
    QString partner;  // the partner's name column
    QString price;    // the price the amount sums
};

// Any dir other than "rk" falls to the ck columns: "rk" gives supplierName and inPrice, every
// other string gives customerName and salePrice.
Side sideOf(const QString& dir)
{
    return dir == QLatin1String("rk") ? Side{dir, QStringLiteral("supplierName"), QStringLiteral("inPrice")}
                                      : Side{dir, QStringLiteral("customerName"), QStringLiteral("salePrice")};
}

// Makes the same split as sideOf: "rk" gives the rk data object and every other string the ck one,
// and the caller owns the result.
std::unique_ptr<dal_rpt_billHead> dalOf(const QString& dir)
{
    if (dir == QLatin1String("rk"))
        return std::make_unique<dal_rpt_rkHead>();
    return std::make_unique<dal_rpt_ckHead>();
}

// Running detail-row id shared by every addBill call; init sets it back to 0, so each test's
// detail ids start at 1.
int g_rowId = 0;
// One detail line; either member may be a null QVariant, which is stored as SQL NULL rather than a
// number.
struct Row {
    QVariant qty;
    QVariant price;
};
// The parameter's name in the statement, or NULL for a missing value (a null is never bound).
QString slot(Params& p, const QString& name, const QVariant& v)
{
    // For example, slot(p, "@u", QVariant()) adds nothing and returns the text NULL, which is
    // spliced into the statement, while a value such as "U-77" is bound as @u and "@u" is
    // returned.
    if (v.isNull())
        return QStringLiteral("NULL");
    p.Add(name, SqlValue::FromVariant(v));
    return name;
}
// Inserts one head and then one detail per entry in rows, each with rowNo 1 and the next g_rowId;
// an empty rows list leaves a head with no details. The table names come from s.dir, for example
// tb_ck_head and tb_ck_detail.
void addBill(const Side& s, int id, const QString& billNo, const QVariant& ubillNo, int accountId, int utypeId,
             const QString& partner, int ispass, const QString& date, const QList<Row>& rows)
{
    // Every head value except ubillNo is bound, so a partner name with a quote, like bill 1's,
    // goes in unchanged; remark, creator, the update fields and userId are fixed literals.
    Params head{{QStringLiteral("@id"), id}, {QStringLiteral("@a"), accountId}, {QStringLiteral("@no"), billNo},
                {QStringLiteral("@t"), utypeId}, {QStringLiteral("@p"), partner}, {QStringLiteral("@pass"), ispass},
                {QStringLiteral("@d"), date}};
    const QString u = slot(head, QStringLiteral("@u"), ubillNo);
    // arg fills %1 with the direction, %2 with the side's partner column and %3 with "@u" or the
    // literal NULL; createTime takes the bill date.
    exec(QStringLiteral("insert into tb_%1_head (id,accountId,billNo,ubillNo,utypeId,%2,remark,ispass,creator,createTime,"
                        "updateLastUser,updateLastTime,userId) values (@id,@a,@no,%3,@t,@p,'备注',@pass,'admin',@d,"
                        "'admin','2024-04-02 08:00:00',1)")
             .arg(s.dir, s.partner, u),
         head);
    for (const Row& r : rows) {
        Params row{{QStringLiteral("@id"), ++g_rowId}, {QStringLiteral("@h"), id}};
        const QString q = slot(row, QStringLiteral("@q"), r.qty);
        const QString pr = slot(row, QStringLiteral("@pr"), r.price);
        // Only the price column named by the side is filled, and qty and price may each be NULL
        // through slot.
        exec(QStringLiteral("insert into tb_%1_detail (id,headId,rowNo,qty,%2) values (@id,@h,1,%3,%4)").arg(s.dir, s.price, q, pr),
             row);
    }
}

// Five bills of one direction; bill numbers out of id order. Types 31 调拨 and 32 调拨退回 are
// added for both directions; 99 and account 9 do not exist.
void fixture(const Side& s)
{
    // Gives types 31 and 32 names the reports can show; bill 5 uses 99, which has no row here, and
    // account 9, and the rebuild test expects both of its name cells to be blank.
    exec(QStringLiteral("insert into tb_dictionary (id,utype,uname,parentId,orderBy,isstart) values "
                        "(31,'importType','调拨',0,3,1),(32,'importType','调拨退回',0,4,1)"));
    // The trailing comments are each bill's amount, the sum of qty times price: 2.0×1.5 = 3.0,
    // 1.0×2.456 = 2.456 shown as 2.46, 3×0 + 2×0 = 0, and 5×2.5 = 12.5; bill 3 has no rows.
    addBill(s, 1, s.dir + QStringLiteral("-0004"), QVariant(), 3, 31, QStringLiteral("华东供应'商"), 0, QStringLiteral("2024-03-01"),
            {{2.0, 1.5}});                                                               // 3.0
    addBill(s, 2, s.dir + QStringLiteral("-0002"), QStringLiteral("U-77"), 3, 32, QStringLiteral("北方公司"), 1,
            QStringLiteral("2024-03-15"), {{1.0, 2.456}});                                  // 2.46
    // Bill 3 has an empty-string own number where bill 1 has NULL. Ids 1 to 5 carry bill numbers
    // 0004, 0002, 0005, 0001 and 0003, so billNo order differs from id order.
    addBill(s, 3, s.dir + QStringLiteral("-0005"), QStringLiteral(""), 4, 31, QStringLiteral("南方公司"), 0,
            QStringLiteral("2024-03-31"), {});                                              // no rows
    addBill(s, 4, s.dir + QStringLiteral("-0001"), QStringLiteral("X1"), 3, 32, QStringLiteral("北方商行"), 1,
            QStringLiteral("2024-02-29"), {{3.0, 0.0}, {2.0, 0.0}});                        // 0
    addBill(s, 5, s.dir + QStringLiteral("-0003"), QStringLiteral("X2"), 9, 99, QStringLiteral("西部公司"), 1,
            QStringLiteral("2024-04-01"), {{5.0, 2.5}});                                    // 12.5
}

// Turns one named field of each row into text, in recordset order; the field index is looked up
// again for each row.
QStringList column(const RecordsetPtr& rs, const QString& name)
{
    QStringList out;
    for (int r = 0; r < rs->RecordCount(); ++r)
        out << VbFormat::ValueText(rs->Value(r, rs->FieldIndex(name)));
    return out;
}

// Each cell becomes its value text, a colon and its QVariant type name, or <null>, so two
// recordsets compare equal only when values, types and nulls all match.
QStringList allCells(const RecordsetPtr& rs)
{
    QStringList out;
    for (int r = 0; r < rs->RecordCount(); ++r) {
        QStringList row;
        for (int c = 0; c < rs->FieldCount(); ++c) {
            const QVariant v = rs->Value(r, c);
            row << (v.isNull() ? QStringLiteral("<null>") : VbFormat::ValueText(v) + QLatin1Char(':') + v.typeName());
        }
        out << row.join(QLatin1Char('|'));
    }
    return out;
}

// The ids of a search's rows, in the list's order.
QStringList listedIds(const m_rptRecordSet& r)
{
    // A missing recordset or a zero count gives an empty list, which is what the "no state" case
    // expects.
    if (!r.recordSet || r.recordCount == 0)
        return {};
    // A page of 1000 rows is larger than any fixture here (at most 119 bills), so page 1 holds
    // every row and the ids follow the whole list's order.
    r.recordSet->SetPageSize(1000);
    r.recordSet->SetAbsolutePage(1);
    return column(r.recordSet->PageRows(), QStringLiteral("id"));
}

// Page info that sets only the order field and direction; every other member keeps its default.
m_PageInfor sortBy(const QString& field, bool desc)
{
    m_PageInfor p;
    p.str_orderBy = field;
    p.isDesc = desc;
    return p;
}

// The first and last days of the fixture's month, used as both ends of the inclusive date filter;
// bills 1 and 3 fall exactly on them.
const QDate kMarch1(2024, 3, 1);
const QDate kMarch31(2024, 3, 31);

}  // namespace

// Each test function fills its own fixture after init has made a new ProgramFolder and reset the
// detail ids.
class TstRptHead : public QObject {
    Q_OBJECT

    std::unique_ptr<ProgramFolder> folder;

private slots:
    // QtTest calls this before each test function, and before each data row of one, so every case
    // starts from a new folder.
    void init()
    {
        folder = std::make_unique<ProgramFolder>();
        g_rowId = 0;
        ActAsDepartment(1);
    }
    // Drops the folder after each case, before the next init makes another one.
    void cleanup() { folder.reset(); }

    // Runs the test once per direction; sameAsSubSelects uses the same rows.
    void rebuild_data()
    {
        QTest::addColumn<QString>("dir");
        QTest::newRow("stock-in") << QStringLiteral("rk");
        QTest::newRow("stock-out") << QStringLiteral("ck");
    }
    void rebuild()
    {
        QFETCH(QString, dir);
        const Side s = sideOf(dir);
        fixture(s);
        const auto dal = dalOf(dir);
        // Empty head and list conditions with default page info list all five bills, and a
        // successful read leaves the message empty.
        const m_rptRecordSet r = dal->GetListForCondition({}, {}, m_PageInfor(), QString(), QString());
        QCOMPARE(r.str_MsgBox, QString());
        QCOMPARE(r.recordCount, 5);
        const m_PageInfor byId = sortBy(QStringLiteral("id"), false);
        // Reads the rows back unfiltered and sorted by id, so they line up with fixture ids 1 to
        // 5.
        const RecordsetPtr rows = dal->GetDataTable(ConditionSql(), &byId, false);
        const QStringList fields = {"accountName", "utype", "passName", "createTime", s.partner,
                                    "totalItemRow", "rowsCount", "totalQty", "totalAmount"};
        // Bill 3 has no detail rows, so it shows 1单0项, a row count of 0 and blank totals. Bill 5's
        // unknown account and type give blank names, and 2.456 appears rounded to 2.46.
        const QStringList expected = {
            "现金账|调拨|未审核|2024-03-01|华东供应'商|1单1项|1|2|3.0",
            "现金账|调拨退回|已审核|2024-03-15|北方公司|1单1项|1|1|2.46",
            "月结账|调拨|未审核|2024-03-31|南方公司|1单0项|0||",
            "现金账|调拨退回|已审核|2024-02-29|北方商行|1单2项|2|5|0",
            "||已审核|2024-04-01|西部公司|1单1项|1|5|12.5",
        };
        QStringList got;
        for (int row = 0; row < rows->RecordCount(); ++row) {
            QStringList cells;
            for (const QString& f : fields)
                cells << VbFormat::ValueText(rows->Value(row, rows->FieldIndex(f)));
            got << cells.join(QLatin1Char('|'));
        }
        QCOMPARE(got, expected);
        // the empty totals are empty (no value), not zero; the zero amount is the number's text
        QVERIFY(rows->Value(2, rows->FieldIndex(QStringLiteral("totalAmount"))).isNull());
        QVERIFY(rows->Value(2, rows->FieldIndex(QStringLiteral("totalQty"))).isNull());
    }

    // Each row gives the ids that one setting of the screen's boxes should return. An empty string
    // leaves a box unused, and pass and noPass both true admit both states.
    void filters_data()
    {
        QTest::addColumn<QString>("dir");
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<QString>("tag");
        QTest::addColumn<bool>("pass");
        QTest::addColumn<bool>("noPass");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("partner");
        QTest::addColumn<QString>("keyword");
        QTest::addColumn<QStringList>("ids");
        const QString none;
        for (const QString& dir : {QStringLiteral("rk"), QStringLiteral("ck")}) {
            // Prefixes each row name with the direction, as in "ck approved". "type part" and
            // "type injection" expect no bills, so the type box must match whole names only.
            // "keyword over a missing own number" expects bill 1, whose own number is NULL, to
            // match text that runs from its bill number into its partner name. "all boxes" leaves
            // only bill 2.
            const auto row = [&](const char* name) { return &QTest::newRow(qPrintable(dir + QLatin1Char(' ') + QLatin1String(name))); };
            *row("everything") << dir << QDate() << QDate() << none << true << true << none << none << none
                               << QStringList{"1", "2", "3", "4", "5"};
            *row("dates inclusive") << dir << kMarch1 << kMarch31 << none << true << true << none << none << none
                                    << QStringList{"1", "2", "3"};
            *row("approved") << dir << QDate() << QDate() << none << true << false << none << none << none
                             << QStringList{"2", "4", "5"};
            *row("unapproved") << dir << QDate() << QDate() << none << false << true << none << none << none
                               << QStringList{"1", "3"};
            *row("no state") << dir << QDate() << QDate() << none << false << false << none << none << none << QStringList{};
            *row("account 3") << dir << QDate() << QDate() << "3," << true << true << none << none << none
                              << QStringList{"1", "2", "4"};
            *row("accounts 4 and 9") << dir << QDate() << QDate() << "4,9," << true << true << none << none << none
                                     << QStringList{"3", "5"};
            *row("type exact") << dir << QDate() << QDate() << none << true << true << "调拨" << none << none
                               << QStringList{"1", "3"};
            *row("type part") << dir << QDate() << QDate() << none << true << true << "调" << none << none << QStringList{};
            *row("type injection") << dir << QDate() << QDate() << none << true << true << "N:1) or (1=1" << none << none
                                   << QStringList{};
            *row("partner part") << dir << QDate() << QDate() << none << true << true << none << "北方" << none
                                 << QStringList{"2", "4"};
            *row("keyword over a missing own number") << dir << QDate() << QDate() << none << true << true << none
                                                      << none << "0004华东" << QStringList{"1"};
            *row("keyword own number") << dir << QDate() << QDate() << none << true << true << none << none << "U-7"
                                       << QStringList{"2"};
            *row("keyword partner") << dir << QDate() << QDate() << none << true << true << none << none << "公司"
                                    << QStringList{"2", "3", "5"};
            *row("keyword quote") << dir << QDate() << QDate() << none << true << true << none << none << "'"
                                  << QStringList{"1"};
            *row("keyword percent") << dir << QDate() << QDate() << none << true << true << none << none << "%"
                                    << QStringList{"1", "2", "3", "4", "5"};
            *row("all boxes") << dir << kMarch1 << kMarch31 << "3," << true << true << "调拨退回" << "北方" << "U-77"
                              << QStringList{"2"};
        }
    }
    void filters()
    {
        QFETCH(QString, dir);
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(QString, tag);
        QFETCH(bool, pass);
        QFETCH(bool, noPass);
        QFETCH(QString, type);
        QFETCH(QString, partner);
        QFETCH(QString, keyword);
        QFETCH(QStringList, ids);
        fixture(sideOf(dir));
        const auto dal = dalOf(dir);
        // ListConditions is static on each class, so the direction picks the class by name rather
        // than through dal.
        const ConditionList list = dir == QLatin1String("rk") ? dal_rpt_rkHead::ListConditions(type, partner, keyword)
                                                              : dal_rpt_ckHead::ListConditions(type, partner, keyword);
        // The head conditions take the dates, account tag and states, and the list carries type,
        // partner and keyword; sorting by id lets listedIds compare in order.
        const m_rptRecordSet r = dal->GetListForCondition(dal_rpt_billHead::HeadConditions(from, to, tag, pass, noPass),
                                                          list, sortBy("id", false), QString(), QString());
        QCOMPARE(r.str_MsgBox, QString());
        QCOMPARE(listedIds(r), ids);
        QCOMPARE(r.recordCount, int(ids.size()));
        // the condition text is the list's conditions alone, and the export reads the same rows
        QCOMPARE(r.str_condition, sqlHelper::GetConditionSql(list).text);
        const m_PageInfor byId = sortBy(QStringLiteral("id"), false);
        QCOMPARE(column(dal->GetDataTable(r.condition, &byId, false), QStringLiteral("id")), ids);
    }

    void order_data()
    {
        QTest::addColumn<QString>("dir");
        QTest::addColumn<QString>("field");
        QTest::addColumn<bool>("desc");
        QTest::addColumn<QStringList>("ids");
        for (const QString& dir : {QStringLiteral("rk"), QStringLiteral("ck")}) {
            // unapproved first, then approved, each newest bill date first
            QTest::newRow(qPrintable(dir + " first order")) << dir << dal_rpt_billHead::kDefaultSort << true
                                                            << QStringList{"3", "1", "5", "2", "4"};
            // Ids 4, 2, 5, 1 and 3 carry bill numbers 0001 to 0005.
            QTest::newRow(qPrintable(dir + " bill number ascending")) << dir << "billNo" << false
                                                                      << QStringList{"4", "2", "5", "1", "3"};
            // by value: the empty amount and 0 first (ties by their order in), then 2.46, 3.0, 12.5
            QTest::newRow(qPrintable(dir + " amount ascending")) << dir << "totalAmount" << false
                                                                 << QStringList{"3", "4", "2", "1", "5"};
            // Approved bills 5, 4 and 2 come before unapproved 3 and 1, with ties in each state
            // expected in descending id order.
            QTest::newRow(qPrintable(dir + " state descending")) << dir << "passName" << true
                                                                 << QStringList{"5", "4", "2", "3", "1"};
        }
    }
    // The same sort goes to the list and to the export read, so both orders are checked against
    // one expectation.
    void order()
    {
        QFETCH(QString, dir);
        QFETCH(QString, field);
        QFETCH(bool, desc);
        QFETCH(QStringList, ids);
        fixture(sideOf(dir));
        const auto dal = dalOf(dir);
        const m_rptRecordSet r = dal->GetListForCondition({}, {}, sortBy(field, desc), QString(), QString());
        QCOMPARE(listedIds(r), ids);
        const m_PageInfor sort = sortBy(field, desc);
        QCOMPARE(column(dal->GetDataTable(r.condition, &sort, false), QStringLiteral("id")), ids);
    }

    // A sort field outside the table's list never reaches the SQL: the read fails with a message.
    void unknownSortField()
    {
        fixture(sideOf(QStringLiteral("rk")));
        dal_rpt_rkHead dal;
        // The field text carries a second statement after a semicolon.
        const m_PageInfor sort = sortBy(QStringLiteral("id; drop table tb_rk_head"), false);
        QVERIFY_THROWS_EXCEPTION(DbError, dal.GetListForCondition({}, {}, sort, QString(), QString()));
        // Counting afterwards shows tb_rk_head still holds the fixture's five heads after the
        // throw.
        QCOMPARE(sqlHelper::ExecuteSql(QStringLiteral("select count(*) from tb_rk_head"))->Fields(0).toInt(), 5);
    }

    // The two directions differ only in the partner column's name and the bill number's prefix.
    // Under the default sort, descending, bill 3 is first, and its empty own number and missing
    // totals show as blanks.
    void exportColumns_data()
    {
        QTest::addColumn<QString>("dir");
        QTest::addColumn<QString>("exported");
        QTest::addColumn<QString>("firstRow");
        QTest::newRow("stock-in") << "rk"
                                  << "accountName,passName,billNo,ubillNo,utype,supplierName,totalItemRow,totalAmount,"
                                     "remark,creator,createTime"
                                  << "月结账|未审核|rk-0005||调拨|南方公司|1单0项||备注|admin|2024-03-31";
        QTest::newRow("stock-out") << "ck"
                                   << "accountName,passName,billNo,ubillNo,utype,customerName,totalItemRow,totalAmount,"
                                      "remark,creator,createTime"
                                   << "月结账|未审核|ck-0005||调拨|南方公司|1单0项||备注|admin|2024-03-31";
    }
    void exportColumns()
    {
        QFETCH(QString, dir);
        QFETCH(QString, exported);
        QFETCH(QString, firstRow);
        fixture(sideOf(dir));
        const auto dal = dalOf(dir);
        const m_PageInfor sort = sortBy(dal_rpt_billHead::kDefaultSort, true);
        const m_rptRecordSet r = dal->GetListForCondition({}, {}, sort, QString(), QString());
        // Passing true returns the 11 export columns checked here, and false at the end returns
        // all 21 fields.
        const RecordsetPtr rows = dal->GetDataTable(r.condition, &sort, true);
        QStringList names, first;
        for (int c = 0; c < rows->FieldCount(); ++c) {
            names << rows->FieldName(c);
            first << VbFormat::ValueText(rows->Value(0, c));
        }
        QCOMPARE(names.join(QLatin1Char(',')), exported);
        QCOMPARE(first.join(QLatin1Char('|')), firstRow);
        QCOMPARE(rows->RecordCount(), 5);
        const RecordsetPtr all = dal->GetDataTable(r.condition, &sort, false);
        QCOMPARE(all->FieldCount(), 21);
    }

    // The one grouped pass gives, cell by cell, what the plain per-bill sub-selects give, on bills of
    // every shape: no rows, missing quantities and prices, negative and fractional amounts.
    void sameAsSubSelects_data() { rebuild_data(); }
    void sameAsSubSelects()
    {
        QFETCH(QString, dir);
        const Side s = sideOf(dir);
        fixture(s);
        // The fixed seed 37 makes the 114 extra bills the same on every run, so any mismatch can
        // be reproduced.
        QRandomGenerator rnd(37);
        // Gives a null one time in ten (bounded(10) returns 0 to 9), so missing quantities and
        // prices appear.
        const auto maybe = [&rnd](double v) { return rnd.bounded(10) == 0 ? QVariant() : QVariant(v); };
        for (int id = 6; id < 120; ++id) {
            QList<Row> rows;
            // Each bill gets 0 to 4 rows. Quantities are hundredths from -3.00 to 16.99 (0 to
            // 1999, minus 300, over 100), and prices are thousandths from 0 to 99.999.
            for (int n = int(rnd.bounded(5)); n > 0; --n)
                rows << Row{maybe(double(int(rnd.bounded(2000)) - 300) / 100.0), maybe(double(rnd.bounded(100000)) / 1000.0)};
            // Pads the id to four digits, so 7 gives "rk-0007". The own number is NULL about one
            // time in three; accounts are 3 to 5, types 30 to 32, partners 伙伴0 to 伙伴8, and dates
            // fall on days 01 to 28.
            addBill(s, id, QStringLiteral("%1-%2").arg(dir).arg(id, 4, 10, QLatin1Char('0')),
                    rnd.bounded(3) == 0 ? QVariant() : QVariant(QStringLiteral("U%1").arg(id)), 3 + int(rnd.bounded(3)),
                    30 + int(rnd.bounded(3)), QStringLiteral("伙伴%1").arg(rnd.bounded(9)), int(rnd.bounded(2)),
                    QStringLiteral("2024-03-%1").arg(1 + rnd.bounded(28), 2, 10, QLatin1Char('0')), rows);
        }
        const auto dal = dalOf(dir);
        // Prepares the rows with open head conditions (any date, every account, both states) where
        // the other tests call GetListForCondition; isResult must report success.
        QVERIFY(dal->insert_temp(dal_rpt_billHead::HeadConditions(QDate(), QDate(), QString(), true, true)).isResult);
        const m_PageInfor byId = sortBy(QStringLiteral("id"), false);
        const RecordsetPtr fast = dal->GetDataTable(ConditionSql(), &byId, false);
        // 119 is the five fixture bills plus ids 6 to 119.
        QCOMPARE(fast->RecordCount(), 119);
        ReportConnection mine;
        // HeadLiteral::Rows, on its own ReportConnection, gives the per-bill sub-select rows, and
        // allCells compares text, type and null cell by cell.
        QCOMPARE(allCells(fast), allCells(HeadLiteral::Rows(mine, dal->Direction())));
    }
};

// QTEST_GUILESS_MAIN runs every private slot above under a core application, without a GUI.
QTEST_GUILESS_MAIN(TstRptHead)
#include "tst_rpt_head.moc"
