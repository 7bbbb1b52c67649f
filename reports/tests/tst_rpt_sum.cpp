// The stock-in and stock-out summaries on a copy of the shipped database, both directions on one
// fixture: their totals, the sum conditions inside the totals, the goods conditions on the list,
// the one-pass rebuild against the correlated form cell by cell, and the print rows.
#include "MsgBox.h"
#include "ReportConnection.h"
#include "ReportFixture.h"
#include "ReportPrint.h"
#include "SumLiteral.h"
#include "TestSupport.h"
#include "dal_rpt_sum.h"
#include "m_SysVar.h"
#include "sqlHelper.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTest>

using namespace TestSupport;
using namespace ReportFixture;

namespace {

const QString kAccounts = QStringLiteral("3,0");  // 现金账 only; 4 is 月结账
const QString kPartner = QStringLiteral("华联's 超市|一");

QString dirOf(const SumDirection& d) { return QLatin1String(d.bills.kind); }

// The fixture, the same rows for each direction. Goods 1: one counted bill of 2 units of 12 pieces,
// weight 1.5 a unit, default unit of 6, bill type 7, the partner kPartner, 2024-05-10; besides it
// bills that one sum condition each leaves out (type 8, 2024-04-30, 2024-06-01, another partner),
// each of 6 pieces, 1 default unit, weight 0.5; and an unapproved bill and one of account 4 that
// never count. Goods 2 has no default unit, 3 two; 4 only an unapproved bill; 5 pieces of 0 with a
// weight.
void fixture()
{
    addType(20, QStringLiteral("饮料"));
    addType(21, QStringLiteral("茶"));
    addGoods(1, QStringLiteral("AB12"), QStringLiteral("可乐"), 20);
    addUnit(1, false, 12, QStringLiteral("箱"));
    addUnit(1, true, 6);
    addGoods(2, QStringLiteral("C2"), QStringLiteral("雪碧"), 20);
    addUnit(2, false, 1);
    addGoods(3, QStringLiteral("C3"), QStringLiteral("奶茶"), 21, QVariant());
    addUnit(3, true, 1, QStringLiteral("瓶"));
    addUnit(3, true, 2, QStringLiteral("对"));
    addGoods(4, QStringLiteral("C4"), QStringLiteral("红茶"), 21);
    addUnit(4, true, 1);
    addGoods(5, QStringLiteral("C5"), QStringLiteral("绿茶"), 21);
    addUnit(5, true, 1);
    const BillHead counted{7, kPartner, QStringLiteral("2024-05-10")};
    for (const QString& dir : {QStringLiteral("rk"), QStringLiteral("ck")}) {
        addBill(dir, 3, 1, {{1, 2, 12, 1.5}, {3, 4, 1, 0}, {5, 1, 0, 2}}, counted);
        const QList<Line> one{{1, 1, 6, 0.5}};
        addBill(dir, 3, 1, one, {8, kPartner, QStringLiteral("2024-05-10")});
        addBill(dir, 3, 1, one, {7, kPartner, QStringLiteral("2024-04-30")});
        addBill(dir, 3, 1, one, {7, kPartner, QStringLiteral("2024-06-01")});
        addBill(dir, 3, 1, one, {7, QStringLiteral("别家"), QStringLiteral("2024-05-10")});
        addBill(dir, 3, 0, {{1, 100, 1, 1}, {4, 5, 1, 1}}, counted);
        addBill(dir, 4, 1, {{1, 200, 1, 1}}, counted);
    }
}

const QDate kMay1(2024, 5, 1);
const QDate kMay31(2024, 5, 31);

QStringList totalsOf(const SumDirection& d, const Recordset& rs)
{
    QStringList out;
    for (const QString& c : {d.qty, d.defaultQty, d.weight})
        out << columnTexts(rs, c);
    return out;
}

// Every row of the private table, all columns, as texts, in a fixed order.
QStringList allRows(dal_rpt_sum& dal)
{
    m_PageInfor sort;
    sort.str_orderBy = QStringLiteral("id");
    QStringList rows = allCells(*dal.GetDataTable(QString(), {}, ConditionSql(), &sort, false));
    rows.sort();
    return rows;
}

// The correlated form, after the zero test: the reference of the one-pass rebuild.
QStringList correlatedRows(const SumDirection& d, const QString& accounts, const ConditionList& sums)
{
    ReportConnection mine;
    QStringList rows = allCells(*SumLiteral::Rows(mine, d, accounts, sqlHelper::GetConditionSql(sums, QStringLiteral("@sum"))));
    rows.sort();
    return rows;
}

}  // namespace

class TstRptSum : public QObject {
    Q_OBJECT

    std::unique_ptr<ProgramFolder> folder;

    static void addDirections()
    {
        QTest::addColumn<bool>("stockIn");
        QTest::newRow("入库汇总") << true;
        QTest::newRow("出库汇总") << false;
    }
    static const SumDirection& direction(bool stockIn) { return stockIn ? dal_rpt_sum::StockIn() : dal_rpt_sum::StockOut(); }

private slots:
    void init()
    {
        folder = std::make_unique<ProgramFolder>();
        g_billId = g_rowId = 0;
        ActAsDepartment(1);
    }
    void cleanup()
    {
        ReportPrint::SetLauncher(nullptr);
        folder.reset();
    }

    // The sum conditions shrink the totals of goods 1, one filter at a time; a quote and a "|" in
    // the partner text match literally.
    void sumConditions_data()
    {
        QTest::addColumn<bool>("stockIn");
        QTest::addColumn<QString>("partner");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<QStringList>("totals");  // pieces, default units, weight
        const QStringList counted{"24.0", "4.0", "3.0"};
        for (const bool in : {true, false}) {
            const char* d = in ? "in " : "out ";
            auto row = [&](const char* name) { return &(QTest::newRow((QByteArray(d) + name).constData()) << in); };
            *row("every filter") << "华联" << "7" << kMay1 << kMay31 << counted;
            *row("empty list: every approved row") << "" << "" << QDate() << QDate() << QStringList{"48.0", "8.0", "5.0"};
            *row("partner part") << "联" << "" << QDate() << QDate() << QStringList{"42.0", "7.0", "4.5"};
            *row("partner with a quote") << "'s 超" << "" << QDate() << QDate() << QStringList{"42.0", "7.0", "4.5"};
            *row("partner with a bar") << "市|一" << "" << QDate() << QDate() << QStringList{"42.0", "7.0", "4.5"};
            *row("partner hostile") << "') or (1=1" << "" << QDate() << QDate() << QStringList{"0", "0", "0"};
            *row("type") << "" << "7" << QDate() << QDate() << QStringList{"42.0", "7.0", "4.5"};
            *row("dates") << "" << "" << kMay1 << kMay31 << QStringList{"36.0", "6.0", "4.0"};
            *row("dates, both ends included") << "" << "" << QDate(2024, 4, 30) << QDate(2024, 6, 1)
                                              << QStringList{"48.0", "8.0", "5.0"};
            *row("nothing counted") << "没有" << "" << QDate() << QDate() << QStringList{"0", "0", "0"};
        }
    }
    void sumConditions()
    {
        QFETCH(bool, stockIn);
        QFETCH(QString, partner);
        QFETCH(QString, type);
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(QStringList, totals);
        fixture();
        const SumDirection& d = direction(stockIn);
        dal_rpt_sum dal(d);
        const ConditionList sums = dal_rpt_sum::SumConditions(d, partner, type, from, to);
        const m_rptRecordSet r = dal.GetListForCondition({}, sums, kAccounts, m_PageInfor(), QString(), QString());
        QVERIFY2(r.str_MsgBox.isEmpty(), qPrintable(r.str_MsgBox));
        QCOMPARE(totalsOf(d, *dal.GetDataTable(kAccounts, sums, idIs(1), nullptr, false)), totals);
        // the items stay: 1, 3 twice, 4 and 5
        QCOMPARE(r.recordCount, 5);
        QCOMPARE(r.str_condition, QString());
        // the one-pass rebuild equals the correlated form in every cell
        QCOMPARE(allRows(dal), correlatedRows(d, kAccounts, sums));
    }

    // The rows: one per default unit (none without, two with two), the goods columns, and the items
    // the conditions leave without counted rows reading 0.
    void unitRows_data() { addDirections(); }
    void unitRows()
    {
        QFETCH(bool, stockIn);
        fixture();
        const SumDirection& d = direction(stockIn);
        dal_rpt_sum dal(d);
        const ConditionList sums = dal_rpt_sum::SumConditions(d, QStringLiteral("华联"), QStringLiteral("7"), kMay1, kMay31);
        const m_rptRecordSet r = dal.GetListForCondition({}, sums, kAccounts, m_PageInfor(), QString(), QString());
        QVERIFY2(r.str_MsgBox.isEmpty(), qPrintable(r.str_MsgBox));
        QCOMPARE(dal.GetDataTable(kAccounts, sums, idIs(2), nullptr, false)->RecordCount(), 0);
        const RecordsetPtr three = dal.GetDataTable(kAccounts, sums, idIs(3), nullptr, false);
        QCOMPARE(columnTexts(*three, QStringLiteral("unit")), (QStringList{"瓶", "对"}));
        QCOMPARE(totalsOf(d, *three), (QStringList{"4.0", "4.0", "4.0", "2.0", "0", "0"}));
        QCOMPARE(totalsOf(d, *dal.GetDataTable(kAccounts, sums, idIs(4), nullptr, false)), (QStringList{"0", "0", "0"}));
        QCOMPARE(totalsOf(d, *dal.GetDataTable(kAccounts, sums, idIs(5), nullptr, false)), (QStringList{"0", "0", "2.0"}));
        QCOMPARE(allCells(*dal.GetDataTable(kAccounts, sums, idIs(1), nullptr, false)),
                 QStringList{"1|20|饮料|AB12|可乐|500ml|py|100|1|启用|1|包|24.0|4.0|3.0"});
        // the export's 11 columns, in the order of its captions
        QCOMPARE(allCells(*dal.GetDataTable(kAccounts, sums, idIs(1), nullptr, true)),
                 QStringList{"启用|饮料|AB12|可乐|500ml|100|1|包|24.0|3.0|4.0"});
        // another account list counts its own bills only
        dal.GetListForCondition({}, {}, QStringLiteral("4,0"), m_PageInfor(), QString(), QString());
        QCOMPARE(totalsOf(d, *dal.GetDataTable(kAccounts, sums, idIs(1), nullptr, false)),
                 (QStringList{"200.0", "33.333", "200.0"}));
        // the shipped table stays as it ships
        QCOMPARE(sqlHelper::GetCount(QStringLiteral("*"), QStringLiteral("main.") + d.table.table), 0.0);
    }

    // The goods conditions narrow the list, never the totals: with the zero box ticked the sum
    // conditions never change the listed items; cleared, items whose pieces total is 0 go, also with
    // a weight.
    void goodsConditions_data()
    {
        QTest::addColumn<bool>("stockIn");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("keyword");
        QTest::addColumn<bool>("includeZero");
        QTest::addColumn<QString>("partner");
        QTest::addColumn<QStringList>("codes");  // by goods code, descending
        for (const bool in : {true, false}) {
            const char* d = in ? "in " : "out ";
            auto row = [&](const char* name) { return &(QTest::newRow((QByteArray(d) + name).constData()) << in); };
            *row("all") << "" << "" << true << "" << QStringList{"C5", "C4", "C3", "C3", "AB12"};
            *row("all, partner counts nothing") << "" << "" << true << "没有" << QStringList{"C5", "C4", "C3", "C3", "AB12"};
            *row("zero box cleared") << "" << "" << false << "" << QStringList{"C3", "C3", "AB12"};
            *row("cleared, partner counts nothing") << "" << "" << false << "没有" << QStringList{};
            *row("cleared, the other partner") << "" << "" << false << "别家" << QStringList{"AB12"};
            *row("type exact") << "饮料" << "" << true << "" << QStringList{"AB12"};
            *row("type part") << "饮" << "" << true << "" << QStringList{};
            *row("type beginning N:") << "N:1) or (1=1" << "" << true << "" << QStringList{};
            *row("keyword over code and name") << "" << "2可" << true << "" << QStringList{"AB12"};
            *row("keyword over description and type, no pinyin") << "" << "500ml茶" << true << ""
                                                                 << QStringList{"C5", "C4", "C3", "C3"};
            *row("keyword with a quote") << "" << "'" << true << "" << QStringList{};
        }
    }
    void goodsConditions()
    {
        QFETCH(bool, stockIn);
        QFETCH(QString, type);
        QFETCH(QString, keyword);
        QFETCH(bool, includeZero);
        QFETCH(QString, partner);
        QFETCH(QStringList, codes);
        fixture();
        const SumDirection& d = direction(stockIn);
        dal_rpt_sum dal(d);
        m_PageInfor sort;
        sort.str_orderBy = QStringLiteral("goodsCode");
        sort.isDesc = true;
        const ConditionList goods = dal_rpt_sum::GoodsConditions(d, type, keyword, includeZero);
        const ConditionList sums = dal_rpt_sum::SumConditions(d, partner, QString(), QDate(), QDate());
        const m_rptRecordSet r = dal.GetListForCondition(goods, sums, kAccounts, sort, QString(), QString());
        QVERIFY2(r.str_MsgBox.isEmpty(), qPrintable(r.str_MsgBox));
        QCOMPARE(r.recordCount, codes.size());
        QCOMPARE(r.str_condition, sqlHelper::GetConditionSql(goods).text);
        QCOMPARE(columnTexts(*dal.GetDataTable(kAccounts, sums, r.condition, &sort, false), QStringLiteral("goodsCode")),
                 codes);
        QCOMPARE(dal.GetDataTable(kAccounts, sums, ConditionSql(), nullptr, false)->RecordCount(), 5);
    }

    // The one-pass rebuild against the correlated form, cell by cell, on random bills of both
    // directions and under several sets of sum conditions.
    void sameAsCorrelated_data() { addDirections(); }
    void sameAsCorrelated()
    {
        QFETCH(bool, stockIn);
        const SumDirection& d = direction(stockIn);
        QRandomGenerator rnd(39);
        const QStringList partners{QStringLiteral("华联"), QStringLiteral("O'Neil|1"), QString()};
        const double packs[] = {0, 1, 3, 6, 7, 12};
        for (int g = 1; g <= 30; ++g) {
            addGoods(g, QStringLiteral("G%1").arg(g), QStringLiteral("货%1").arg(g), 20);
            for (int u = 0, n = int(rnd.bounded(4)); u < n; ++u)  // 0 to 3 units, each maybe a default
                addUnit(g, rnd.bounded(3) != 0, packs[rnd.bounded(6)]);
        }
        addUnit(99, true, 5);  // a unit row whose goods head is gone
        for (int b = 0; b < 120; ++b) {
            QList<Line> lines;
            for (int r = 0, n = 1 + int(rnd.bounded(5)); r < n; ++r)
                lines << Line{1 + int(rnd.bounded(31)) + (rnd.bounded(20) == 0 ? 68 : 0), double(rnd.bounded(2000)) / 100.0,
                              packs[rnd.bounded(6)], double(rnd.bounded(300)) / 100.0};
            addBill(dirOf(d), 3 + int(rnd.bounded(2)), int(rnd.bounded(4) != 0), lines,
                    {7 + int(rnd.bounded(2)), partners[rnd.bounded(3)],
                     QDate(2024, 4, 25).addDays(rnd.bounded(45)).toString(Qt::ISODate)});
        }
        addBill(dirOf(d), 3, 1, {{99, 2, 1, 1}}, {7, QStringLiteral("华联"), QStringLiteral("2024-05-10")});
        dal_rpt_sum dal(d);
        const QList<ConditionList> sets{
            {},
            dal_rpt_sum::SumConditions(d, QStringLiteral("'N"), QStringLiteral("8"), kMay1, kMay31),
            dal_rpt_sum::SumConditions(d, QStringLiteral("联"), QString(), QDate(), kMay31),
            dal_rpt_sum::SumConditions(d, QString(), QStringLiteral("7"), kMay1, QDate()),
        };
        for (const QString& accounts : {QStringLiteral("3,0"), QStringLiteral("3,4,0")}) {
            for (const ConditionList& sums : sets) {
                const m_rptRecordSet r = dal.GetListForCondition({}, sums, accounts, m_PageInfor(), QString(), QString());
                QVERIFY2(r.str_MsgBox.isEmpty(), qPrintable(r.str_MsgBox));
                const QStringList fast = allRows(dal);
                QVERIFY(fast.size() > 20);
                QCOMPARE(fast, correlatedRows(d, accounts, sums));
            }
        }
    }

    // The summaries' print: one DataRow per listed row, all of them, in the list's order, with the
    // shipped template's columns; the print program started with the summary's command.
    void print_data() { addDirections(); }
    void print()
    {
        QFETCH(bool, stockIn);
        fixture();
        const SumDirection& d = direction(stockIn);
        const QString templateName = stockIn ? QStringLiteral("qv_rpt_rkSum") : QStringLiteral("qv_rpt_ckSum");
        const QString tplFolder = folder->path() + QStringLiteral("qvPrint/templeteXml/");
        QVERIFY(QDir().mkpath(tplFolder));
        QVERIFY(QFile::copy(SourceDir() + QStringLiteral("print/templeteXml/") + templateName + QStringLiteral(".xml"),
                            tplFolder + templateName + QStringLiteral(".xml")));
        dal_rpt_sum dal(d);
        m_PageInfor sort;
        sort.str_orderBy = QStringLiteral("goodsCode");
        sort.isDesc = true;
        const ConditionList sums = dal_rpt_sum::SumConditions(d, QString(), QString(), kMay1, kMay31);
        const m_rptRecordSet r = dal.GetListForCondition(dal_rpt_sum::GoodsConditions(d, QString(), QString(), false), sums,
                                                         kAccounts, sort, QString(), QString());
        const DataRecordNode node = dal.GetDetailRowNode(kAccounts, sums, r.condition, &sort, templateName);
        QVERIFY(!node.IsNothing());
        QStringList rows;
        const QDomDocument record = DomOf(node.Element());
        for (QDomElement row = record.documentElement().firstChildElement(); !row.isNull(); row = row.nextSiblingElement()) {
            QStringList cells;
            for (QDomElement c = row.firstChildElement(); !c.isNull(); c = c.nextSiblingElement())
                cells << c.text();
            rows << cells.join(QLatin1Char('|'));
        }
        QCOMPARE(rows, (QStringList{"启用|茶|C3|奶茶|500ml|100|1|对|4.0|0|2.0", "启用|茶|C3|奶茶|500ml|100|1|瓶|4.0|0|4.0",
                                    "启用|饮料|AB12|可乐|500ml|100|1|包|36.0|4.0|6.0"}));

        MessageRecorder messages;
        QStringList started;
        ReportPrint::SetLauncher([&started](const QString& command) { started << command; });
        const QString caption = stockIn ? QStringLiteral("入库汇总") : QStringLiteral("出库汇总");
        const ReportPrint::Job job = stockIn ? ReportPrint::ImportSum(caption) : ReportPrint::ExportSum(caption);
        const auto listed = [&] { return dal.GetDetailRowNode(kAccounts, sums, r.condition, &sort, templateName); };
        QVERIFY(ReportPrint::PrintReport(job, listed));
        QCOMPARE(started.size(), 1);
        const QString prefix = QStringLiteral("obrPrint:TypeId=1002&BillCode=") + templateName + QStringLiteral("&FileName=");
        QVERIFY(started.at(0).startsWith(prefix));
        QVERIFY(QFile::exists(folder->path() + QStringLiteral("qvPrint/generateXml/") + started.at(0).mid(prefix.size())));

        // nothing listed: the summary's message, nothing started
        const m_rptRecordSet none = dal.GetListForCondition(dal_rpt_sum::GoodsConditions(d, QString(), QString(), false),
                                                            dal_rpt_sum::SumConditions(d, QStringLiteral("没有"), QString(),
                                                                                       QDate(), QDate()),
                                                            kAccounts, sort, QString(), QString());
        QCOMPARE(none.recordCount, 0);
        QVERIFY(!ReportPrint::PrintReport(job, [&] {
            return dal.GetDetailRowNode(kAccounts, sums, none.condition, &sort, templateName);
        }));
        QCOMPARE(messages.lastText(), stockIn ? QStringLiteral("当前入库汇总信息不存在!") : QStringLiteral("当前出库汇总信息不存在!"));
        QCOMPARE(messages.messages.last().title, caption);
        QCOMPARE(started.size(), 1);
    }

    // A failing rebuild rolls back whole and gives the engine's text; the rows stay as they were.
    void failedRebuild_data() { addDirections(); }
    void failedRebuild()
    {
        QFETCH(bool, stockIn);
        fixture();
        const SumDirection& d = direction(stockIn);
        dal_rpt_sum dal(d);
        QVERIFY(dal.GetListForCondition({}, {}, kAccounts, m_PageInfor(), QString(), QString()).str_MsgBox.isEmpty());
        const QStringList before = allRows(dal);
        const ConditionList bad{m_condition(QLatin1String(d.bills.headTable) + QStringLiteral(".noSuchColumn"),
                                            QStringLiteral("="), SqlValue(1))};
        const m_rptRecordSet r = dal.GetListForCondition({}, bad, kAccounts, m_PageInfor(), QString(), QString());
        QVERIFY2(r.str_MsgBox.contains(QStringLiteral("no such column")), qPrintable(r.str_MsgBox));
        QCOMPARE(r.recordCount, 0);
        QVERIFY(!r.recordSet);
        QCOMPARE(allRows(dal), before);
    }
};

QTEST_GUILESS_MAIN(TstRptSum)
#include "tst_rpt_sum.moc"
