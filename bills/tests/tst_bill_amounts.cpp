// What the bill screens compute and read without their windows: the row amount and the bill total
// from the grid's texts, the pick lists and a bill's rows as the grid takes them.
#include "BillAmounts.h"
#include "BillStore.h"
#include "TestSupport.h"
#include "dal_ck_head.h"
#include "dal_rk_head.h"
#include "m_SysVar.h"
#include "mod_public.h"
#include "sqlHelper.h"

#include <QTest>

using namespace TestSupport;

namespace {

void exec(const QString& sql, const Params& params = Params()) { sqlHelper::ExecuteNonQuery(sql, params); }

template <class Row>
Row row(const QString& code, double qty, double price)
{
    Row r;
    r.goodsId = 1;
    r.goodsCode = code;
    r.goodsName = QStringLiteral("货品") + code;
    r.unit = QStringLiteral("箱");
    r.inPrice = price;
    r.qty = qty;
    r.locationId = 7;
    return r;
}

}  // namespace

class TstBillAmounts : public QObject {
    Q_OBJECT

    std::unique_ptr<ProgramFolder> folder;

private slots:
    void init()
    {
        folder = std::make_unique<ProgramFolder>();
        QVERIFY(folder->isValid());
        mod_public::InitSysVar();
    }
    void cleanup() { folder.reset(); }

    void rowAmount_data()
    {
        QTest::addColumn<QString>("qty");
        QTest::addColumn<QString>("price");
        QTest::addColumn<QString>("newPrice");
        QTest::addColumn<QString>("amount");
        QTest::newRow("3 x 2.5") << "3" << "2.5" << "2.5" << "7.5";
        QTest::newRow("price to three decimals") << "1" << "1.23456" << "1.235" << "1.235";
        QTest::newRow("the amount uses the rounded price") << "1000" << "1.23456" << "1.235" << "1235.0";
        QTest::newRow("a whole price shows .0") << "2" << "12" << "12.0" << "24.0";
        QTest::newRow("empty price stays empty") << "3" << "" << "" << "0.0";
        QTest::newRow("empty quantity") << "" << "2.5" << "2.5" << "0.0";
        QTest::newRow("negative quantity") << "-2" << "2.5" << "2.5" << "-5.0";
        QTest::newRow("a text that is no number keeps its text") << "3" << "1-2" << "1-2" << "3.0";
        QTest::newRow("0.1 x 3") << "3" << "0.1" << "0.1" << "0.3";
    }
    void rowAmount()
    {
        QFETCH(QString, qty);
        QFETCH(QString, price);
        const BillAmounts::RowAmount r = BillAmounts::ComputeRow(qty, price);
        QTEST(r.price, "newPrice");
        QTEST(r.amount, "amount");
    }

    void billTotal_data()
    {
        QTest::addColumn<QStringList>("amounts");
        QTest::addColumn<QString>("total");
        QTest::newRow("one row") << QStringList{"7.5"} << "￥7.5";
        QTest::newRow("a second row of 1000") << QStringList{"7.5", "1000"} << "￥1,007.5";
        QTest::newRow("two decimals shown") << QStringList{"1234.567"} << "￥1,234.57";
        QTest::newRow("nothing") << QStringList{""} << "￥0.0";
        QTest::newRow("each amount rounded to three decimals first")
            << QStringList{"0.0004", "0.0004", "0.0004"} << "￥0.0";
        QTest::newRow("blank rows count nothing") << QStringList{"12.0", "", "abc"} << "￥12.0";
    }
    void billTotal()
    {
        QFETCH(QStringList, amounts);
        QTEST(BillAmounts::TotalText(amounts), "total");
    }

    // The pick lists: enabled items only, account types and locations only among the department's.
    void pickLists()
    {
        exec(QStringLiteral("insert into tb_dictionary (id,utype,uname,parentId,orderBy,isstart) values "
                            "(20,'accountType','停用账',0,3,0),(21,'accountType','另一账',0,4,1),"
                            "(22,'importType','停用入库',0,3,0),(23,'exportType','调拨出库',0,3,1)"));
        exec(QStringLiteral("insert into tb_location (id,locationCode,uname,state,orderby) values "
                            "(7,'A-01','一号',1,1),(8,'A-02','二号',0,2),(9,'B-01','三号',1,3),(10,'C-01','四号',1,4)"));
        // the lists as the session holds them, and the file granting them to its department
        SetSessionList(QStringLiteral("a"), QStringLiteral("3,20,21,0"));
        SetSessionList(QStringLiteral("l"), QStringLiteral("7,8,9,0"));
        const auto in = BillStore::StockIn();
        const auto out = BillStore::StockOut();
        QCOMPARE(in->Load_AccountType(QStringLiteral("3,20,21,0")),
                 QStringList({QStringLiteral("现金账"), QStringLiteral("另一账")}));
        QCOMPARE(in->Load_BillType(), QStringList({QStringLiteral("采购入库"), QStringLiteral("退货入库")}));
        QCOMPARE(out->Load_BillType(),
                 QStringList({QStringLiteral("销售出库"), QStringLiteral("领用出库"), QStringLiteral("调拨出库")}));
        QCOMPARE(out->Load_Location(QStringLiteral("7,8,9,0")), QStringList({QStringLiteral("A-01"), QStringLiteral("B-01")}));
        // A rights list that is no list of ids binds nothing into the statement.
        QVERIFY_THROWS_EXCEPTION(DbError, in->Load_Location(QStringLiteral("7) or (1=1")));
    }

    // A bill's rows come as the grid takes them: 0 for the check column, then the grid's columns,
    // in the order they were saved; the stock-out rows carry their sale price after the purchase price.
    void rowsForTheGrid()
    {
        m_rk_head in;
        in.accountId = 3;
        in.utypeId = 5;
        in.supplierId = 11;
        in.supplierName = QStringLiteral("华联");
        in.createTime = QStringLiteral("2024-03-15");
        const m_DBresult saved = dal_rk_head().Add(
            in, {row<m_rk_detail>(QStringLiteral("B"), 2, 1.5), row<m_rk_detail>(QStringLiteral("A"), 3, 2.5)});
        QVERIFY2(saved.isResult, qPrintable(saved.str_MsgBox));
        const int id = saved.drawn.value(QStringLiteral("tb_rk_head")).toInt();

        const auto store = BillStore::StockIn();
        const BillStoreHead head = store->GetModel(id);
        QCOMPARE(head.partnerId, 11);
        QCOMPARE(head.partnerName, QStringLiteral("华联"));
        QCOMPARE(head.accountName, QStringLiteral("现金账"));
        QCOMPARE(head.utype, QStringLiteral("采购入库"));
        QCOMPARE(store->GetModel(id + 100).id, 0);

        const m_recordSet rows = store->GetRows(id);
        QVERIFY(rows.recordSet);
        QCOMPARE(rows.recordSet->FieldCount(), 23);  // columns 1..23 of the stock-in grid
        QCOMPARE(rows.recordCount, 2);
        QCOMPARE(rows.recordSet->Value(0, 0).toInt(), 0);
        QCOMPARE(rows.recordSet->Value(0, 6).toString(), QStringLiteral("B"));  // goodsCode, column 7
        QCOMPARE(rows.recordSet->Value(1, 6).toString(), QStringLiteral("A"));
        QCOMPARE(rows.recordSet->Value(1, 15).toDouble(), 3.0);  // qty, column 16
        // what the screen chose of the goods item and the location: nothing, for a loaded row
        for (int field : {3, 4, 18, 19})
            QCOMPARE(rows.recordSet->Value(0, field).toString(), QString());

        m_ck_head out;
        out.accountId = 3;
        out.utypeId = 7;
        out.customerId = 12;
        out.customerName = QStringLiteral("百货");
        out.createTime = QStringLiteral("2024-03-15");
        m_ck_detail line = row<m_ck_detail>(QStringLiteral("C"), 4, 2);
        line.salePrice = 3.5;
        const m_DBresult savedOut = dal_ck_head().Add(out, {line});
        QVERIFY2(savedOut.isResult, qPrintable(savedOut.str_MsgBox));
        const m_recordSet outRows =
            BillStore::StockOut()->GetRows(savedOut.drawn.value(QStringLiteral("tb_ck_head")).toInt());
        QCOMPARE(outRows.recordSet->FieldCount(), 24);  // columns 1..24 of the stock-out grid
        QCOMPARE(outRows.recordSet->Value(0, 14).toDouble(), 2.0);  // 进价, column 15
        QCOMPARE(outRows.recordSet->Value(0, 15).toDouble(), 3.5);  // 售价, column 16
    }
};

QTEST_MAIN(TstBillAmounts)
#include "tst_bill_amounts.moc"
