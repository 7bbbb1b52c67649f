// The detail lists' screens, both directions on one table: a bill's lines, the delete of the whole
// bill (refused once approved), opening the bill of a line, the blank line, the orders, the export
// and the stock-out operation key.
#include "BillStore.h"
#include "BillWriter.h"
#include "BillsScreens.h"
#include "ReportFixture.h"
#include "ReportScreenTest.h"
#include "ScreenRegistry.h"
#include "TestSupport.h"
#include "TestSupportUi.h"
#include "frm_rpt_ckDetail.h"
#include "frm_rpt_rkDetail.h"
#include "m_SysVar.h"

#include <QAction>
#include <QDateEdit>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolBar>
#include <QTest>

using namespace TestSupport;
using ReportFixture::exec;
using ReportScreenTest::Column;
using ReportScreenTest::Grid;
using ReportScreenTest::HeaderClick;

namespace {

const QString kNoRight = QStringLiteral("功能受限,请与系统管理联系!");

// What a test needs to know of a direction.
struct Dir {
    bool out;
    QString dir;      // "rk" / "ck"
    QString caption;  // the window's caption, the title of its messages
    QString rights;   // every right of the screen
    QString billScreen;
    int amountCol;    // 金额
    int dateCol;      // 建单日期
};

const Dir kIn{false, "rk", "入库明细", "rpt_rk_detail_bill,rpt_rk_detail_bill_browse,rpt_rk_detail_bill_delete,rpt_rk_detail_bill_export",
              "frmImport", 20, 28};
const Dir kOut{true, "ck", "出库明细", "rpt_ck_detail_bill,rpt_ck_detail_bill_browse,rpt_ck_detail_bill_delete,rpt_ck_detail_bill_export",
               "frmExport", 21, 29};

const Dir& dirOf(bool out) { return out ? kOut : kIn; }

int g_billId = 0;
int g_rowId = 0;

// A bill of account 3 dated `date`, one row per code (rowNo 1, 2 ...; qty 2 at price 3, stock-out
// selling at 4); returns its id.
int addBill(const Dir& d, int ispass, const QString& date, const QStringList& codes)
{
    const int id = ++g_billId;
    const QString partner = d.out ? QStringLiteral("customerName") : QStringLiteral("supplierName");
    exec(QStringLiteral("insert into tb_%1_head (id,accountId,billNo,ispass,createTime,utypeId,%2,creator)"
                        " values (@id,3,@no,@p,@t,@u,'甲公司','张三')")
             .arg(d.dir, partner),
         {{QStringLiteral("@id"), id}, {QStringLiteral("@no"), QStringLiteral("X%1").arg(id, 3, 10, QLatin1Char('0'))},
          {QStringLiteral("@p"), ispass}, {QStringLiteral("@t"), date}, {QStringLiteral("@u"), d.out ? 7 : 5}});
    int rowNo = 0;
    for (const QString& code : codes)
        exec(QStringLiteral("insert into tb_%1_detail (id,headId,rowNo,goodsTypeId,goodsTypeName,goodsId,goodsCode,goodsName,"
                            "unit,inPrice%2,packQty,weight,qty) values (@id,@h,@n,20,'饮料',1,@c,'可乐','瓶',3%3,1,1,2)")
                 .arg(d.dir, d.out ? QStringLiteral(",salePrice") : QString(), d.out ? QStringLiteral(",4") : QString()),
             {{QStringLiteral("@id"), ++g_rowId}, {QStringLiteral("@h"), id}, {QStringLiteral("@n"), ++rowNo},
              {QStringLiteral("@c"), code}});
    return id;
}

int count(const QString& sql) { return FirstColumn(sql).value(0).toInt(); }

// The screen of a direction over the year 2024, shown and searched.
std::unique_ptr<frm_rpt_detail> openList(const Dir& d)
{
    std::unique_ptr<frm_rpt_detail> f;
    if (d.out)
        f = std::make_unique<frm_rpt_ckDetail>();
    else
        f = std::make_unique<frm_rpt_rkDetail>();
    Child<QDateEdit>(f.get(), "dt_createDateFrom")->setDate(QDate(2024, 1, 1));
    Child<QDateEdit>(f.get(), "dt_createDateTo")->setDate(QDate(2024, 12, 31));
    f->resize(1400, 700);
    f->show();
    f->LoadData();
    return f;
}

void rowAction(frm_rpt_detail* f, const char* entry) { Child<QAction>(f->RowMenu(), entry)->trigger(); }

}  // namespace

class tst_frm_rpt_detail : public QObject {
    Q_OBJECT

    std::unique_ptr<ProgramFolder> folder;
    std::unique_ptr<MessageRecorder> messages;

    static void directions()
    {
        QTest::addColumn<bool>("out");
        QTest::newRow("stock-in") << false;
        QTest::newRow("stock-out") << true;
    }

private slots:
    void init()
    {
        folder = std::make_unique<ProgramFolder>();
        messages = std::make_unique<MessageRecorder>();
        ActAsDepartment(1);
        g_billId = 0;
        g_rowId = 0;
        ReportFixture::addType(20, QStringLiteral("饮料"));
        ReportFixture::addGoods(1, QStringLiteral("C1"), QStringLiteral("可乐"), 20);
        ReportFixture::addUnit(1, true, 1, QStringLiteral("瓶"));
    }
    void cleanup()
    {
        ScreenRegistry::SetShowHandler(nullptr);
        ScreenRegistry::Clear();
        messages.reset();
        folder.reset();
    }

    // A bill of three rows is three lines of one bill number; 删除单据 on one of them, asked and
    // answered, deletes the whole bill, the lines the filters hide included, and lists again.
    void deleteTakesTheWholeBill_data() { directions(); }
    void deleteTakesTheWholeBill()
    {
        QFETCH(bool, out);
        const Dir& d = dirOf(out);
        const int bill = addBill(d, 0, QStringLiteral("2024-03-01"), {"C1", "C2", "C3"});
        addBill(d, 0, QStringLiteral("2024-03-02"), {"C9"});
        auto f = openList(d);
        QCOMPARE(Column(f.get(), 6), (QStringList{"X002", "X001", "X001", "X001"}));
        QCOMPARE(Column(f.get(), 3), (QStringList{"未审核", "未审核", "未审核", "未审核"}));

        Child<QLineEdit>(f.get(), "txt_goodsCode")->setText(QStringLiteral("C2"));
        Child<QPushButton>(f.get(), "btn_search")->click();
        QCOMPARE(Column(f.get(), 11), QStringList{"C2"});
        Grid(f.get())->Select(1, 5);
        messages->clear();
        rowAction(f.get(), "menu_DeleteBill");
        QCOMPARE(messages->texts(), QStringList{QStringLiteral("是否删除当前单据?")});
        QCOMPARE(messages->messages.first().title, d.caption);
        QCOMPARE(count(QStringLiteral("select count(*) from tb_%1_detail where headId=%2").arg(d.dir).arg(bill)), 0);
        QCOMPARE(count(QStringLiteral("select count(*) from tb_%1_head where id=%2").arg(d.dir).arg(bill)), 0);
        QCOMPARE(count(QStringLiteral("select count(*) from tb_%1_detail").arg(d.dir)), 1);
        // Listed again: the filter finds nothing now; without it the other bill stays.
        QCOMPARE(Column(f.get(), 11), QStringList{QString()});
        Child<QLineEdit>(f.get(), "txt_goodsCode")->clear();
        Child<QPushButton>(f.get(), "btn_search")->click();
        QCOMPARE(Column(f.get(), 11), QStringList{"C9"});
    }

    // An approved bill stays, whether it was approved before the search or after it; a No keeps it too.
    void approvedBillIsRefused_data() { directions(); }
    void approvedBillIsRefused()
    {
        QFETCH(bool, out);
        const Dir& d = dirOf(out);
        const int approved = addBill(d, 1, QStringLiteral("2024-03-02"), {"C1"});
        const int later = addBill(d, 0, QStringLiteral("2024-03-01"), {"C2", "C3"});
        auto f = openList(d);
        QCOMPARE(Column(f.get(), 3), (QStringList{"已审核", "未审核", "未审核"}));
        exec(QStringLiteral("update tb_%1_head set ispass=1 where id=%2").arg(d.dir).arg(later));
        for (int row : {1, 2}) {
            Grid(f.get())->Select(row, 5);
            messages->clear();
            rowAction(f.get(), "menu_DeleteBill");
            QCOMPARE(messages->texts(), QStringList{QStringLiteral("当前单据已审核,不能删除!")});
            QCOMPARE(messages->messages.first().title, d.caption);
            QCOMPARE(messages->messages.first().icon, MsgBox::Exclamation);
        }
        exec(QStringLiteral("update tb_%1_head set ispass=0 where id=%2").arg(d.dir).arg(later));
        Grid(f.get())->Select(2, 5);
        messages->answers = {MsgBox::AnsNo};
        rowAction(f.get(), "menu_DeleteBill");
        QCOMPARE(count(QStringLiteral("select count(*) from tb_%1_detail where headId in (%2,%3)").arg(d.dir).arg(approved).arg(later)),
                 3);
    }

    // A bill changed after the search: 删除单据 on one of its lines is refused with the list's words
    // when its rows were saved anew (each row a new id, the same goods and quantities), nothing
    // is deleted and the list stays as it is; a changed remark, an account renamed or the bill
    // deleted elsewhere go on as before (deleted, the list searched again).
    void changedSinceTheSearch_data()
    {
        QTest::addColumn<bool>("out");
        QTest::addColumn<QString>("change");  // "resave": the bill saved again; else statements
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<int>("rowsLeft");    // the bill's rows afterwards
        QTest::addColumn<bool>("listStays");  // the grid as it was
        const QString ask = QStringLiteral("是否删除当前单据?");
        for (bool out : {false, true}) {
            const QString d = dirOf(out).dir;
            const auto row = [&d](const char* name) { return qPrintable(d + QLatin1Char(' ') + QLatin1String(name)); };
            QTest::newRow(row("re-saved"))
                << out << QStringLiteral("resave")
                << QStringList{ask, QStringLiteral("当前单据已被其他用户修改,请重新查询后再删除!")} << 2 << true;
            QTest::newRow(row("remark changed"))
                << out << QStringLiteral("update tb_%1_head set remark='改过'").arg(d) << QStringList{ask} << 0 << false;
            QTest::newRow(row("account renamed"))
                << out << QStringLiteral("update tb_dictionary set uname='改名账' where id=3") << QStringList{ask} << 0
                << false;
            QTest::newRow(row("deleted elsewhere"))
                << out << QStringLiteral("delete from tb_%1_detail;delete from tb_%1_head").arg(d) << QStringList{ask}
                << 0 << false;
        }
    }
    void changedSinceTheSearch()
    {
        QFETCH(bool, out);
        QFETCH(QString, change);
        QFETCH(QStringList, texts);
        QFETCH(int, rowsLeft);
        QFETCH(bool, listStays);
        const Dir& d = dirOf(out);
        const int bill = addBill(d, 0, QStringLiteral("2024-03-01"), {"C1", "C2"});
        auto f = openList(d);
        if (change == QLatin1String("resave")) {
            const std::unique_ptr<BillStore> store = out ? BillStore::StockOut() : BillStore::StockIn();
            QList<BillSaveRow> rows;
            for (const QString& code : {QStringLiteral("C1"), QStringLiteral("C2")}) {
                BillSaveRow r;
                r.rowNo = int(rows.size()) + 1;
                r.goodsTypeId = 20;
                r.goodsTypeName = QStringLiteral("饮料");
                r.goodsId = 1;
                r.goodsCode = code;
                r.goodsName = QStringLiteral("可乐");
                r.unit = QStringLiteral("瓶");
                r.inPrice = 3;
                r.salePrice = 4;
                r.packQty = 1;
                r.weight = 1;
                r.qty = 2;
                rows << r;
            }
            const std::unique_ptr<BillWriter> writer = out ? BillWriter::StockOut() : BillWriter::StockIn();
            QVERIFY(writer->Save(store->GetModel(bill), rows).result.isResult);
        } else {
            for (const QString& statement : change.split(QLatin1Char(';')))
                exec(statement);
        }
        Grid(f.get())->Select(1, 5);
        QStringList before;
        for (int col = 0; col < Grid(f.get())->Cols(); ++col)
            before << Column(f.get(), col);
        messages->clear();
        rowAction(f.get(), "menu_DeleteBill");
        QCOMPARE(messages->texts(), texts);
        for (const Message& m : std::as_const(messages->messages))
            QCOMPARE(m.title, d.caption);
        QCOMPARE(messages->messages.last().icon, texts.size() > 1 ? MsgBox::Exclamation : MsgBox::Question);
        QCOMPARE(count(QStringLiteral("select count(*) from tb_%1_detail where headId=%2").arg(d.dir).arg(bill)), rowsLeft);
        QStringList after;
        for (int col = 0; col < Grid(f.get())->Cols(); ++col)
            after << Column(f.get(), col);
        QCOMPARE(after == before, listStays);
    }

    // 查看单据 and a double click load the bill of the current line into its bill screen.
    void openLoadsTheBill_data() { directions(); }
    void openLoadsTheBill()
    {
        QFETCH(bool, out);
        const Dir& d = dirOf(out);
        addBill(d, 0, QStringLiteral("2024-03-02"), {"C1"});
        const int bill = addBill(d, 0, QStringLiteral("2024-03-01"), {"C1", "C2", "C3"});
        BillsScreens::Register();
        std::unique_ptr<QWidget> shown;
        QStringList entries;
        ScreenRegistry::SetShowHandler([&](const QString& entry) -> QWidget* {
            entries << entry;
            if (!shown)
                shown.reset(ScreenRegistry::Create(entry));
            return shown.get();
        });
        auto f = openList(d);
        Grid(f.get())->Select(3, 5);
        rowAction(f.get(), "menu_BrowseBill");
        QVERIFY(shown);
        QCOMPARE(shown->objectName(), d.billScreen);
        QCOMPARE(Child<QLineEdit>(shown.get(), "txt_id")->text(), QString::number(bill));
        QCOMPARE(Child<QLineEdit>(shown.get(), "txt_billNo")->text(), QStringLiteral("X002"));
        emit Grid(f.get())->DblClick();
        QCOMPARE(entries.size(), 2);
        QVERIFY(messages->messages.isEmpty());
    }

    // The blank line of an empty list: nothing happens, but stock-out's 查看单据 tests its right first.
    void blankLine_data()
    {
        QTest::addColumn<bool>("out");
        QTest::addColumn<bool>("rights");
        QTest::addColumn<QStringList>("browseSays");
        QTest::newRow("stock-in") << false << true << QStringList();
        QTest::newRow("stock-out") << true << true << QStringList();
        QTest::newRow("stock-in without rights") << false << false << QStringList();
        QTest::newRow("stock-out without rights") << true << false << QStringList{kNoRight};
    }
    void blankLine()
    {
        QFETCH(bool, out);
        QFETCH(bool, rights);
        QFETCH(QStringList, browseSays);
        const Dir& d = dirOf(out);
        QStringList entries;
        ScreenRegistry::SetShowHandler([&](const QString& entry) -> QWidget* {
            entries << entry;
            return nullptr;
        });
        auto f = openList(d);
        QCOMPARE(Column(f.get(), 0), QStringList{"1"});
        if (!rights)
            SysVar.Sys_funJoinCode = d.out ? QStringLiteral("rpt_ck_detail_bill,0") : QStringLiteral("rpt_rk_detail_bill,0");
        messages->clear();
        rowAction(f.get(), "menu_BrowseBill");
        emit Grid(f.get())->DblClick();
        QStringList twice = browseSays + browseSays;
        QCOMPARE(messages->texts(), twice);
        messages->clear();
        rowAction(f.get(), "menu_DeleteBill");
        QVERIFY(messages->messages.isEmpty());
        QVERIFY(entries.isEmpty());
    }

    // Newest date first after the load; the first click on 序号 orders by the row numbers, ascending.
    void orders_data() { directions(); }
    void orders()
    {
        QFETCH(bool, out);
        const Dir& d = dirOf(out);
        addBill(d, 0, QStringLiteral("2024-03-01"), {"A1", "A2", "A3"});
        addBill(d, 1, QStringLiteral("2024-03-05"), {"A1", "A2"});
        addBill(d, 0, QStringLiteral("2024-02-20"), {"A1"});
        auto f = openList(d);
        QCOMPARE(Column(f.get(), d.dateCol),
                 (QStringList{"2024-03-05", "2024-03-05", "2024-03-01", "2024-03-01", "2024-03-01", "2024-02-20"}));
        HeaderClick(f.get(), 0);
        QCOMPARE(Column(f.get(), 11), (QStringList{"A1", "A1", "A1", "A2", "A2", "A3"}));
        QCOMPARE(Column(f.get(), 0), (QStringList{"1", "2", "3", "4", "5", "6"}));
    }

    // The export: the direction's 24 captions, every line in the list's order.
    void exportCaptionsAndOrder_data() { directions(); }
    void exportCaptionsAndOrder()
    {
        QFETCH(bool, out);
        const Dir& d = dirOf(out);
        addBill(d, 0, QStringLiteral("2024-03-01"), {"B1", "B2"});
        addBill(d, 0, QStringLiteral("2024-03-05"), {"B3"});
        exec(QStringLiteral("update tb_%1_detail set qty=id").arg(d.dir));
        auto f = openList(d);
        HeaderClick(f.get(), d.amountCol);  // ascending amounts: B1, B2, B3
        QCOMPARE(Column(f.get(), 11), (QStringList{"B1", "B2", "B3"}));
        messages->clear();
        Trigger(f.get(), "export");
        const QStringList files = ReportScreenTest::Exported();
        QCOMPARE(files.size(), 1);
        const QMap<QString, QString> cells = ReportScreenTest::ExportedCells(files.first());
        QStringList captions;
        for (char c = 'A'; c <= 'X'; ++c)
            captions << cells.value(QString(QLatin1Char(c)) + QLatin1Char('2'));
        QCOMPARE(captions.join(QLatin1Char(',')),
                 out ? QStringLiteral("账目标识,状态,单据号码,自定义单号,出库类别,客户名称,货品类别,货品编码,货品名称,描述,"
                                      "单位,内装数,重量,售价,数量,金额,小件数量,默认件数,重量小计,存放库位,批次号,备注,建单人,建单日期")
                     : QStringLiteral("账目标识,状态,单据号码,自定义单号,入库类别,供应商名称,货品类别,货品编码,货品名称,描述,"
                                      "单位,内装数,重量,价格,数量,金额,小件数量,默认件数,重量小计,存放库位,批次号,备注,建单人,建单日期"));
        QVERIFY(!cells.contains(QStringLiteral("Y2")));
        QCOMPARE(cells.value(QStringLiteral("A1")), d.caption);
        QStringList codes;
        QStringList prices;
        for (int r = 3; r <= 5; ++r) {
            codes << cells.value(QStringLiteral("H%1").arg(r));
            prices << cells.value(QStringLiteral("N%1").arg(r));
        }
        QCOMPARE(codes, (QStringList{"B1", "B2", "B3"}));
        // Stock-out exports the sale price, never the purchase price.
        QCOMPARE(prices.first().left(1), out ? QStringLiteral("4") : QStringLiteral("3"));
        QVERIFY(!cells.contains(QStringLiteral("H6")));
    }

    // Stock-out shows 导出, 新增, 操作, 打印, 操作 and 关闭, and its "operation" pops the row menu below
    // its button; the others do nothing. Stock-in shows only 导出 and 关闭.
    void toolbar_data() { directions(); }
    void toolbar()
    {
        QFETCH(bool, out);
        const Dir& d = dirOf(out);
        addBill(d, 0, QStringLiteral("2024-03-01"), {"C1"});
        auto f = openList(d);
        QCOMPARE(f->RowMenu()->objectName(), QStringLiteral("vs_pop_menu"));
        QCOMPARE(f->RowMenu()->title(), QStringLiteral("vs_pop"));
        for (const char* key : {"addNew", "operation", "print", "op"})
            QCOMPARE(Child<QAction>(f.get(), key)->isVisible(), out);
        QVERIFY(Child<QAction>(f.get(), "export")->isVisible());
        QVERIFY(Child<QAction>(f.get(), "close")->isVisible());
        if (!out)
            return;
        messages->clear();
        for (const char* key : {"addNew", "print", "op"})
            Trigger(f.get(), key);
        QVERIFY(!f->RowMenu()->isVisible());
        Trigger(f.get(), "operation");
        QVERIFY(f->RowMenu()->isVisible());
        QWidget* button = Child<QToolBar>(f.get(), "utoolbar")->widgetForAction(Child<QAction>(f.get(), "operation"));
        const QPoint below = button->mapToGlobal(QPoint(0, button->height()));
        QVERIFY(f->RowMenu()->geometry().top() >= below.y());
        f->RowMenu()->hide();
        QVERIFY(messages->messages.isEmpty());
    }
};

QTEST_MAIN(tst_frm_rpt_detail)
#include "tst_frm_rpt_detail.moc"
