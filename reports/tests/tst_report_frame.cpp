// The report frame configured over the stock ledger's data, driven by its controls: the account
// panel, the pager, the page box, header sort, export and the one window per report.
#include "ProcessFuntion.h"
#include "ScreenRegistry.h"
#include "TestSupport.h"
#include "TestSupportUi.h"
#include "VSFlexGrid.h"
#include "XlsxCells.h"
#include "dal_rpt_stock.h"
#include "frmReportFrame.h"
#include "m_SysVar.h"
#include "sqlHelper.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>
#include <QTreeWidget>

using namespace TestSupport;

namespace {

void exec(const QString& sql, const Params& params = Params()) { sqlHelper::ExecuteSql(sql, params); }

int g_unitId = 5000;
int g_billId = 0;
int g_rowId = 0;

// A goods item of one default unit whose balance is `balance` pieces (an approved stock-in or
// stock-out of account 3; none for 0).
void addGoods(int id, const QString& code, const QString& name, double balance)
{
    exec(QStringLiteral("insert into tb_goods_head (id,goodsTypeId,goodsCode,goodsName,goodsDesc,pinyin,upqty,downqty,status)"
                        " values (@id,0,@c,@n,'',@c,100,1,'启用')"),
         {{QStringLiteral("@id"), id}, {QStringLiteral("@c"), code}, {QStringLiteral("@n"), name}});
    exec(QStringLiteral("insert into tb_goods_detail (id,headId,isDefault,unit,packQty,weight) values (@id,@h,1,'个',1,1)"),
         {{QStringLiteral("@id"), ++g_unitId}, {QStringLiteral("@h"), id}});
    if (balance == 0)
        return;
    const QString dir = balance > 0 ? QStringLiteral("rk") : QStringLiteral("ck");
    const int bill = ++g_billId;
    exec(QStringLiteral("insert into tb_%1_head (id,accountId,billNo,ispass,createTime) values (@id,3,@no,1,'2024-03-01')").arg(dir),
         {{QStringLiteral("@id"), bill}, {QStringLiteral("@no"), dir + QString::number(bill)}});
    exec(QStringLiteral("insert into tb_%1_detail (id,headId,goodsId,qty,packQty,weight) values (@id,@h,@g,@q,1,1)").arg(dir),
         {{QStringLiteral("@id"), ++g_rowId}, {QStringLiteral("@h"), bill}, {QStringLiteral("@g"), id},
          {QStringLiteral("@q"), std::abs(balance)}});
}

// The ledger's columns in the frame: 序号, 选中, id, then code, name and the pieces balance.
struct LedgerScreenState {
    dal_rpt_stock dal;
    bool includeZero = false;
    bool fail = false;
};

ReportFrameConfig ledgerConfig(std::shared_ptr<LedgerScreenState> state)
{
    ReportFrameConfig c;
    c.caption = QStringLiteral("库存账");
    c.title = QStringLiteral("库存账");
    c.formatString = QStringLiteral("序号|选中|id|货品编码|货品名称|库存数");
    c.colFields = {QString(), QString(), QString(), QStringLiteral("goodsCode"), QStringLiteral("goodsName"),
                   QStringLiteral("totalBlanceQty")};
    c.pageFields = {QStringLiteral("goodsCode"), QStringLiteral("goodsName"), QStringLiteral("totalBlanceQty")};
    c.baseWidths = {600, 0, 0, 1200, 2000, 1000};
    c.shares = {0, 0, 0, 0.3, 0.5, 0.2};
    c.widthThreshold = 12000;
    c.defaultSort = QStringLiteral("goodsCode");
    c.defaultDesc = true;
    c.exportRight = QStringLiteral("rpt_stock_export");
    c.exportTitle = QStringLiteral("库存账");
    c.exportCaptions = QStringLiteral("货品编码,货品名称,库存数");
    c.conditions = [state](const QString& keyword) {
        return dal_rpt_stock::LedgerConditions(QString(), keyword, state->includeZero);
    };
    c.search = [state](const ConditionList& conditions, const QString& accounts, const m_PageInfor& sort) {
        if (state->fail) {
            m_rptRecordSet failed;
            failed.str_MsgBox = QStringLiteral("database is locked");
            return failed;
        }
        return state->dal.GetListForCondition(conditions, accounts, sort, QString(), QString());
    };
    c.exportRows = [state](const QString& accounts, const ConditionSql& condition, const m_PageInfor& sort) {
        (void)accounts;
        return state->dal.Connection()->Execute(
            QStringLiteral("select goodsCode,goodsName,totalBlanceQty from temp_rpt_stock where 1=1 ") + condition.sql +
                dal_rpt_stock::OrderClause(sort.str_orderBy, sort.isDesc),
            condition.params);
    };
    return c;
}

std::shared_ptr<LedgerScreenState> g_lastState;

class frmTestLedger : public frmReportFrame {
public:
    explicit frmTestLedger(QWidget* parent = nullptr)
        : frmReportFrame(ledgerConfig(g_lastState = std::make_shared<LedgerScreenState>()), parent)
    {
    }
};

VSFlexGrid* grid(QWidget* f) { return Child<VSFlexGrid>(f, "dg_List"); }

QStringList column(QWidget* f, int col)
{
    QStringList out;
    for (int r = 1; r < grid(f)->Rows(); ++r)
        out << grid(f)->TextMatrix(r, col);
    return out;
}

QString countText(QWidget* f) { return Child<QLabel>(f, "lab_recordCount")->text(); }
QString pageText(QWidget* f) { return Child<QLineEdit>(f, "txt_PageIndex")->text(); }
void click(QWidget* f, const char* name) { Child<QPushButton>(f, name)->click(); }

void enterPage(QWidget* f, const QString& text)
{
    QLineEdit* box = Child<QLineEdit>(f, "txt_PageIndex");
    box->setText(text);
    QTest::keyClick(box, Qt::Key_Return);
}

void headerClick(QWidget* f, int col)
{
    for (QHeaderView* h : grid(f)->findChildren<QHeaderView*>())
        if (h->orientation() == Qt::Horizontal)
            emit h->sectionClicked(col);
}

QStringList exported()
{
    return QDir(ProcessFuntion::AppFolder() + QStringLiteral("qvPrint/generateXls")).entryList(QDir::Files, QDir::Name);
}

// Column `letter` of the workbook from row 3 on.
QStringList workbookColumn(const QString& file, QChar letter, int rows)
{
    const QMap<QString, QString> cells =
        ReadXlsxCells(ProcessFuntion::AppFolder() + QStringLiteral("qvPrint/generateXls/") + file);
    QStringList out;
    for (int r = 3; r < 3 + rows; ++r)
        out << cells.value(QString(letter) + QString::number(r));
    return out;
}

}  // namespace

class tst_report_frame : public QObject {
    Q_OBJECT

    std::unique_ptr<ProgramFolder> folder;
    std::unique_ptr<MessageRecorder> messages;

    std::unique_ptr<frmTestLedger> openLedger()
    {
        auto f = std::make_unique<frmTestLedger>();
        f->resize(1200, 700);
        f->show();
        return f;
    }

    // 45 items: A01..A25 and B26..B45, each with a balance of 1.
    void fortyFive()
    {
        for (int i = 1; i <= 45; ++i)
            addGoods(i, QStringLiteral("%1%2").arg(i <= 25 ? 'A' : 'B').arg(i, 2, 10, QLatin1Char('0')),
                     QStringLiteral("货品%1").arg(i), 1);
    }

private slots:
    void init()
    {
        folder = std::make_unique<ProgramFolder>();
        messages = std::make_unique<MessageRecorder>();
        ActAsDepartment(1);
        SysVar.Sys_funJoinCode = QStringLiteral("rpt_stock,rpt_stock_export,0");
        g_billId = 0;
        g_rowId = 0;
    }
    void cleanup()
    {
        messages.reset();
        folder.reset();
    }

    void loadDataTicksEveryPermittedType()
    {
        auto f = openLedger();
        f->LoadData();
        QTreeWidget* tree = Child<QTreeWidget>(f.get(), "tv_accountType");
        QCOMPARE(tree->topLevelItemCount(), 2);
        for (int i = 0; i < tree->topLevelItemCount(); ++i)
            QCOMPARE(tree->topLevelItem(i)->checkState(0), Qt::Checked);
        QLineEdit* account = Child<QLineEdit>(f.get(), "txt_accountType");
        QCOMPARE(account->text(), QStringLiteral("现金账,月结账,"));
        QCOMPARE(account->property("Tag").toString(), QStringLiteral("3,4,"));
        QVERIFY(Child<QWidget>(f.get(), "pic_Box")->isHidden());
        QVERIFY(messages->messages.isEmpty());
        // The ledger shows export and close; the keys of other reports stay hidden.
        QVERIFY(Child<QAction>(f.get(), "export")->isVisible());
        QVERIFY(Child<QAction>(f.get(), "close")->isVisible());
        QVERIFY(!Child<QAction>(f.get(), "print")->isVisible());
        QVERIFY(!Child<QAction>(f.get(), "addNew")->isVisible());
        // 取消全选 + 确定 writes an empty choice and does not search; the next search asks for one.
        click(f.get(), "btn_NoneSelectAccountType");
        click(f.get(), "btn_SelectBath");
        QCOMPARE(account->text(), QString());
        QVERIFY(messages->messages.isEmpty());
        click(f.get(), "btn_search");
        QCOMPARE(messages->lastText(), QStringLiteral("请选中账目标识!"));
    }

    void departmentWithoutTypesGetsTheOpenEmptyPanel()
    {
        SysVar.Sys_accountJoinId = QStringLiteral("0");
        auto f = openLedger();
        f->LoadData();
        QCOMPARE(messages->messages.size(), 1);
        QCOMPARE(messages->lastText(), QStringLiteral("请选中账目标识!"));
        QCOMPARE(messages->messages.last().title, QStringLiteral("库存账"));
        QVERIFY(!Child<QWidget>(f.get(), "pic_Box")->isHidden());
        QCOMPARE(Child<QTreeWidget>(f.get(), "tv_accountType")->topLevelItemCount(), 0);
        QCOMPARE(column(f.get(), 0), QStringList{QStringLiteral("1")});
        // 取消 and "X" only hide the panel.
        click(f.get(), "btn_cancel");
        QVERIFY(Child<QWidget>(f.get(), "pic_Box")->isHidden());
        click(f.get(), "btn_selectAccountType");
        QVERIFY(!Child<QWidget>(f.get(), "pic_Box")->isHidden());
        click(f.get(), "lb_close");
        QVERIFY(Child<QWidget>(f.get(), "pic_Box")->isHidden());
        QCOMPARE(messages->messages.size(), 1);
    }

    void pagesOfFortyFiveRows()
    {
        fortyFive();
        auto f = openLedger();
        f->LoadData();
        QCOMPARE(countText(f.get()), QStringLiteral("记录数:45 条"));
        QCOMPARE(grid(f.get())->Rows(), 21);
        QCOMPARE(Child<QLineEdit>(f.get(), "txt_MaxPageIndex")->text(), QStringLiteral("3"));
        QVERIFY(!Child<QPushButton>(f.get(), "btn_FirstPage")->isEnabled());
        QVERIFY(!Child<QPushButton>(f.get(), "btn_PrevPage")->isEnabled());
        QVERIFY(Child<QPushButton>(f.get(), "btn_NextPage")->isEnabled());
        QVERIFY(Child<QPushButton>(f.get(), "btn_LastPage")->isEnabled());
        click(f.get(), "btn_NextPage");
        QCOMPARE(grid(f.get())->Rows(), 21);
        click(f.get(), "btn_NextPage");
        QCOMPARE(pageText(f.get()), QStringLiteral("3"));
        QCOMPARE(column(f.get(), 0), (QStringList{"41", "42", "43", "44", "45"}));
        QCOMPARE(column(f.get(), 3), (QStringList{"A05", "A04", "A03", "A02", "A01"}));
        QVERIFY(Child<QPushButton>(f.get(), "btn_FirstPage")->isEnabled());
        QVERIFY(Child<QPushButton>(f.get(), "btn_PrevPage")->isEnabled());
        QVERIFY(!Child<QPushButton>(f.get(), "btn_NextPage")->isEnabled());
        QVERIFY(!Child<QPushButton>(f.get(), "btn_LastPage")->isEnabled());
        // Hidden check and id columns; only the check column editable is the grid's own affair.
        QVERIFY(grid(f.get())->ColHidden(1));
        QVERIFY(grid(f.get())->ColHidden(2));
        QVERIFY(messages->messages.isEmpty());
    }

    void nothingFound()
    {
        fortyFive();
        auto f = openLedger();
        Child<QLineEdit>(f.get(), "txt_KeyWord")->setText(QStringLiteral("nothing"));
        f->LoadData();
        QCOMPARE(column(f.get(), 0), QStringList{QStringLiteral("1")});
        QCOMPARE(grid(f.get())->TextMatrix(1, 3), QString());
        QCOMPARE(countText(f.get()), QStringLiteral("记录数: 0 条"));
        QCOMPARE(pageText(f.get()), QStringLiteral("0"));
        QCOMPARE(Child<QLineEdit>(f.get(), "txt_MaxPageIndex")->text(), QStringLiteral("0"));
        for (const char* b : {"btn_FirstPage", "btn_PrevPage", "btn_NextPage", "btn_LastPage"})
            QVERIFY(!Child<QPushButton>(f.get(), b)->isEnabled());
        QVERIFY(messages->messages.isEmpty());
        // The page box and the size are inert.
        enterPage(f.get(), QStringLiteral("2"));
        QCOMPARE(pageText(f.get()), QStringLiteral("0"));
        Child<QComboBox>(f.get(), "comb_pageSize")->setCurrentText(QStringLiteral("50"));
        QCOMPARE(column(f.get(), 0), QStringList{QStringLiteral("1")});
        QCOMPARE(pageText(f.get()), QStringLiteral("0"));
    }

    void pageBox_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("page");
        QTest::newRow("zero") << "0" << "1";
        QTest::newRow("letters") << "abc" << "1";
        QTest::newRow("negative") << "-4" << "1";
        QTest::newRow("past the end") << "999" << "3";
        QTest::newRow("2.5") << "2.5" << "2";
        QTest::newRow("1.5") << "1.5" << "2";
        QTest::newRow("3abc") << "3abc" << "3";
    }
    void pageBox()
    {
        QFETCH(QString, typed);
        QFETCH(QString, page);
        fortyFive();
        auto f = openLedger();
        f->LoadData();
        click(f.get(), "btn_NextPage");
        enterPage(f.get(), typed);
        QCOMPARE(pageText(f.get()), page);
        QCOMPARE(grid(f.get())->TextMatrix(1, 0), QString::number((page.toInt() - 1) * 20 + 1));
    }

    void sizeAndResearchBringThePageIn()
    {
        fortyFive();
        auto f = openLedger();
        f->LoadData();
        click(f.get(), "btn_LastPage");
        QCOMPARE(pageText(f.get()), QStringLiteral("3"));
        Child<QComboBox>(f.get(), "comb_pageSize")->setCurrentText(QStringLiteral("50"));
        QCOMPARE(pageText(f.get()), QStringLiteral("1"));
        QCOMPARE(grid(f.get())->Rows(), 46);

        Child<QComboBox>(f.get(), "comb_pageSize")->setCurrentText(QStringLiteral("20"));
        click(f.get(), "btn_LastPage");
        QCOMPARE(pageText(f.get()), QStringLiteral("3"));
        // A search never resets the page: 25 rows on page 3 shows the last page, 2.
        Child<QLineEdit>(f.get(), "txt_KeyWord")->setText(QStringLiteral("A"));
        QTest::keyClick(Child<QLineEdit>(f.get(), "txt_KeyWord"), Qt::Key_Return);
        QCOMPARE(countText(f.get()), QStringLiteral("记录数:25 条"));
        QCOMPARE(pageText(f.get()), QStringLiteral("2"));
        QCOMPARE(column(f.get(), 0), (QStringList{"21", "22", "23", "24", "25"}));
    }

    void headerSort()
    {
        addGoods(1, QStringLiteral("C1"), QStringLiteral("中"), 4);
        addGoods(2, QStringLiteral("C2"), QStringLiteral("阿"), -3);
        addGoods(3, QStringLiteral("C3"), QStringLiteral("北"), 0);
        addGoods(4, QStringLiteral("C4"), QStringLiteral("东"), -4);
        auto f = openLedger();
        g_lastState->includeZero = true;
        f->LoadData();
        headerClick(f.get(), 4);
        QCOMPARE(column(f.get(), 4), (QStringList{"阿", "北", "东", "中"}));
        headerClick(f.get(), 5);
        QCOMPARE(column(f.get(), 5), (QStringList{"4", "0", "-3", "-4"}));
        headerClick(f.get(), 5);
        QCOMPARE(column(f.get(), 5), (QStringList{"-4", "-3", "0", "4"}));
        // 序号 and 选中 search nothing: the order stays.
        headerClick(f.get(), 0);
        headerClick(f.get(), 1);
        QCOMPARE(column(f.get(), 5), (QStringList{"-4", "-3", "0", "4"}));
        QCOMPARE(f->PageInfo().str_orderBy, QStringLiteral("totalBlanceQty"));
    }

    void exportHoldsEveryRowInTheScreensOrder()
    {
        fortyFive();
        auto f = openLedger();
        f->LoadData();
        headerClick(f.get(), 3);  // the first click ascends
        headerClick(f.get(), 3);  // the second descends
        click(f.get(), "btn_NextPage");
        QCOMPARE(grid(f.get())->TextMatrix(1, 3), QStringLiteral("A25"));
        messages->clear();
        Trigger(f.get(), "export");
        const QStringList files = exported();
        QCOMPARE(files.size(), 1);
        QStringList expected;
        for (int i = 45; i >= 1; --i)
            expected << QStringLiteral("%1%2").arg(i <= 25 ? 'A' : 'B').arg(i, 2, 10, QLatin1Char('0'));
        QCOMPARE(workbookColumn(files.first(), 'A', 46), expected + QStringList{QString()});
    }

    void exportWithoutTheRightOrAfterAFailedSearch()
    {
        fortyFive();
        auto f = openLedger();
        f->LoadData();
        SysVar.Sys_funJoinCode = QStringLiteral("rpt_stock,0");
        messages->clear();
        Trigger(f.get(), "export");
        QCOMPARE(messages->messages.size(), 1);
        QVERIFY(exported().isEmpty());
        const QString noRight = messages->lastText();
        QVERIFY(!noRight.isEmpty());

        SysVar.Sys_funJoinCode = QStringLiteral("rpt_stock,rpt_stock_export,0");
        g_lastState->fail = true;
        messages->clear();
        click(f.get(), "btn_search");
        QCOMPARE(messages->lastText(), QStringLiteral("database is locked"));
        QCOMPARE(messages->messages.last().icon, MsgBox::Critical);
        QCOMPARE(countText(f.get()), QStringLiteral("记录数: 0 条"));
        QVERIFY(!f->HasResult());
        QCOMPARE(f->LastCondition().sql, QString());
        QCOMPARE(Child<QTextEdit>(f.get(), "txt_condition_list")->toPlainText(), QString());
        Trigger(f.get(), "export");
        QCOMPARE(messages->lastText(), QStringLiteral("无记录导出!"));
        QVERIFY(exported().isEmpty());
    }

    void oneWindowPerReport()
    {
        fortyFive();
        ScreenRegistry::Clear();
        ScreenRegistry::RegisterReport<frmTestLedger>(QStringLiteral("menu_test_ledger"));
        QWidget* first = ScreenRegistry::Instance(QStringLiteral("menu_test_ledger"));
        QVERIFY(first);
        ScreenRegistry::AfterShown(QStringLiteral("menu_test_ledger"), first);
        QCOMPARE(countText(first), QStringLiteral("记录数:45 条"));
        Child<QLineEdit>(first, "txt_KeyWord")->setText(QStringLiteral("A"));
        click(first, "btn_search");
        headerClick(first, 3);  // ascending now
        click(first, "btn_NextPage");
        QWidget* second = ScreenRegistry::Instance(QStringLiteral("menu_test_ledger"));
        QCOMPARE(second, first);
        ScreenRegistry::AfterShown(QStringLiteral("menu_test_ledger"), second);
        QCOMPARE(countText(first), QStringLiteral("记录数:25 条"));
        QCOMPARE(pageText(first), QStringLiteral("2"));
        QCOMPARE(grid(first)->TextMatrix(1, 3), QStringLiteral("A21"));
        delete first;
        ScreenRegistry::Clear();
    }
};

QTEST_MAIN(tst_report_frame)
#include "tst_report_frame.moc"
