// The stock ledger on a copy of the shipped database: its figures, its filters, its private scratch
// rows (two windows, another program's saves), its failure road and its print rows.
#include "BillStore.h"
#include "ReportFixture.h"
#include "GetvalueFunction.h"
#include "Ini.h"
#include "LedgerLiteral.h"
#include "ProcessFuntion.h"
#include "ReportConnection.h"
#include "ReportPrint.h"
#include "TestSupport.h"
#include "VbFormat.h"
#include "dal_rpt_stock.h"
#include "m_SysVar.h"
#include "sqlHelper.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTest>
#include <cstdio>
#include <sqlite3.h>

using namespace TestSupport;
using namespace ReportFixture;

namespace {

const QString kAccounts = QStringLiteral("3,0");  // 现金账 only; 4 is 月结账

const QStringList kTotals = {QStringLiteral("totalImportQty"),     QStringLiteral("totalImportDefaultQty"),
                             QStringLiteral("totalImportWeight"),  QStringLiteral("totalExportQty"),
                             QStringLiteral("totalExportDefaultQty"), QStringLiteral("totalExportWeight"),
                             QStringLiteral("totalBlanceQty"),     QStringLiteral("totalBlanceDefaultQty"),
                             QStringLiteral("totalBlanceWeight")};

// The small fixture of the figures' cases.
void smallFixture()
{
    addType(20, QStringLiteral("饮料"));
    addType(21, QStringLiteral("饮料类"));
    // 1: 2 boxes of 12, weight 1.5 a box, default unit of 6
    addGoods(1, QStringLiteral("AB12"), QStringLiteral("可乐"), 20);
    addUnit(1, false, 12, QStringLiteral("箱"));
    addUnit(1, true, 6);
    addBill(QStringLiteral("rk"), 3, 1, {{1, 2, 12, 1.5}});
    // 2: one piece of an item whose default unit holds 3
    addGoods(2, QStringLiteral("C2"), QStringLiteral("雪碧"), 20, QVariant());
    addUnit(2, true, 3);
    addBill(QStringLiteral("rk"), 3, 1, {{2, 1, 1, 0}});
    // 3: 29 pieces out against 24 in
    addGoods(3, QStringLiteral("C3"), QStringLiteral("芬达"), 21);
    addUnit(3, true, 1);
    addBill(QStringLiteral("rk"), 3, 1, {{3, 24, 1, 0}});
    addBill(QStringLiteral("ck"), 3, 1, {{3, 29, 1, 0}});
    // 4: only unapproved bills and bills of another account
    addGoods(4, QStringLiteral("C4"), QStringLiteral("红茶"), 21);
    addUnit(4, true, 1);
    addBill(QStringLiteral("rk"), 3, 0, {{4, 50, 1, 1}});
    addBill(QStringLiteral("rk"), 4, 1, {{4, 70, 1, 1}});
    addBill(QStringLiteral("ck"), 4, 1, {{4, 9, 1, 1}});
    // 5: no default unit; 6: two default units
    addGoods(5, QStringLiteral("C5"), QStringLiteral("绿茶"), 21);
    addUnit(5, false, 1);
    addGoods(6, QStringLiteral("C6"), QStringLiteral("奶茶"), 21);
    addUnit(6, true, 1, QStringLiteral("瓶"));
    addUnit(6, true, 2, QStringLiteral("对"));
    // 7: 2.25 in, 2.083 out; 8: 2.5 in, 4 out
    addGoods(7, QStringLiteral("C7"), QStringLiteral("咖啡"), 21);
    addUnit(7, true, 1);
    addBill(QStringLiteral("rk"), 3, 1, {{7, 2.25, 1, 0}});
    addBill(QStringLiteral("ck"), 3, 1, {{7, 2.083, 1, 0}});
    addGoods(8, QStringLiteral("C8"), QStringLiteral("果汁"), 21);
    addUnit(8, true, 1);
    addBill(QStringLiteral("rk"), 3, 1, {{8, 2.5, 1, 0}});
    addBill(QStringLiteral("ck"), 3, 1, {{8, 4, 1, 0}});
    // 9: a default unit of 0 pieces, and a goods type that is gone
    addGoods(9, QStringLiteral("C9"), QStringLiteral("矿泉水"), 999);
    addUnit(9, true, 0);
    addBill(QStringLiteral("rk"), 3, 1, {{9, 5, 2, 1}});
}

// Another program's report window: 50 rebuilds over its own accounts, each checking that it
// reads its own figures only (goods 4 and 1); exit 0 when every round did.
int runRebuilder(const QString& folder, const QString& accounts, const QString& expected4, const QString& expected1)
{
    ProcessFuntion::SetAppFolder(folder);
    SysVar.Sys_dbName = QStringLiteral("zdx.db");
    dal_rpt_stock dal;
    for (int round = 0; round < 50; ++round) {
        const m_rptRecordSet r = dal.GetListForCondition({}, accounts, m_PageInfor(), QString(), QString());
        const QString got4 = dal.GetDataTable(QString(), idIs(4), nullptr, false)->Text(QStringLiteral("totalBlanceQty"));
        const QString got1 = dal.GetDataTable(QString(), idIs(1), nullptr, false)->Text(QStringLiteral("totalBlanceQty"));
        if (!r.str_MsgBox.isEmpty() || got4 != expected4 || got1 != expected1) {
            fprintf(stderr, "accounts %s, round %d: %s / %s %s\n", qPrintable(accounts), round, qPrintable(got4),
                    qPrintable(got1), qPrintable(r.str_MsgBox));
            return 1;
        }
    }
    return 0;
}

}  // namespace

class TstRptStock : public QObject {
    Q_OBJECT

    std::unique_ptr<ProgramFolder> folder;

private slots:
    void init()
    {
        folder = std::make_unique<ProgramFolder>();
        g_billId = g_rowId = 0;
        ActAsDepartment(1);
    }
    void cleanup()
    {
        ReportConnection::SetBeforeCommitHook(nullptr);
        ReportPrint::SetLauncher(nullptr);
        folder.reset();
    }

    void figures_data()
    {
        QTest::addColumn<int>("goodsId");
        QTest::addColumn<QStringList>("expected");  // the nine totals in kTotals' order
        QTest::newRow("2 units of 12, weight 1.5, default of 6")
            << 1 << QStringList{"24.0", "4.0", "3.0", "0", "0", "0", "24", "4", "3"};
        QTest::newRow("1 piece, default holds 3") << 2 << QStringList{"1.0", "0.333", "0", "0", "0", "0", "1", "0.333", "0"};
        QTest::newRow("29 out against 24 in") << 3 << QStringList{"24.0", "24.0", "0", "29.0", "29.0", "0", "-5", "-5", "0"};
        QTest::newRow("unapproved and other accounts") << 4 << QStringList{"0", "0", "0", "0", "0", "0", "0", "0", "0"};
        QTest::newRow("2.25 - 2.083") << 7 << QStringList{"2.25", "2.25", "0", "2.083", "2.083", "0", "0.167", "0.167", "0"};
        QTest::newRow("2.5 - 4") << 8 << QStringList{"2.5", "2.5", "0", "4.0", "4.0", "0", "-1.5", "-1.5", "0"};
        QTest::newRow("default unit of 0 pieces") << 9 << QStringList{"10.0", "0", "5.0", "0", "0", "0", "10", "0", "5"};
    }
    void figures()
    {
        QFETCH(int, goodsId);
        QFETCH(QStringList, expected);
        smallFixture();
        dal_rpt_stock dal;
        const m_rptRecordSet r = dal.GetListForCondition({}, kAccounts, m_PageInfor(), QString(), QString());
        QVERIFY2(r.str_MsgBox.isEmpty(), qPrintable(r.str_MsgBox));
        const RecordsetPtr row = dal.GetDataTable(kAccounts, idIs(goodsId), nullptr, false);
        QCOMPARE(row->RecordCount(), 1);
        QStringList got;
        for (const QString& c : kTotals)
            got << row->Text(c);
        QCOMPARE(got, expected);
        // the stock check's read gives the same row, cell by cell
        const RecordsetPtr check = dal.GetStockQtyForGoodCode(kAccounts, goodsId);
        QCOMPARE(allCells(*check), allCells(*row));
        // and the stock-out screen's question reads the same balance in single pieces
        const std::optional<double> balance = BillStore::StockBalance(goodsId, kAccounts);
        QVERIFY(balance.has_value());
        QCOMPARE(VbFormat::NumberText(*balance), row->Text(QStringLiteral("totalBlanceQty")));
    }

    // A balance is the exact decimal difference of its two totals, never their binary difference
    // (230.349999999999): its text and its value, in the rebuilt rows and in the one-item read.
    void balancesAreExactDecimals_data()
    {
        QTest::addColumn<QList<double>>("totals");    // pieces in and out, weight in and out; 0: none
        QTest::addColumn<QStringList>("balances");  // pieces, weight, default units (of 1 piece)
        QTest::newRow("5230.7 - 5000.35")
            << QList<double>{5230.7, 5000.35, 0, 0} << QStringList{"230.35", "0", "230.35"};
        QTest::newRow("1,234,567.12 - 1,234,285.165")
            << QList<double>{1234567.12, 1234285.165, 0, 0} << QStringList{"281.955", "0", "281.955"};
        QTest::newRow("a whole balance") << QList<double>{5230.7, 5000.7, 0, 0} << QStringList{"230", "0", "230"};
        QTest::newRow("equal totals") << QList<double>{17.3, 17.3, 2.2, 2.2} << QStringList{"0", "0", "0"};
        QTest::newRow("out only") << QList<double>{0, 2.25, 0, 1.5} << QStringList{"-2.25", "-1.5", "-2.25"};
        QTest::newRow("weights with two decimals")
            << QList<double>{0, 0, 1234567.12, 1234285.17} << QStringList{"0", "281.95", "0"};
    }
    void balancesAreExactDecimals()
    {
        QFETCH(QList<double>, totals);
        QFETCH(QStringList, balances);
        addType(20, QStringLiteral("饮料"));
        addGoods(1, QStringLiteral("G1"), QStringLiteral("可乐"), 20);
        addUnit(1, true, 1);
        // one row a direction: 1 unit of the total's pieces, weighing the total's weight
        if (totals[0] != 0 || totals[2] != 0)
            addBill(QStringLiteral("rk"), 3, 1, {{1, 1, totals[0], totals[2]}});
        if (totals[1] != 0 || totals[3] != 0)
            addBill(QStringLiteral("ck"), 3, 1, {{1, 1, totals[1], totals[3]}});
        dal_rpt_stock dal;
        QVERIFY(dal.insert_temp_rpt_stock(kAccounts).isResult);
        const QStringList fields{QStringLiteral("totalBlanceQty"), QStringLiteral("totalBlanceWeight"),
                                 QStringLiteral("totalBlanceDefaultQty")};
        for (const RecordsetPtr& rs : {dal.GetDataTable(kAccounts, idIs(1), nullptr, false),
                                       dal.GetStockQtyForGoodCode(kAccounts, 1)}) {
            QCOMPARE(rs->RecordCount(), 1);
            for (int i = 0; i < fields.size(); ++i) {
                QCOMPARE(rs->Text(fields[i]), balances[i]);
                const QVariant value = rs->Fields(fields[i]);
                QVERIFY(value.typeId() == QMetaType::Double || value.typeId() == QMetaType::LongLong);
                QVERIFY2(value.toDouble() == balances[i].toDouble(),  // the decimal's own double, not one near it
                         qPrintable(QString::number(value.toDouble(), 'g', 17)));
            }
        }
    }

    void rowsPerDefaultUnit()
    {
        smallFixture();
        dal_rpt_stock dal;
        const m_rptRecordSet r = dal.GetListForCondition({}, kAccounts, m_PageInfor(), QString(), QString());
        QCOMPARE(r.recordCount, 9);  // 5 has none, 6 has two
        QCOMPARE(dal.GetDataTable(kAccounts, idIs(5), nullptr, false)->RecordCount(), 0);
        QCOMPARE(columnTexts(*dal.GetDataTable(kAccounts, idIs(6), nullptr, false), QStringLiteral("unit")),
                 (QStringList{"瓶", "对"}));
        QCOMPARE(dal.GetStockQtyForGoodCode(kAccounts, 5)->RecordCount(), 0);
        QCOMPARE(dal.GetStockQtyForGoodCode(kAccounts, 6)->RecordCount(), 2);
        QCOMPARE(dal.GetStockQtyForGoodCode(kAccounts, 4242)->RecordCount(), 0);
        // the type that is gone reads empty
        QCOMPARE(dal.GetDataTable(kAccounts, idIs(9), nullptr, false)->Text(QStringLiteral("goodsTypeName")), QString());
        QCOMPARE(dal.GetDataTable(kAccounts, idIs(1), nullptr, false)->Text(QStringLiteral("goodsTypeName")), QStringLiteral("饮料"));
        // the shipped table stays as it ships
        QCOMPARE(sqlHelper::GetCount(QStringLiteral("*"), QStringLiteral("main.temp_rpt_stock")), 0.0);
    }

    void filters_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("keyword");
        QTest::addColumn<bool>("includeZero");
        QTest::addColumn<QStringList>("codes");  // in goodsCode order, ascending
        QTest::newRow("none") << "" << "" << true << QStringList{"AB12", "C2", "C3", "C4", "C6", "C6", "C7", "C8", "C9"};
        QTest::newRow("type exact") << "饮料" << "" << true << QStringList{"AB12", "C2"};
        QTest::newRow("type part") << "饮" << "" << true << QStringList{};
        QTest::newRow("type hostile") << "N:1) or (1=1" << "" << true << QStringList{};
        QTest::newRow("keyword across code and name") << "" << "2可" << true << QStringList{"AB12"};
        QTest::newRow("null pinyin found by name") << "" << "雪碧" << true << QStringList{"C2"};
        QTest::newRow("keyword hostile") << "" << "'; drop table tb_rk_head; --" << true << QStringList{};
        QTest::newRow("zero filter keeps negatives") << "" << "" << false << QStringList{"AB12", "C2", "C3", "C7", "C8", "C9"};
    }
    void filters()
    {
        QFETCH(QString, type);
        QFETCH(QString, keyword);
        QFETCH(bool, includeZero);
        QFETCH(QStringList, codes);
        smallFixture();
        dal_rpt_stock dal;
        m_PageInfor sort;
        sort.str_orderBy = QStringLiteral("goodsCode");
        const m_rptRecordSet r = dal.GetListForCondition(dal_rpt_stock::LedgerConditions(type, keyword, includeZero),
                                                         kAccounts, sort, QString(), QString());
        QVERIFY2(r.str_MsgBox.isEmpty(), qPrintable(r.str_MsgBox));
        QCOMPARE(r.recordCount, codes.size());
        QCOMPARE(columnTexts(*dal.GetDataTable(kAccounts, r.condition, &sort, false), QStringLiteral("goodsCode")), codes);
        // the filters change what is read, never the rows
        QCOMPARE(dal.GetDataTable(kAccounts, ConditionSql(), nullptr, false)->RecordCount(), 9);
        QCOMPARE(sqlHelper::GetCount(QStringLiteral("*"), QStringLiteral("tb_rk_head")), 8.0);
    }

    // Pages read by key give exactly the rows of the whole result, in its order, for both directions
    // of a text sort and a number sort.
    void pagesByKey()
    {
        smallFixture();
        dal_rpt_stock dal;
        for (const QString& field : {QStringLiteral("goodsName"), QStringLiteral("totalBlanceQty")}) {
            for (const bool desc : {false, true}) {
                m_PageInfor sort;
                sort.str_orderBy = field;
                sort.isDesc = desc;
                const m_rptRecordSet r = dal.GetListForCondition({}, kAccounts, sort, QString(), QString());
                const QStringList whole = allCells(*dal.GetDataTable(kAccounts, r.condition, &sort, false));
                QStringList paged;
                r.recordSet->SetPageSize(4);
                QCOMPARE(r.recordSet->PageCount(), 3);
                for (int p = 1; p <= r.recordSet->PageCount(); ++p) {
                    r.recordSet->SetAbsolutePage(p);
                    paged << allCells(*r.recordSet->PageRows());
                }
                QCOMPARE(paged, whole);
            }
        }
        // numbers by value: -5, -1.5, 0 ... 24
        m_PageInfor sort;
        sort.str_orderBy = QStringLiteral("totalBlanceQty");
        const m_rptRecordSet r = dal.GetListForCondition({}, kAccounts, sort, QString(), QString());
        QCOMPARE(columnTexts(*dal.GetDataTable(kAccounts, r.condition, &sort, false), QStringLiteral("totalBlanceQty")),
                 (QStringList{"-5", "-1.5", "0", "0", "0", "0.167", "1", "10", "24"}));
        // a sort field that is no column is refused, never run
        QVERIFY_THROWS_EXCEPTION(DbError, dal_rpt_stock::OrderClause(QStringLiteral("id; drop table tb_rk_head"), false));
    }

    // Two windows (two report connections) rebuild with different accounts in turn, 50 rounds:
    // each reads only its own figures, in its list, its table read and its pages.
    void twoWindowsKeepTheirRows()
    {
        smallFixture();
        dal_rpt_stock a, b;
        for (int round = 0; round < 50; ++round) {
            const m_rptRecordSet ra = a.GetListForCondition({}, QStringLiteral("3,0"), m_PageInfor(), QString(), QString());
            const m_rptRecordSet rb = b.GetListForCondition({}, QStringLiteral("4,0"), m_PageInfor(), QString(), QString());
            QVERIFY(ra.str_MsgBox.isEmpty() && rb.str_MsgBox.isEmpty());
            QCOMPARE(a.GetDataTable(QString(), idIs(4), nullptr, false)->Text(QStringLiteral("totalBlanceQty")), QStringLiteral("0"));
            QCOMPARE(b.GetDataTable(QString(), idIs(4), nullptr, false)->Text(QStringLiteral("totalBlanceQty")), QStringLiteral("61"));
            QCOMPARE(a.GetDataTable(QString(), idIs(1), nullptr, false)->Text(QStringLiteral("totalBlanceQty")), QStringLiteral("24"));
            QCOMPARE(b.GetDataTable(QString(), idIs(1), nullptr, false)->Text(QStringLiteral("totalBlanceQty")), QStringLiteral("0"));
            ra.recordSet->SetPageSize(20);
            ra.recordSet->SetAbsolutePage(1);
            QStringList balances;
            for (; !ra.recordSet->Eof(); ra.recordSet->MoveNext())
                balances << ra.recordSet->Text(QStringLiteral("totalBlanceQty"));
            QCOMPARE(balances, (QStringList{"24", "1", "-5", "0", "0", "0", "0.167", "-1.5", "10"}));
        }
    }

    // Two programs rebuild with different accounts at the same time, 50 rounds each: each reads
    // only its own figures.
    void twoProgramsKeepTheirRows()
    {
        smallFixture();
        sqlHelper::CloseConnection();
        const QList<ProcessRun> runs =
            RunTogether(QCoreApplication::applicationFilePath(),
                        {{"--rebuilder", folder->path(), "3,0", "0", "24"}, {"--rebuilder", folder->path(), "4,0", "61", "0"}});
        for (const ProcessRun& run : runs) {
            QVERIFY(run.finished);
            QVERIFY2(run.exitCode == 0, run.errors.constData());
        }
    }

    // The stock check reads the present: before any search, and with a bill that another program
    // approved a moment before; it writes nothing, so a window's keys stay valid.
    void stockCheckReadsThePresent()
    {
        smallFixture();
        dal_rpt_stock dal;
        QCOMPARE(dal.GetStockQtyForGoodCode(kAccounts, 3)->Text(QStringLiteral("totalBlanceQty")), QStringLiteral("-5"));
        const m_rptRecordSet r = dal.GetListForCondition({}, kAccounts, m_PageInfor(), QString(), QString());
        const int late = addBill(QStringLiteral("rk"), 3, 0, {{3, 10, 1, 0}});
        exec(QStringLiteral("update tb_rk_head set ispass=1 where id=@id"), {{QStringLiteral("@id"), late}});
        QCOMPARE(dal.GetStockQtyForGoodCode(kAccounts, 3)->Text(QStringLiteral("totalBlanceQty")), QStringLiteral("5"));
        // its account list counts
        QCOMPARE(dal.GetStockQtyForGoodCode(QStringLiteral("4,0"), 3)->Text(QStringLiteral("totalBlanceQty")), QStringLiteral("0"));
        // the window's result is untouched: same count, same rows, the old figure
        QCOMPARE(r.recordSet->RecordCount(), 9);
        QCOMPARE(dal.GetDataTable(kAccounts, idIs(3), nullptr, false)->Text(QStringLiteral("totalBlanceQty")), QStringLiteral("-5"));
        QCOMPARE(sqlHelper::GetCount(QStringLiteral("*"), QStringLiteral("main.temp_rpt_stock")), 0.0);
        // a second window's check needs no search of its own
        dal_rpt_stock other;
        QCOMPARE(other.GetStockQtyForGoodCode(kAccounts, 1)->Text(QStringLiteral("totalBlanceQty")), QStringLiteral("24"));
    }

    // In WAL mode another program's bill save commits while a rebuild's transaction is open, and
    // its busy handler is never called.
    void rebuildNeverBlocksASave()
    {
        smallFixture();
        sqlHelper::CloseConnection();
        sqlite3* other = nullptr;
        QCOMPARE(sqlite3_open_v2(folder->dbPath().toUtf8().constData(), &other, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
        int busyCalls = 0;
        sqlite3_busy_handler(other, [](void* n, int) { ++*static_cast<int*>(n); return 0; }, &busyCalls);
        int saved = -1;
        bool held = false;
        ReportConnection::SetBeforeCommitHook([&] {
            held = true;
            saved = sqlite3_exec(other,
                                 "BEGIN IMMEDIATE; insert into tb_rk_head (id,accountId,billNo,ispass) values (500,3,'rk-x',1);"
                                 " insert into tb_rk_detail (id,headId,goodsId,qty,packQty,weight) values (900,500,1,1,1,0); COMMIT;",
                                 nullptr, nullptr, nullptr);
        });
        dal_rpt_stock dal;
        const m_rptRecordSet r = dal.GetListForCondition({}, kAccounts, m_PageInfor(), QString(), QString());
        ReportConnection::SetBeforeCommitHook(nullptr);
        char* mode = nullptr;
        sqlite3_exec(other, "PRAGMA journal_mode", [](void* out, int, char** v, char**) {
            *static_cast<char**>(out) = sqlite3_mprintf("%s", v[0]);
            return 0;
        }, &mode, nullptr);
        const QString journal = QString::fromUtf8(mode);
        sqlite3_free(mode);
        sqlite3_close(other);
        QCOMPARE(journal, QStringLiteral("wal"));
        QVERIFY(held);
        QVERIFY(r.str_MsgBox.isEmpty());
        QCOMPARE(saved, SQLITE_OK);
        QCOMPARE(busyCalls, 0);
        // the rebuild read its snapshot: the new bill is in the next search, not in this one
        QCOMPARE(dal.GetDataTable(kAccounts, idIs(1), nullptr, false)->Text(QStringLiteral("totalBlanceQty")), QStringLiteral("24"));
        dal.GetListForCondition({}, kAccounts, m_PageInfor(), QString(), QString());
        QCOMPARE(dal.GetDataTable(kAccounts, idIs(1), nullptr, false)->Text(QStringLiteral("totalBlanceQty")), QStringLiteral("25"));
    }

    // A failed rebuild: count 0, no rows, no condition, the engine's text; the private rows stay.
    void failedRebuild()
    {
        smallFixture();
        dal_rpt_stock dal;
        const QList<m_condition> keyword = dal_rpt_stock::LedgerConditions(QString(), QStringLiteral("C"), true);
        QCOMPARE(dal.GetListForCondition(keyword, kAccounts, m_PageInfor(), QString(), QString()).recordCount, 8);
        sqlHelper::ExecuteSql(QStringLiteral("drop table tb_ck_detail"));
        sqlHelper::CloseConnection();
        const m_rptRecordSet r = dal.GetListForCondition(keyword, kAccounts, m_PageInfor(), QString(), QString());
        QCOMPARE(r.recordCount, 0);
        QVERIFY(!r.recordSet);
        QCOMPARE(r.str_condition, QString());
        QVERIFY2(r.str_MsgBox.contains(QStringLiteral("no such table: tb_ck_detail")), qPrintable(r.str_MsgBox));
        QCOMPARE(dal.GetDataTable(kAccounts, ConditionSql(), nullptr, false)->RecordCount(), 9);
        // an account list that is no list of ids fails the same way, before anything runs
        const m_rptRecordSet bad = dal.GetListForCondition({}, QStringLiteral("3) or (1=1"), m_PageInfor(), QString(), QString());
        QCOMPARE(bad.recordCount, 0);
        QVERIFY(!bad.str_MsgBox.isEmpty());
    }

    // "linkDB.ini" naming another folder under a window: the next rebuild opens the file there, and
    // the window's earlier result (keys of the old private rows) reads as empty. A database file
    // replaced under the window (a backup renamed over it) ends the program at the next rebuild,
    // and a missing file ends it with its own message.
    void changedOrReplacedFile()
    {
        smallFixture();
        dal_rpt_stock dal;
        const m_rptRecordSet before = dal.GetListForCondition({}, kAccounts, m_PageInfor(), QString(), QString());
        QCOMPARE(before.recordSet->RecordCount(), 9);
        sqlHelper::CloseConnection();
        const QString other = folder->path() + QStringLiteral("other/");
        QVERIFY(QDir().mkpath(other));
        QVERIFY(CopyDatabase(folder->dbPath(), other + QStringLiteral("zdx.db")));
        const QString ini = folder->path() + QStringLiteral("linkDB.ini");
        QVERIFY(Ini::WriteProfileString(QStringLiteral("DB_Link"), QStringLiteral("LinkType"), "1", ini));
        QVERIFY(Ini::WriteProfileString(QStringLiteral("DB_Link"), QStringLiteral("DBPath"), other, ini));
        exec(QStringLiteral("delete from tb_goods_detail where headId=1"));
        const m_rptRecordSet after = dal.GetListForCondition({}, kAccounts, m_PageInfor(), QString(), QString());
        QCOMPARE(after.recordCount, 8);
        QCOMPARE(before.recordSet->RecordCount(), 0);

        sqlHelper::CloseConnection();
        QVERIFY(PutBackupInPlace(other + QStringLiteral("zdx.db"), other + QStringLiteral("replaced.db")));
        MessageRecorder messages;
        QVERIFY_THROWS_EXCEPTION(ProgramEnded,
                                 dal.GetListForCondition({}, kAccounts, m_PageInfor(), QString(), QString()));
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("数据库文件已被替换,系统即将退出!")});

        messages.clear();
        QVERIFY(QFile::remove(other + QStringLiteral("zdx.db")));
        QVERIFY_THROWS_EXCEPTION(ProgramEnded, dal.GetStockQtyForGoodCode(kAccounts, 1));
        QCOMPARE(messages.lastText(), QStringLiteral("数据库文件路径错误,系统即将退出!"));
    }

    // The one-pass form equals the correlated sub-selects of the original statement, cell by cell,
    // on generated data (several units per item, items without or with two default units, a unit
    // of 0 pieces, unapproved bills and other accounts).
    void onePassEqualsCorrelatedForm()
    {
        QRandomGenerator rnd(20240314);
        addType(20, QStringLiteral("饮料"));
        for (int g = 1; g <= 120; ++g) {
            addGoods(g, QStringLiteral("G%1").arg(g), QStringLiteral("货品%1").arg(g), g % 7 == 0 ? 999 : 20);
            const int units = 1 + int(rnd.bounded(3));
            const double packs[] = {1, 2, 3, 6, 12, 24, 0.5};
            for (int u = 0; u < units; ++u)
                addUnit(g, u == 0 && g % 23 != 0, packs[rnd.bounded(7)]);
            if (g % 31 == 0)
                addUnit(g, true, 0);
            if (g % 37 == 0)
                addUnit(g, true, 4);
        }
        for (int b = 0; b < 150; ++b) {
            QList<Line> lines;
            for (int k = 0, n = 1 + int(rnd.bounded(8)); k < n; ++k)
                lines << Line{1 + int(rnd.bounded(125)), double(rnd.bounded(1000)) / 100.0, double(1 + rnd.bounded(12)),
                              double(rnd.bounded(300)) / 100.0};
            addBill(b % 2 ? QStringLiteral("ck") : QStringLiteral("rk"), 3 + int(rnd.bounded(2)), rnd.bounded(10) ? 1 : 0, lines);
        }
        dal_rpt_stock dal;
        QVERIFY(dal.insert_temp_rpt_stock(kAccounts).isResult);
        m_PageInfor sort;
        sort.str_orderBy = QStringLiteral("id");
        const QStringList fast = allCells(*dal.GetDataTable(kAccounts, ConditionSql(), &sort, false));

        // the original statement, as SQLite writes it, on a connection of the test's own
        ReportConnection mine;
        const QStringList slow = allCells(*LedgerLiteral::Rows(mine, kAccounts));
        QVERIFY(slow.size() > 100);
        QCOMPARE(fast, slow);
        // and the one-item read equals its row
        for (const int id : {7, 23, 31, 37, 60})
            QCOMPARE(allCells(*dal.GetStockQtyForGoodCode(kAccounts, id)),
                     allCells(*dal.GetDataTable(kAccounts, idIs(id), nullptr, false)));
    }

    // Print rows: one DataRow per listed row, in order, with the template's elements; money words.
    void printRows()
    {
        addType(20, QStringLiteral("饮料"));
        addGoods(1, QStringLiteral("A1"), QStringLiteral("可乐"), 20);
        addUnit(1, true, 1);
        addBill(QStringLiteral("rk"), 3, 1, {{1, 56.5, 1, 0}});
        addGoods(2, QStringLiteral("A2"), QStringLiteral("雪碧"), 20, QStringLiteral("xb"), QString());
        addUnit(2, true, 1);
        const QString tplFolder = folder->path() + QStringLiteral("qvPrint/templeteXml/");
        QVERIFY(QDir().mkpath(tplFolder));
        QFile tpl(tplFolder + QStringLiteral("qv_stock_bill.xml"));
        QVERIFY(tpl.open(QIODevice::WriteOnly));
        tpl.write("<?xml version=\"1.0\" encoding=\"utf-8\"?><Content><DataDetail><DataCols>"
                  "<col1 BindField=\"goodsCode\"/><col2 BindField=\"goodsName\"/><col3 BindField=\"totalBlanceQty\"/>"
                  "<col4 BindField=\"$CMoneyToWord$:totalBlanceQty\"/><col5 BindField=\"goodsDesc\"/>"
                  "</DataCols><DataRecord/></DataDetail></Content>");
        tpl.close();

        dal_rpt_stock dal;
        m_PageInfor sort;
        sort.str_orderBy = QStringLiteral("goodsCode");
        sort.isDesc = true;
        const m_rptRecordSet r = dal.GetListForCondition({}, kAccounts, sort, QString(), QString());
        const DataRecordNode node = dal.GetDetailRowNode(kAccounts, r.condition, &sort, QStringLiteral("qv_stock_bill"));
        QVERIFY(!node.IsNothing());
        QStringList rows;
        const QDomDocument record = DomOf(node.Element());
        for (QDomElement row = record.documentElement().firstChildElement(); !row.isNull(); row = row.nextSiblingElement()) {
            QStringList cells;
            for (QDomElement c = row.firstChildElement(); !c.isNull(); c = c.nextSiblingElement())
                cells << c.tagName() + QLatin1Char('=') + c.text();
            rows << cells.join(QLatin1Char('|'));
        }
        QCOMPARE(rows, (QStringList{QStringLiteral("col1=A2|col2=雪碧|col3=0|col4= |col5="),
                                    QStringLiteral("col1=A1|col2=可乐|col3=56.5|col4=伍拾陆元伍角整|col5=500ml")}));

        // the print action: file written, the print program started with the prefix and its name
        MessageRecorder messages;
        QStringList started;
        ReportPrint::SetLauncher([&started](const QString& command) { started << command; });
        const auto ledgerRows = [&] { return dal.GetDetailRowNode(kAccounts, r.condition, &sort, QStringLiteral("qv_stock_bill")); };
        QVERIFY(ReportPrint::PrintReport(ReportPrint::StockLedger(QStringLiteral("库存总账")), ledgerRows));
        QCOMPARE(started.size(), 1);
        const QString prefix = QStringLiteral("obrPrint:TypeId=1002&BillCode=qv_stock_bill&FileName=");
        QVERIFY(started.at(0).startsWith(prefix));
        QVERIFY(QFile::exists(folder->path() + QStringLiteral("qvPrint/generateXml/") + started.at(0).mid(prefix.size())));
        QVERIFY(messages.messages.isEmpty());

        // no row: the message titled with the caption, no file, nothing started
        const QDir generated(folder->path() + QStringLiteral("qvPrint/generateXml/"));
        const int files = int(generated.entryList(QDir::Files).size());
        const m_rptRecordSet none = dal.GetListForCondition(dal_rpt_stock::LedgerConditions(QString(), QStringLiteral("nothing"), true),
                                                            kAccounts, sort, QString(), QString());
        QVERIFY(!ReportPrint::PrintReport(ReportPrint::StockLedger(QStringLiteral("库存总账")), [&] {
            return dal.GetDetailRowNode(kAccounts, none.condition, &sort, QStringLiteral("qv_stock_bill"));
        }));
        QCOMPARE(messages.lastText(), QStringLiteral("当前库存表信息不存在!"));
        QCOMPARE(messages.messages.last().title, QStringLiteral("库存总账"));
        QCOMPARE(messages.messages.last().icon, MsgBox::Exclamation);
        QCOMPARE(int(generated.entryList(QDir::Files).size()), files);
        QCOMPARE(started.size(), 1);

        // a template that binds a field the rows lack: reported, nothing starts
        QVERIFY(tpl.open(QIODevice::WriteOnly));
        tpl.write("<Content><DataDetail><DataCols><c BindField=\"noSuchField\"/></DataCols><DataRecord/></DataDetail></Content>");
        tpl.close();
        QVERIFY(!ReportPrint::PrintReport(ReportPrint::StockLedger(QStringLiteral("库存总账")), ledgerRows));
        QVERIFY(messages.lastText().contains(QStringLiteral("noSuchField")));
        QCOMPARE(started.size(), 1);

        // without the right: the permission message, nothing read
        ActAsDepartment(2);
        QVERIFY(!GetvalueFunction::HasFunction(QStringLiteral("rpt_kczz_print"), false));
        bool read = false;
        QVERIFY(!ReportPrint::PrintReport(ReportPrint::StockLedger(QStringLiteral("库存总账")), [&] {
            read = true;
            return ledgerRows();
        }));
        QCOMPARE(messages.lastText(), QStringLiteral("功能受限,请与系统管理联系!"));
        QVERIFY(!read);
        QCOMPARE(started.size(), 1);
    }
};

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc == 6 && QByteArray(argv[1]) == "--rebuilder")
        return runRebuilder(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]), QString::fromLocal8Bit(argv[4]),
                            QString::fromLocal8Bit(argv[5]));
    TstRptStock t;
    return QTest::qExec(&t, argc, argv);
}
#include "tst_rpt_stock.moc"
