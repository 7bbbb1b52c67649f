// The detail lists' screens, both directions on one table: a bill's lines, the delete of the whole
// bill (refused once approved, or once the stored bill is no longer what the list shows of it),
// opening the bill of a line, the blank line, the orders, the export and the stock-out operation
// key. One change is another workstation's delete and new bill on its bill screen: this test
// started again with --workstation.
#include "BillStore.h"
#include "BillWriter.h"
#include "BillsScreens.h"
#include "ReportFixture.h"
#include "ReportScreenTest.h"
#include "ScreenRegistry.h"
#include "TestSupport.h"
#include "TestSupportUi.h"
#include "frmImport.h"
#include "frm_rpt_ckDetail.h"
#include "frm_rpt_rkDetail.h"
#include "m_SysVar.h"
#include "m_user.h"
#include "sqlHelper.h"

#include <QAction>
#include <QApplication>
#include <QDateEdit>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QToolBar>
#include <QTest>
#include <cstdio>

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
    int qtyCol;       // 数量
};

const Dir kIn{false, "rk", "入库明细", "rpt_rk_detail_bill,rpt_rk_detail_bill_browse,rpt_rk_detail_bill_delete,rpt_rk_detail_bill_export",
              "frmImport", 20, 28, 19};
const Dir kOut{true, "ck", "出库明细", "rpt_ck_detail_bill,rpt_ck_detail_bill_browse,rpt_ck_detail_bill_delete,rpt_ck_detail_bill_export",
               "frmExport", 21, 29, 20};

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

// The screen of a direction over the year 2024 (or the dates given), shown and searched.
std::unique_ptr<frm_rpt_detail> openList(const Dir& d, const QDate& from = QDate(2024, 1, 1),
                                         const QDate& to = QDate(2024, 12, 31))
{
    std::unique_ptr<frm_rpt_detail> f;
    if (d.out)
        f = std::make_unique<frm_rpt_ckDetail>();
    else
        f = std::make_unique<frm_rpt_rkDetail>();
    Child<QDateEdit>(f.get(), "dt_createDateFrom")->setDate(from);
    Child<QDateEdit>(f.get(), "dt_createDateTo")->setDate(to);
    f->resize(1400, 700);
    f->show();
    f->LoadData();
    return f;
}

void rowAction(frm_rpt_detail* f, const char* entry) { Child<QAction>(f->RowMenu(), entry)->trigger(); }

// Every cell of the grid, column by column.
QStringList gridCells(frm_rpt_detail* f)
{
    QStringList cells;
    for (int col = 0; col < Grid(f)->Cols(); ++col)
        cells << Column(f, col);
    return cells;
}

// The stored bill as its tables hold it, head and rows, every column.
QByteArray storedBill(const Dir& d, int id)
{
    const Params params{{QStringLiteral("@id"), id}};
    return sqlHelper::QueryDigest(QStringLiteral("select * from tb_%1_head where id=@id").arg(d.dir), params)
           + sqlHelper::QueryDigest(
               QStringLiteral("select * from tb_%1_detail where headId=@id order by id").arg(d.dir), params);
}

// The stored rows of the bill, "id:qty" in id order.
QStringList storedRows(const Dir& d, int id)
{
    return FirstColumn(QStringLiteral("select id||':'||qty from tb_%1_detail where headId=@id order by id").arg(d.dir),
                       {{QStringLiteral("@id"), id}});
}

// A row of goods 1 (可乐, 饮料) under `code` as the bill screens save it: price 3, stock-out selling at
// 4, one piece and one weight a unit; no location.
BillSaveRow colaRow(int rowNo, const QString& code, double qty)
{
    BillSaveRow r;
    r.rowNo = rowNo;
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
    r.qty = qty;
    return r;
}

// A bill as the bill screens save it: account 3, the direction's first type, partner 11 甲公司, one
// row of goods 1 at location 1 per quantity (price 3, stock-out selling at 4).
BillSaveResult saveBill(const Dir& d, const QList<double>& quantities)
{
    BillStoreHead head;
    head.accountId = 3;
    head.utypeId = d.out ? 7 : 5;
    head.partnerId = 11;
    head.partnerName = QStringLiteral("甲公司");
    head.creator = QStringLiteral("张三");
    head.createTime = QStringLiteral("2024-03-01");
    head.updateLastUser = QStringLiteral("张三");
    head.updateLastTime = QStringLiteral("2024-03-01 10:00:00");
    head.userId = 7;
    QList<BillSaveRow> rows;
    for (double qty : quantities) {
        BillSaveRow r = colaRow(int(rows.size()) + 1, QStringLiteral("C1"), qty);
        r.locationId = 1;
        r.lotNo = QStringLiteral("L1");
        rows << r;
    }
    const std::unique_ptr<BillWriter> writer = d.out ? BillWriter::StockOut() : BillWriter::StockIn();
    return writer->Save(head, rows);
}

// Workstation A, a program of its own on the program folder: on its stock-in bill screen the bill
// `id` opened and deleted (when id is above 0), then a new bill started for 甲公司 (partner 11) with
// one row of goods 1 at A-01 per quantity, each as entry writes it (with the goods item's and the
// location's code and name as read), and saved; every question answered Yes. Tells each message
// shown, as "<title>|<text>".
int runWorkstation(const QString& folder, int id, const QStringList& quantities)
{
    ProcessFuntion::SetAppFolder(folder);
    ActAsDepartment(1, 1);
    CurrentUser.user = QStringLiteral("li");
    MessageRecorder messages;
    frmImport bill;
    bill.show();
    if (id > 0) {
        bill.OpenBill(id);
        Trigger(&bill, "delete");
    }
    bill.Bill_Add(11, QStringLiteral("甲公司"));
    VSFlexGrid* g = Child<VSFlexGrid>(&bill, "vs_import");
    const frmBill::DgCol& c = bill.dgCol();
    g->SetRows(int(quantities.size()) + 1);
    for (int r = 1; r <= quantities.size(); ++r) {
        const QList<std::pair<int, QString>> line = {{c.col_no, QString::number(r)},
                                                     {c.col_goodsId, "1"},
                                                     {c.col_goodsChosenCode, "C1"},
                                                     {c.col_goodsChosenName, "可乐"},
                                                     {c.col_goodsTypeId, "20"},
                                                     {c.col_goodsTypeName, "饮料"},
                                                     {c.col_goodsCode, "C1"},
                                                     {c.col_goodsName, "可乐"},
                                                     {c.col_unit, "瓶"},
                                                     {c.col_packQty, "1"},
                                                     {c.col_weight, "1"},
                                                     {c.col_locationCode, "A-01"},
                                                     {c.col_locationId, "1"},
                                                     {c.col_locationChosenCode, "A-01"},
                                                     {c.col_locationChosenName, "一号"},
                                                     {c.col_qty, quantities.at(r - 1)},
                                                     {c.col_inPrice, "3"}};
        for (const auto& cell : line)
            g->SetTextMatrix(r, cell.first, cell.second);
    }
    Trigger(&bill, "save");
    for (const Message& m : std::as_const(messages.messages))
        printf("%s\n", qPrintable(m.title + QLatin1Char('|') + m.text));
    return 0;
}

// Runs workstation A; the messages it showed.
QStringList workstationA(const QString& folder, int id, const QStringList& quantities)
{
    QProcess a;
    a.start(QCoreApplication::applicationFilePath(),
            QStringList{QStringLiteral("--workstation"), folder, QString::number(id)} + quantities);
    if (!a.waitForFinished(60000) || a.exitCode() != 0)
        qWarning("workstation A: %s", a.readAllStandardError().constData());
    return QString::fromUtf8(a.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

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
        const QString locations = QStringLiteral("insert into tb_location (id,locationCode,uname,state,orderby) values"
                                                 " (1,'A-01','一号',1,1),(2,'A-02','二号',1,2)");
        exec(locations);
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
            // QTest::newRow copies the name: it is called while the name's bytes live.
            const auto row = [&d](const char* name) -> QTestData& {
                return QTest::newRow(qPrintable(d + QLatin1Char(' ') + QLatin1String(name)));
            };
            row("re-saved")
                << out << QStringLiteral("resave")
                << QStringList{ask, QStringLiteral("当前单据已被其他用户修改,请重新查询后再删除!")} << 2 << true;
            row("remark changed")
                << out << QStringLiteral("update tb_%1_head set remark='改过'").arg(d) << QStringList{ask} << 0 << false;
            row("account renamed")
                << out << QStringLiteral("update tb_dictionary set uname='改名账' where id=3") << QStringList{ask} << 0
                << false;
            row("deleted elsewhere")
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
            for (const QString& code : {QStringLiteral("C1"), QStringLiteral("C2")})
                rows << colaRow(int(rows.size()) + 1, code, 2);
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

    // Each value the list shows of a bill's lines, changed in the stored bill after the search: 删除单据
    // is refused with the list's words, titled with its caption, nothing is written and the list
    // stays. Names read from other tables, the head's remark, the bill date and the last edit are
    // no part of what a line shows of its bill: a change there deletes the bill as before. An
    // approved bill is refused as approved first.
    void deleteComparesTheListedLines_data()
    {
        QTest::addColumn<bool>("out");
        QTest::addColumn<QString>("before");   // statements before the search
        QTest::addColumn<QString>("change");   // statements after it
        QTest::addColumn<QString>("outcome");  // refused / deleted / approved
        // %1 the direction, %2 and %3 the partner's id and name columns, %4 the bill's type id
        struct Case {
            const char* name;
            const char* before;
            const char* change;
            const char* outcome;
            bool outOnly;
        };
        const Case cases[] = {
            {"nothing changed", "", "", "deleted", false},
            {"row number", "", "update tb_%1_detail set rowNo=3 where id=2", "refused", false},
            {"goods", "", "update tb_%1_detail set goodsId=2 where id=2", "refused", false},
            {"goods type name", "", "update tb_%1_detail set goodsTypeName='零食' where id=2", "refused", false},
            {"goods code", "", "update tb_%1_detail set goodsCode='C9' where id=2", "refused", false},
            {"goods code's case", "", "update tb_%1_detail set goodsCode='c2' where id=2", "refused", false},
            {"unit's code", "", "update tb_%1_detail set goodsDetailCode='BAR9' where id=2", "refused", false},
            {"goods name", "", "update tb_%1_detail set goodsName='雪碧' where id=2", "refused", false},
            {"description", "", "update tb_%1_detail set goodsDesc='1L' where id=2", "refused", false},
            {"unit", "", "update tb_%1_detail set unit='箱' where id=2", "refused", false},
            {"pack quantity", "", "update tb_%1_detail set packQty=6 where id=2", "refused", false},
            {"weight", "", "update tb_%1_detail set weight=2.5 where id=2", "refused", false},
            {"quantity", "", "update tb_%1_detail set qty=5 where id=2", "refused", false},
            {"price", "", "update tb_%1_detail set inPrice=3.5 where id=2", "refused", false},
            {"price beyond the shown digits", "", "update tb_%1_detail set inPrice=3.0004 where id=2", "deleted",
             false},
            {"sale price", "", "update tb_%1_detail set salePrice=4.25 where id=2", "refused", true},
            {"location", "", "update tb_%1_detail set locationId=2 where id=2", "refused", false},
            {"batch number", "", "update tb_%1_detail set lotNo='L9' where id=2", "refused", false},
            {"batch number emptied", "", "update tb_%1_detail set lotNo=NULL where id=2", "refused", false},
            {"row remark", "", "update tb_%1_detail set remark='改过' where id=2", "refused", false},
            {"a row more", "",
             "insert into tb_%1_detail (id,headId,rowNo,goodsId,goodsCode,qty) values (3,1,3,1,'C3',1)", "refused",
             false},
            {"a row fewer", "", "delete from tb_%1_detail where id=2", "refused", false},
            {"rows under new ids", "", "update tb_%1_detail set id=id+10", "refused", false},
            {"withdrawn", "update tb_%1_head set ispass=1", "update tb_%1_head set ispass=0", "refused", false},
            {"bill number", "", "update tb_%1_head set billNo='X009'", "refused", false},
            {"user's number", "", "update tb_%1_head set ubillNo='U2'", "refused", false},
            {"user's number emptied", "", "update tb_%1_head set ubillNo=NULL", "refused", false},
            {"account", "", "update tb_%1_head set accountId=4", "refused", false},
            {"bill type", "", "update tb_%1_head set utypeId=6", "refused", false},
            {"partner", "", "update tb_%1_head set %2=12", "refused", false},
            {"partner's name", "", "update tb_%1_head set %3='乙公司'", "refused", false},
            {"creator's id", "", "update tb_%1_head set userId=8", "refused", false},
            {"creator", "", "update tb_%1_head set creator='李四'", "refused", false},
            {"head remark", "", "update tb_%1_head set remark='改过'", "deleted", false},
            {"bill date", "", "update tb_%1_head set createTime='2024-03-02'", "deleted", false},
            {"last edit", "", "update tb_%1_head set updateLastUser='李四', updateLastTime='2024-03-09 09:00:00'",
             "deleted", false},
            {"account renamed", "", "update tb_dictionary set uname='改名账' where id=3", "deleted", false},
            {"bill type renamed", "", "update tb_dictionary set uname='改名类' where id=%4", "deleted", false},
            {"location's code", "", "update tb_location set locationCode='B-09' where id=1", "deleted", false},
            {"goods item renamed", "", "update tb_goods_head set goodsName='新名', pinyin='xm' where id=1", "deleted",
             false},
            {"approved", "", "update tb_%1_head set ispass=1", "approved", false},
            {"approved and changed", "", "update tb_%1_head set ispass=1;update tb_%1_detail set qty=5 where id=2",
             "approved", false},
        };
        for (bool out : {false, true}) {
            const Dir& d = dirOf(out);
            const auto fill = [&d](const char* text) {
                return QString::fromUtf8(text)
                    .replace(QStringLiteral("%1"), d.dir)
                    .replace(QStringLiteral("%2"), d.out ? QStringLiteral("customerId") : QStringLiteral("supplierId"))
                    .replace(QStringLiteral("%3"),
                             d.out ? QStringLiteral("customerName") : QStringLiteral("supplierName"))
                    .replace(QStringLiteral("%4"), QString::number(d.out ? 7 : 5));
            };
            for (const Case& c : cases) {
                if (c.outOnly && !out)
                    continue;
                QTest::newRow(qPrintable(d.dir + QLatin1Char(' ') + QLatin1String(c.name)))
                    << out << fill(c.before) << fill(c.change) << QString::fromLatin1(c.outcome);
            }
        }
    }
    void deleteComparesTheListedLines()
    {
        QFETCH(bool, out);
        QFETCH(QString, before);
        QFETCH(QString, change);
        QFETCH(QString, outcome);
        const Dir& d = dirOf(out);
        const int bill = addBill(d, 0, QStringLiteral("2024-03-01"), {"C1", "C2"});
        // every value of the lines set, as the bill screens write them
        exec(QStringLiteral("update tb_%1_head set ubillNo='U1', %2=11, userId=7, remark='头备注',"
                            " updateLastUser='张三', updateLastTime='2024-03-01 10:00:00'")
                 .arg(d.dir, d.out ? QStringLiteral("customerId") : QStringLiteral("supplierId")));
        exec(QStringLiteral("update tb_%1_detail set goodsDetailCode='BAR'||id, goodsDesc='500ml', locationId=1,"
                            " lotNo='L'||id, remark='行备注'")
                 .arg(d.dir));
        exec(QStringLiteral("update tb_%1_detail set inPrice=2.5 where id=1").arg(d.dir));
        for (const QString& statement : before.split(QLatin1Char(';'), Qt::SkipEmptyParts))
            exec(statement);
        auto f = openList(d);
        QCOMPARE(Column(f.get(), 11), (QStringList{"C2", "C1"}));
        for (const QString& statement : change.split(QLatin1Char(';'), Qt::SkipEmptyParts))
            exec(statement);
        const QByteArray stored = storedBill(d, bill);
        // the line of the row that stays as it was: the other line's row is the one changed
        Grid(f.get())->Select(2, 5);
        const QStringList shown = gridCells(f.get());
        messages->clear();
        rowAction(f.get(), "menu_DeleteBill");

        const QString ask = QStringLiteral("是否删除当前单据?");
        if (outcome == QLatin1String("approved"))
            QCOMPARE(messages->texts(), QStringList{QStringLiteral("当前单据已审核,不能删除!")});
        else if (outcome == QLatin1String("refused"))
            QCOMPARE(messages->texts(),
                     (QStringList{ask, QStringLiteral("当前单据已被其他用户修改,请重新查询后再删除!")}));
        else
            QCOMPARE(messages->texts(), QStringList{ask});
        for (const Message& m : std::as_const(messages->messages))
            QCOMPARE(m.title, d.caption);
        QCOMPARE(messages->messages.last().icon,
                 outcome == QLatin1String("deleted") ? MsgBox::Question : MsgBox::Exclamation);
        if (outcome == QLatin1String("deleted")) {
            QCOMPARE(count(QStringLiteral("select count(*) from tb_%1_head where id=%2").arg(d.dir).arg(bill)), 0);
            QCOMPARE(count(QStringLiteral("select count(*) from tb_%1_detail where headId=%2").arg(d.dir).arg(bill)),
                     0);
            QCOMPARE(Column(f.get(), 11), QStringList{QString()});  // searched again
        } else {
            QCOMPARE(storedBill(d, bill), stored);  // nothing written
            QCOMPARE(gridCells(f.get()), shown);    // the list as it was
        }
    }

    // Another connection deletes the listed bill and saves a new one: as ids and numbers are the
    // highest plus one, it takes the same id, number and row ids. Other quantities, or one row more,
    // refuse 删除单据 and the new bill stays whole; the same bill entered again is deleted.
    void newBillUnderTheSameIds_data()
    {
        QTest::addColumn<bool>("out");
        QTest::addColumn<QList<double>>("quantities");
        QTest::addColumn<bool>("refused");
        for (bool out : {false, true}) {
            const QString d = dirOf(out).dir;
            QTest::newRow(qPrintable(d + QStringLiteral(" other quantities"))) << out << QList<double>{8, 9} << true;
            QTest::newRow(qPrintable(d + QStringLiteral(" one row more"))) << out << QList<double>{3, 4, 5} << true;
            QTest::newRow(qPrintable(d + QStringLiteral(" the same bill again")))
                << out << QList<double>{3, 4} << false;
        }
    }
    void newBillUnderTheSameIds()
    {
        QFETCH(bool, out);
        QFETCH(QList<double>, quantities);
        QFETCH(bool, refused);
        const Dir& d = dirOf(out);
        const BillSaveResult first = saveBill(d, {3, 4});
        QVERIFY(first.result.isResult);
        const QStringList firstRows = storedRows(d, first.id);
        QCOMPARE(firstRows.size(), 2);
        auto f = openList(d);
        QCOMPARE(Column(f.get(), d.qtyCol), (QStringList{"4", "3"}));
        Grid(f.get())->Select(1, 5);
        const QStringList shown = gridCells(f.get());

        const std::unique_ptr<BillWriter> writer = out ? BillWriter::StockOut() : BillWriter::StockIn();
        QVERIFY(writer->Delete(first.id).isResult);
        const BillSaveResult second = saveBill(d, quantities);
        QVERIFY(second.result.isResult);
        QCOMPARE(second.id, first.id);
        QCOMPARE(second.billNo, first.billNo);
        const QStringList secondRows = storedRows(d, second.id);
        for (int i = 0; i < 2; ++i)
            QCOMPARE(secondRows.at(i).section(QLatin1Char(':'), 0, 0), firstRows.at(i).section(QLatin1Char(':'), 0, 0));

        messages->clear();
        rowAction(f.get(), "menu_DeleteBill");
        const QString ask = QStringLiteral("是否删除当前单据?");
        if (refused) {
            QCOMPARE(messages->texts(),
                     (QStringList{ask, QStringLiteral("当前单据已被其他用户修改,请重新查询后再删除!")}));
            QCOMPARE(messages->messages.last().icon, MsgBox::Exclamation);
            QCOMPARE(storedRows(d, second.id), secondRows);
            QCOMPARE(gridCells(f.get()), shown);
        } else {
            QCOMPARE(messages->texts(), QStringList{ask});
            QCOMPARE(storedRows(d, second.id), QStringList());
            QCOMPARE(count(QStringLiteral("select count(*) from tb_%1_head").arg(d.dir)), 0);
        }
        for (const Message& m : std::as_const(messages->messages))
            QCOMPARE(m.title, d.caption);
    }

    // Two workstations on one program folder: A (a program of its own) enters a stock-in bill with
    // quantities 3 and 4 on its bill screen; B (this test) lists it; A deletes it on its bill screen
    // and enters a new one with 8 and 9, which takes the same id, number and row ids. B's 删除单据 on
    // a listed line is refused and A's bill stays; after a new search B deletes it.
    void deleteAfterAnotherWorkstationsNewBill()
    {
        const Dir& d = kIn;
        exec(QStringLiteral("insert into tb_customer (id,utype,customerCode,uname,status) values (11,0,'gy-01','甲公司',1)"));
        const QStringList saved{QStringLiteral("入库业务|确定保存当前单据吗?"), QStringLiteral("入库业务|保存成功!")};
        QCOMPARE(workstationA(folder->path(), 0, {"3", "4"}), saved);
        const QStringList ids = FirstColumn(QStringLiteral("select id||'|'||billNo from tb_rk_head"));
        QCOMPARE(ids.size(), 1);
        const int bill = ids.first().section(QLatin1Char('|'), 0, 0).toInt();
        const QStringList rows = storedRows(d, bill);
        QCOMPARE(rows.size(), 2);
        auto f = openList(d, QDate::currentDate(), QDate::currentDate());
        QCOMPARE(Column(f.get(), d.qtyCol), (QStringList{"4", "3"}));

        QCOMPARE(
            workstationA(folder->path(), bill, {"8", "9"}),
            QStringList({QStringLiteral("入库业务|是否删除当前单据?"), QStringLiteral("入库业务|删除成功!")}) + saved);
        QCOMPARE(FirstColumn(QStringLiteral("select id||'|'||billNo from tb_rk_head")), ids);
        QStringList renewed;
        for (const QString& row : rows)
            renewed << row.section(QLatin1Char(':'), 0, 0);
        renewed[0] += QStringLiteral(":8.0");
        renewed[1] += QStringLiteral(":9.0");
        QCOMPARE(storedRows(d, bill), renewed);

        // a right press pops the row menu; 删除单据, 是
        QMenu* menu = f->RowMenu();
        Grid(f.get())->Select(1, 5);
        QTest::mousePress(Grid(f.get())->viewport(), Qt::RightButton, {}, QPoint(60, 5));
        QVERIFY(menu->isVisible());
        menu->hide();
        QTest::mouseRelease(Grid(f.get())->viewport(), Qt::RightButton, {}, QPoint(60, 5));
        messages->clear();
        rowAction(f.get(), "menu_DeleteBill");
        QCOMPARE(messages->texts(), (QStringList{QStringLiteral("是否删除当前单据?"),
                                                 QStringLiteral("当前单据已被其他用户修改,请重新查询后再删除!")}));
        for (const Message& m : std::as_const(messages->messages))
            QCOMPARE(m.title, d.caption);
        QCOMPARE(storedRows(d, bill), renewed);
        QCOMPARE(Column(f.get(), d.qtyCol), (QStringList{"4", "3"}));

        Child<QPushButton>(f.get(), "btn_search")->click();
        QCOMPARE(Column(f.get(), d.qtyCol), (QStringList{"9", "8"}));
        Grid(f.get())->Select(1, 5);
        messages->clear();
        rowAction(f.get(), "menu_DeleteBill");
        QCOMPARE(messages->texts(), QStringList{QStringLiteral("是否删除当前单据?")});
        QCOMPARE(storedRows(d, bill), QStringList());
        QCOMPARE(count(QStringLiteral("select count(*) from tb_rk_head")), 0);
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

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    if (argc >= 4 && QByteArray(argv[1]) == "--workstation") {
        QStringList quantities;
        for (int i = 4; i < argc; ++i)
            quantities << QString::fromLocal8Bit(argv[i]);
        return runWorkstation(QString::fromLocal8Bit(argv[2]), QByteArray(argv[3]).toInt(), quantities);
    }
    tst_frm_rpt_detail t;
    return QTest::qExec(&t, argc, argv);
}
#include "tst_frm_rpt_detail.moc"
