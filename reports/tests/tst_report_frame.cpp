// The report frame configured over the stock ledger's data, driven by its controls: the account
// panel, the pager, the page box, header sort, export and the one window per report.
#include "PartnersSelectKinds.h"
#include "ProcessFuntion.h"
#include "ReportPrint.h"
#include "ReportScreenTest.h"
#include "ScreenRegistry.h"
#include "TestSupport.h"
#include "TestSupportUi.h"
#include "VSFlexGrid.h"
#include "XlsxCells.h"
#include "dal_rpt_stock.h"
#include "frmBill.h"
#include "frmReportFrame.h"
#include "frm_rpt_billHead.h"
#include "frm_rpt_detail.h"
#include "frm_rpt_stock.h"
#include "frm_rpt_sum.h"
#include "frm_select.h"
#include "m_SysVar.h"
#include "sqlHelper.h"

#include <QAbstractItemView>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QTest>
#include <QTextEdit>
#include <QToolBar>
#include <QTreeWidget>

using namespace TestSupport;

namespace {

// Runs one statement with its named parameters through sqlHelper::ExecuteSql; a call without
// parameters passes an empty Params. Nothing is returned, so the tests check what a statement did
// through the screens.
void exec(const QString& sql, const Params& params = Params()) { sqlHelper::ExecuteSql(sql, params); }

// Unit ids are raised before each use, so the first unit gets 5001. This counter is never reset,
// so units keep new ids from test to test, and they stay clear of the goods ids 1 to 45.
int g_unitId = 5000;
// Bill and detail-row counters. init() sets both back to 0, so each test's first bill and first
// row get id 1.
int g_billId = 0;
int g_rowId = 0;

// A goods item of one default unit whose balance is `balance` pieces (an approved stock-in or
// stock-out of account 3; none for 0).
void addGoods(int id, const QString& code, const QString& name, double balance)
{
    // Every item gets goods type 0, its code as its pinyin, an empty description, upper and lower
    // limits 100 and 1, and the status 启用. Only the id, code and name come from the caller.
    exec(QStringLiteral("insert into tb_goods_head (id,goodsTypeId,goodsCode,goodsName,goodsDesc,pinyin,upqty,downqty,status)"
                        " values (@id,0,@c,@n,'',@c,100,1,'启用')"),
         {{QStringLiteral("@id"), id}, {QStringLiteral("@c"), code}, {QStringLiteral("@n"), name}});
    // The one default unit is '个' with packQty 1 and weight 1, so an item's balance in pieces
    // equals the quantity of its bill row.
    exec(QStringLiteral("insert into tb_goods_detail (id,headId,isDefault,unit,packQty,weight) values (@id,@h,1,'个',1,1)"),
         {{QStringLiteral("@id"), ++g_unitId}, {QStringLiteral("@h"), id}});
    // A zero balance writes no bill at all. The ledger then lists the item only when its search
    // asks for zero balances, as headerSort does for C3.
    if (balance == 0)
        return;
    // The sign of the balance picks the table: 4 writes a stock-in bill with qty 4, and -3 writes
    // a stock-out bill with qty 3 (std::abs below).
    const QString dir = balance > 0 ? QStringLiteral("rk") : QStringLiteral("ck");
    // Each item that moves gets a bill of its own. Its number is the direction plus the id, for
    // example "rk1", then "ck2".
    const int bill = ++g_billId;
    // The head is approved (ispass 1), belongs to account 3 and is dated 2024-03-01. Its other
    // fields are left to the table's defaults.
    exec(QStringLiteral("insert into tb_%1_head (id,accountId,billNo,ispass,createTime) values (@id,3,@no,1,'2024-03-01')").arg(dir),
         {{QStringLiteral("@id"), bill}, {QStringLiteral("@no"), dir + QString::number(bill)}});
    // One detail row per bill, with packQty and weight 1 so that qty alone decides the pieces.
    exec(QStringLiteral("insert into tb_%1_detail (id,headId,goodsId,qty,packQty,weight) values (@id,@h,@g,@q,1,1)").arg(dir),
         {{QStringLiteral("@id"), ++g_rowId}, {QStringLiteral("@h"), bill}, {QStringLiteral("@g"), id},
          {QStringLiteral("@q"), std::abs(balance)}});
}

// The ledger's columns in the frame: 序号, 选中, id, then code, name, status and the pieces balance.
struct LedgerScreenState {
    // The dal is held by a shared pointer. The frame's config (c.data) and the search lambda both
    // use this same object.
    std::shared_ptr<dal_rpt_stock> dal = std::make_shared<dal_rpt_stock>();
    // The search reads these flags on every call. A test may set them after the frame is open and
    // before it loads or searches.
    bool includeZero = false;
    // When set, the search returns a record set that carries only str_MsgBox. This stands for a
    // failed engine call, whose text the frame shows as a critical message.
    bool fail = false;
    // Counts the calls of the search lambda, so a test can show that a click did not search.
    int searches = 0;
    QStringList actions;  // "key:id" of the row actions and toolbar keys heard
};

ReportFrameConfig ledgerConfig(std::shared_ptr<LedgerScreenState> state)
{
    // Each per-column list below (formatString pieces, sortFields, baseWidths, shares) has seven
    // entries in the same order, one for each grid column.
    ReportFrameConfig c;
    // The caption is the title of the frame's message boxes;
    // departmentWithoutTypesGetsTheOpenEmptyPanel reads it back as "库存账".
    c.caption = QStringLiteral("库存账");
    c.title = QStringLiteral("库存账");
    // Columns 0 to 2 are the frame's own 序号, 选中 and id. pagesOfFortyFiveRows checks that 选中 and id
    // are hidden.
    c.formatString = QStringLiteral("序号|选中|id|货品编码|货品名称|状态|库存数");
    // An empty sort field makes a header click on that column do nothing: headerSort clicks 序号 and
    // 选中 and the search count stays the same.
    c.sortFields = {QString(), QString(), QString(), QStringLiteral("goodsCode"), QStringLiteral("goodsName"),
                    QStringLiteral("status"), QStringLiteral("totalBlanceQty")};
    // The four data fields in the order of columns 3 to 6.
    c.shownFields = {QStringLiteral("goodsCode"), QStringLiteral("goodsName"), QStringLiteral("status"),
                     QStringLiteral("totalBlanceQty")};
    c.baseWidths = {600, 0, 0, 1200, 2000, -1, 1000};
    // The shares add up to 1.0 (0.3 + 0.5 + 0.2). Any width above the threshold goes to code, name
    // and balance only.
    c.shares = {0, 0, 0, 0.3, 0.5, 0, 0.2};
    // In twips: 12000 at 15 twips per pixel is 800 pixels, so the 1200-pixel windows opened here
    // are above it.
    c.widthThreshold = 12000;
    // The list starts sorted by code, descending. Of the 45 items, page 1 holds B45 to B26, page 2
    // A25 to A06 and page 3 A05 to A01, as pagesOfFortyFiveRows expects.
    c.defaultSort = QStringLiteral("goodsCode");
    c.defaultDesc = true;
    c.data = state->dal;
    // The function code that must be in SysVar.Sys_funJoinCode for export. init() grants it, and
    // exportWithoutTheRightOrAfterAFailedSearch takes it away.
    c.exportRight = QStringLiteral("rpt_stock_export");
    c.exportTitle = QStringLiteral("库存账");
    c.exportCaptions = QStringLiteral("状态,货品类别,货品编码,货品名称");
    // The lambda holds its own shared pointer to the state, so it keeps working after g_lastState
    // has moved on to a newer frame.
    c.search = [state](frmReportFrame& f, const m_PageInfor& sort) {
        ++state->searches;
        if (state->fail) {
            m_rptRecordSet failed;
            failed.str_MsgBox = QStringLiteral("database is locked");
            return failed;
        }
        // A normal search builds the ledger conditions from the keyword box and includeZero. It
        // passes the account ids ticked in the panel and the sort the frame asks for.
        return state->dal->GetListForCondition(dal_rpt_stock::LedgerConditions(QString(), f.Keyword(), state->includeZero),
                                               f.AccountIds(), sort, QString(), QString());
    };
    return c;
}

// The state of the frame opened last. frmTestLedger and openConfigured both replace it, so a test
// reaches the flags and counters of the frame it has just made.
std::shared_ptr<LedgerScreenState> g_lastState;

// A ledger frame that takes no arguments, so ScreenRegistry::RegisterReport can create it. Each
// new instance gets a fresh state.
class frmTestLedger : public frmReportFrame {
public:
    // The state is made and stored in g_lastState while the config is built, before the base
    // constructor runs.
    explicit frmTestLedger(QWidget* parent = nullptr)
        : frmReportFrame(ledgerConfig(g_lastState = std::make_shared<LedgerScreenState>()), parent)
    {
    }
};

VSFlexGrid* grid(QWidget* f) { return ReportScreenTest::Grid(f); }
QStringList column(QWidget* f, int col) { return ReportScreenTest::Column(f, col); }

// The record count label. The texts expected are "记录数:45 条" with rows and "记录数: 0 条" without.
QString countText(QWidget* f) { return Child<QLabel>(f, "lab_recordCount")->text(); }
QString pageText(QWidget* f) { return Child<QLineEdit>(f, "txt_PageIndex")->text(); }
void click(QWidget* f, const char* name) { Child<QPushButton>(f, name)->click(); }
// A click on a label that acts on clicks (the panels' "X"); false when there is no such label.
bool clickLabel(QWidget* f, const QString& name)
{
    // Child may give no label here. The return turns that pointer into false, and no click is sent
    // then.
    auto* label = Child<QLabel>(f, name);
    if (label)
        QTest::mouseClick(label, Qt::LeftButton);
    return label;
}

// The darkest colour drawn in an area of an image (a text's own colour where a stroke covers a
// whole pixel), and the colour drawn most often there (its background).
QColor darkest(const QImage& image, const QRect& area)
{
    // Starts at white and keeps the pixel with the smallest sum of red, green and blue. An
    // all-white or empty area gives white, and on a tie the first pixel found stays.
    QColor out(255, 255, 255);
    // Limits the scan to the image, so an area that runs past the grab reads no pixel outside it.
    const QRect r = area.intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.red() + c.green() + c.blue() < out.red() + out.green() + out.blue())
                out = c;
        }
    return out;
}
QColor commonest(const QImage& image, const QRect& area)
{
    // Counts each exact QRgb value in the area; commonest is the background next to a text's few
    // pixels.
    QHash<QRgb, int> counts;
    const QRect r = area.intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            ++counts[image.pixel(x, y)];
    // The count starts from the value 0, so an empty area gives black. Among equal counts, the
    // hash's iteration order picks the winner.
    QRgb best = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > counts.value(best))
            best = it.key();
    return QColor(best);
}

// Whether two colours differ by at most 24 in each part (a thin stroke that covers no whole pixel
// takes a little of its background).
bool nearColour(const QColor& a, const QColor& b)
{
    // A tolerance of 24 in each channel: (0,0,192) and (20,10,210) are near, while (0,0,192) and
    // (0,0,160) are not.
    return std::abs(a.red() - b.red()) <= 24 && std::abs(a.green() - b.green()) <= 24
           && std::abs(a.blue() - b.blue()) <= 24;
}

// What of a shown report's page-size list is not in the pager's blue: the colours its text and its
// entries are drawn with, and the darkest colour drawn where its text stands; empty when all are.
QString pageSizeNotBlue(QWidget* f)
{
    // The pager's blue. pagerLook uses the same value for its labels and its page box.
    const QColor blue(0, 0, 192);
    auto* list = Child<QComboBox>(f, "comb_pageSize");
    QStringList wrong;
    // The three palette roles a combo box may draw its current text with; each must already be
    // blue.
    const QList<QPair<const char*, QPalette::ColorRole>> roles{
        {"ButtonText", QPalette::ButtonText}, {"Text", QPalette::Text}, {"WindowText", QPalette::WindowText}};
    for (const auto& role : roles)
        if (list->palette().color(role.second) != blue)
            wrong << QStringLiteral("%1 %2").arg(QLatin1String(role.first), list->palette().color(role.second).name());
    // Polishing first applies any style to the popup view, so its palette is read as it will be
    // shown.
    list->view()->ensurePolished();
    if (list->view()->palette().color(QPalette::Text) != blue)
        wrong << QStringLiteral("entries %1").arg(list->view()->palette().color(QPalette::Text).name());
    // Asks the style where the edit field lies, so the pixels scanned are those of the current
    // text and not of the arrow or the frame.
    QStyleOptionComboBox option;
    option.initFrom(list);
    option.currentText = list->currentText();
    const QRect field = list->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, list);
    // Renders the list as it stands. The darkest pixel in the field is the colour of its text.
    const QColor drawn = darkest(list->grab().toImage(), field);
    if (!nearColour(drawn, blue))
        wrong << QStringLiteral("drawn %1").arg(drawn.name());
    // An empty text means all three checks passed; otherwise it names each wrong colour, for the
    // failure message.
    return wrong.join(QStringLiteral(", "));
}

void enterPage(QWidget* f, const QString& text)
{
    // Types into the page box and presses Return, which is the way a user commits a page number.
    QLineEdit* box = Child<QLineEdit>(f, "txt_PageIndex");
    box->setText(text);
    QTest::keyClick(box, Qt::Key_Return);
}

void headerClick(QWidget* f, int col) { ReportScreenTest::HeaderClick(f, col); }
QStringList exported() { return ReportScreenTest::Exported(); }

// Column `letter` of the workbook from row 3 on.
QStringList workbookColumn(const QString& file, QChar letter, int rows)
{
    // Cells keyed by references such as "C3". A missing cell reads as an empty string, so asking
    // for one row past the data gives a trailing "".
    const QMap<QString, QString> cells = ReportScreenTest::ExportedCells(file);
    QStringList out;
    for (int r = 3; r < 3 + rows; ++r)
        out << cells.value(QString(letter) + QString::number(r));
    return out;
}

// Picks the lookup dialog's row whose column 3 reads `text`.
void answerLookup(const QString& text)
{
    // The handler acts on the next modal dialog only, so it must be set up before the click that
    // opens the lookup.
    OnNextModal([text](QWidget* modal) {
        auto* dialog = qobject_cast<frm_select*>(modal);
        // Any other dialog is left alone.
        if (!dialog)
            return;
        auto* g = dialog->findChild<VSFlexGrid*>(QStringLiteral("vgInput"));
        // Scans the data rows below the fixed header for column 3 holding the text.
        for (int r = g->FixedRows(); r < g->Rows(); ++r)
            if (g->TextMatrix(r, 3) == text) {
                g->Select(r, 3);
                // Selects the row first, because B_SelectInput takes the current row.
                dialog->findChild<QPushButton*>(QStringLiteral("B_SelectInput"))->click();
                return;
            }
        // No row matches: the dialog is rejected, so the pick ends without a choice.
        dialog->reject();
    });
}

// A frame over the ledger configured by `adjust`, shown.
std::unique_ptr<frmReportFrame> openConfigured(const std::function<void(ReportFrameConfig&)>& adjust)
{
    // Replaces g_lastState just as frmTestLedger does, so the test's flags and counters reach this
    // frame.
    ReportFrameConfig c = ledgerConfig(g_lastState = std::make_shared<LedgerScreenState>());
    // adjust runs before the frame is built, so the constructor sees every field it changes.
    adjust(c);
    auto f = std::make_unique<frmReportFrame>(c);
    // 1200 pixels is 18000 twips, above the ledger's 12000 threshold.
    f->resize(1200, 700);
    f->show();
    return f;
}

// The report screens by number: 库存总账, 入库单据, 入库明细, 入库汇总, 出库单据, 出库明细, 出库汇总.
std::unique_ptr<frmReportFrame> reportScreen(int number)
{
    // Any number past 5 gives 出库汇总, the screen numbered 6.
    switch (number) {
    case 0: return std::make_unique<frm_rpt_stock>();
    case 1: return std::make_unique<frm_rpt_rkHead>();
    case 2: return std::make_unique<frm_rpt_rkDetail>();
    case 3: return std::make_unique<frm_rpt_rkSum>();
    case 4: return std::make_unique<frm_rpt_ckHead>();
    case 5: return std::make_unique<frm_rpt_ckDetail>();
    default: return std::make_unique<frm_rpt_ckSum>();
    }
}

}  // namespace

class tst_report_frame : public QObject {
    Q_OBJECT

    std::unique_ptr<ProgramFolder> folder;
    std::unique_ptr<MessageRecorder> messages;

    std::unique_ptr<frmTestLedger> openLedger()
    {
        // A ledger of fresh state at 1200 x 700, shown before any LoadData.
        auto f = std::make_unique<frmTestLedger>();
        f->resize(1200, 700);
        f->show();
        return f;
    }

    // 45 items: A01..A25 and B26..B45, each with a balance of 1.
    void fortyFive()
    {
        // i <= 25 gives 'A', and the number is padded to two digits: 1 gives "A01", 26 gives "B26"
        // and 45 gives "B45".
        for (int i = 1; i <= 45; ++i)
            addGoods(i, QStringLiteral("%1%2").arg(i <= 25 ? 'A' : 'B').arg(i, 2, 10, QLatin1Char('0')),
                     QStringLiteral("货品%1").arg(i), 1);
    }

private slots:
    void init()
    {
        // A new program folder and message recorder for each test, so no test sees another's files
        // or messages.
        folder = std::make_unique<ProgramFolder>();
        messages = std::make_unique<MessageRecorder>();
        ActAsDepartment(1);
        // Grants the ledger and its export; the "0" at the end is part of the list as the code
        // keeps it.
        SysVar.Sys_funJoinCode = QStringLiteral("rpt_stock,rpt_stock_export,0");
        // Bill and row ids start again at 1; g_unitId is left as it is (see its declaration).
        g_billId = 0;
        g_rowId = 0;
    }
    void cleanup()
    {
        // The recorder goes first, then the folder it was made after.
        messages.reset();
        folder.reset();
    }

    void loadDataTicksEveryPermittedType()
    {
        auto f = openLedger();
        f->LoadData();
        QTreeWidget* tree = Child<QTreeWidget>(f.get(), "tv_accountType");
        // The department's two account types. Both are ticked, and the box lists their names and
        // ids, each followed by a comma.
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
        // A search with no account ticked asks for one and does not list.
        QCOMPARE(messages->lastText(), QStringLiteral("请选中账目标识!"));
    }

    void departmentWithoutTypesGetsTheOpenEmptyPanel()
    {
        // "0" gives the department no account types at all.
        SysVar.Sys_accountJoinId = QStringLiteral("0");
        auto f = openLedger();
        f->LoadData();
        // One message only, with the ledger's caption as its title. The panel stays open and the
        // grid keeps its single blank row, numbered 1.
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
        QVERIFY(clickLabel(f.get(), QStringLiteral("lb_close")));
        QVERIFY(Child<QWidget>(f.get(), "pic_Box")->isHidden());
        // Still the one message: closing or reopening the panel reports nothing more.
        QCOMPARE(messages->messages.size(), 1);
    }

    void pagesOfFortyFiveRows()
    {
        fortyFive();
        auto f = openLedger();
        f->LoadData();
        // 45 rows at the default 20 per page: 21 grid rows (one header row and 20 data rows) and 3
        // pages, the last one holding 5.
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
        // 序号 continues across pages, so page 3 numbers its rows 41 to 45.
        QCOMPARE(column(f.get(), 0), (QStringList{"41", "42", "43", "44", "45"}));
        QCOMPARE(column(f.get(), 3), (QStringList{"A05", "A04", "A03", "A02", "A01"}));
        QVERIFY(Child<QPushButton>(f.get(), "btn_FirstPage")->isEnabled());
        QVERIFY(Child<QPushButton>(f.get(), "btn_PrevPage")->isEnabled());
        QVERIFY(!Child<QPushButton>(f.get(), "btn_NextPage")->isEnabled());
        QVERIFY(!Child<QPushButton>(f.get(), "btn_LastPage")->isEnabled());
        // Hidden check and id columns, the check column never filled; only the check column
        // editable is the grid's own affair.
        QCOMPARE(column(f.get(), 1), QStringList(5, QString()));
        QVERIFY(grid(f.get())->ColHidden(1));
        QVERIFY(grid(f.get())->ColHidden(2));
        QVERIFY(messages->messages.isEmpty());
    }

    // The pager as drawn: the count, "显示:", "of" and the page box's text in blue; the page box
    // and the page-count box with their texts centred.
    void pagerLook()
    {
        fortyFive();
        auto f = openLedger();
        f->LoadData();
        // Waits until the window is exposed, so grab() renders what the screen shows.
        QVERIFY(QTest::qWaitForWindowExposed(f.get()));
        QWidget* pager = Child<QWidget>(f.get(), "Pic_PagerBottom");
        const QImage drawn = pager->grab().toImage();
        // The widget's rectangle in the pager's coordinates, shrunk by inset on each side to leave
        // out a frame.
        const auto area = [pager](QWidget* w, int inset) {
            return QRect(w->mapTo(pager, QPoint()), w->size()).adjusted(inset, inset, -inset, -inset);
        };
        const QColor blue(0, 0, 192);
        QList<QLabel*> labels{Child<QLabel>(f.get(), "lab_recordCount")};
        for (QLabel* label : pager->findChildren<QLabel*>())
            if (label->text() == QStringLiteral("显示:") || label->text() == QStringLiteral("of"))
                labels << label;
        // Exactly the count label and one label each for "显示:" and "of".
        QCOMPARE(labels.size(), 3);
        for (QLabel* label : std::as_const(labels))
            QVERIFY2(nearColour(darkest(drawn, area(label, 0)), blue), qPrintable(label->text()));
        QCOMPARE(Child<QComboBox>(f.get(), "comb_pageSize")->currentText(), QStringLiteral("20"));
        QCOMPARE(pageSizeNotBlue(f.get()), QString());

        QLineEdit* page = Child<QLineEdit>(f.get(), "txt_PageIndex");
        QLineEdit* pages = Child<QLineEdit>(f.get(), "txt_MaxPageIndex");
        QCOMPARE(page->text(), QStringLiteral("1"));
        QCOMPARE(pages->text(), QStringLiteral("3"));
        // An inset of 3 keeps the box's border out of the darkest search.
        QVERIFY(nearColour(darkest(drawn, area(page, 3)), blue));
        for (QLineEdit* box : {page, pages}) {
            // Only the horizontal bits of the alignment are compared.
            QCOMPARE(box->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
            // The text's pixels (those not of the box's own colour) stand around its middle.
            const QRect inside = area(box, 3);
            // Any pixel that is not the background's colour counts as text.
            const QColor background = commonest(drawn, inside);
            // first starts at the right edge and last at the left, so an area without text leaves
            // first > last and fails the check below.
            int first = inside.right(), last = inside.left();
            for (int y = inside.top(); y <= inside.bottom(); ++y)
                for (int x = inside.left(); x <= inside.right(); ++x)
                    if (drawn.pixelColor(x, y) != background) {
                        first = std::min(first, x);
                        last = std::max(last, x);
                    }
            QVERIFY2(first <= last, qPrintable(box->objectName()));
            // Compares the centres as doubled sums to avoid halves. For an inside of 3 to 60 (sum
            // 63), text from 25 to 38 (sum 63) passes, and the tolerance of 4 allows an offset of
            // 2 pixels.
            QVERIFY2(std::abs((first + last) - (inside.left() + inside.right())) <= 4, qPrintable(box->objectName()));
        }

        // The page-size list is as blue in every report screen.
        for (int screen = 0; screen <= 6; ++screen) {
            std::unique_ptr<frmReportFrame> report = reportScreen(screen);
            report->resize(1200, 700);
            report->show();
            report->LoadData();
            QVERIFY(QTest::qWaitForWindowExposed(report.get()));
            QVERIFY(Child<QWidget>(report.get(), "Pic_PagerBottom")->isVisible());
            QCOMPARE(pageSizeNotBlue(report.get()), QString());
        }
    }

    void nothingFound()
    {
        fortyFive();
        auto f = openLedger();
        // A keyword that no code or name holds.
        Child<QLineEdit>(f.get(), "txt_KeyWord")->setText(QStringLiteral("nothing"));
        f->LoadData();
        // An empty result keeps one blank row numbered 1. The count reads 0, both page boxes read
        // 0 and every pager button is disabled.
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
        // With 3 pages, 0, letters and a negative number land on page 1 and 999 on the last page.
        // Both "2.5" and "1.5" land on page 2, and "3abc" on page 3.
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
        // Page 2 first, so a typed text that falls back to page 1 shows as a change.
        click(f.get(), "btn_NextPage");
        enterPage(f.get(), typed);
        QCOMPARE(pageText(f.get()), page);
        // The first row's 序号 is (page - 1) * 20 + 1, for example 41 on page 3, so this checks the
        // rows as well as the box.
        QCOMPARE(grid(f.get())->TextMatrix(1, 0), QString::number((page.toInt() - 1) * 20 + 1));
    }

    void sizeAndResearchBringThePageIn()
    {
        fortyFive();
        auto f = openLedger();
        f->LoadData();
        click(f.get(), "btn_LastPage");
        QCOMPARE(pageText(f.get()), QStringLiteral("3"));
        // At 50 per page all 45 rows fit on page 1: 46 grid rows with the header.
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
        // Balances 4, -3, 0 and -4: two stock-in and two stock-out bills, and C3 without any bill.
        addGoods(1, QStringLiteral("C1"), QStringLiteral("中"), 4);
        addGoods(2, QStringLiteral("C2"), QStringLiteral("阿"), -3);
        addGoods(3, QStringLiteral("C3"), QStringLiteral("北"), 0);
        addGoods(4, QStringLiteral("C4"), QStringLiteral("东"), -4);
        auto f = openLedger();
        // Set after opening and before LoadData, so the first search already lists C3.
        g_lastState->includeZero = true;
        f->LoadData();
        // Each click on a column that sorts flips the direction, whichever column it is. The
        // default descends, so this click ascends, the first click on column 6 descends and the
        // second ascends.
        headerClick(f.get(), 4);
        QCOMPARE(column(f.get(), 4), (QStringList{"阿", "北", "东", "中"}));
        headerClick(f.get(), 6);
        QCOMPARE(column(f.get(), 6), (QStringList{"4", "0", "-3", "-4"}));
        headerClick(f.get(), 6);
        QCOMPARE(column(f.get(), 6), (QStringList{"-4", "-3", "0", "4"}));
        // 序号 and 选中 search nothing: the order stays.
        const int searches = g_lastState->searches;
        headerClick(f.get(), 0);
        headerClick(f.get(), 1);
        QCOMPARE(g_lastState->searches, searches);
        QCOMPARE(column(f.get(), 6), (QStringList{"-4", "-3", "0", "4"}));
        QCOMPARE(f->PageInfo().str_orderBy, QStringLiteral("totalBlanceQty"));
    }

    // A header click on a list without rows (nothing found, or a failed search) neither flips the
    // direction nor searches: the first click on a filled list still sorts ascending.
    void headerClickOnAnEmptyList_data()
    {
        QTest::addColumn<bool>("failed");
        QTest::newRow("nothing found") << false;
        QTest::newRow("failed search") << true;
    }
    void headerClickOnAnEmptyList()
    {
        QFETCH(bool, failed);
        addGoods(1, QStringLiteral("C1"), QStringLiteral("中"), 4);
        addGoods(2, QStringLiteral("C2"), QStringLiteral("阿"), 3);
        auto f = openLedger();
        // The failed case leaves the keyword empty, so only the fail flag empties the list.
        g_lastState->fail = failed;
        Child<QLineEdit>(f.get(), "txt_KeyWord")->setText(failed ? QString() : QStringLiteral("nothing"));
        f->LoadData();
        QCOMPARE(countText(f.get()), QStringLiteral("记录数: 0 条"));
        const int searches = g_lastState->searches;
        headerClick(f.get(), 4);
        headerClick(f.get(), 3);
        QCOMPARE(g_lastState->searches, searches);
        QCOMPARE(f->PageInfo().str_orderBy, QStringLiteral("goodsCode"));
        // The default goodsCode descending stays after both clicks.
        QVERIFY(f->PageInfo().isDesc);

        g_lastState->fail = false;
        Child<QLineEdit>(f.get(), "txt_KeyWord")->clear();
        click(f.get(), "btn_search");
        // The search after the failure still descends (C2, C1), and one click then ascends.
        QCOMPARE(column(f.get(), 3), (QStringList{"C2", "C1"}));
        headerClick(f.get(), 3);
        QCOMPARE(column(f.get(), 3), (QStringList{"C1", "C2"}));
        QVERIFY(!f->PageInfo().isDesc);
    }

    // A failed rebuild shows the engine's text titled with the report's caption, on every report
    // screen; the grid is left empty.
    void failedRebuildTitledWithTheCaption_data()
    {
        QTest::addColumn<int>("screen");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("breaking");
        // Renaming ispass breaks every query that reads it. The stock-in table serves screens 0 to
        // 3, including the ledger, and the stock-out table serves 4 to 6.
        const QString rk = QStringLiteral("alter table tb_rk_head rename column ispass to ispassGone");
        const QString ck = QStringLiteral("alter table tb_ck_head rename column ispass to ispassGone");
        QTest::newRow("库存总账") << 0 << "库存总账" << rk;
        QTest::newRow("入库单据") << 1 << "入库单据" << rk;
        QTest::newRow("入库明细") << 2 << "入库明细" << rk;
        QTest::newRow("入库汇总") << 3 << "入库汇总" << rk;
        QTest::newRow("出库单据") << 4 << "出库单据" << ck;
        QTest::newRow("出库明细") << 5 << "出库明细" << ck;
        QTest::newRow("出库汇总") << 6 << "出库汇总" << ck;
    }
    void failedRebuildTitledWithTheCaption()
    {
        QFETCH(int, screen);
        QFETCH(QString, caption);
        QFETCH(QString, breaking);
        // The table is broken before the screen is made, so its first LoadData meets the failure.
        exec(breaking);
        std::unique_ptr<frmReportFrame> f = reportScreen(screen);
        f->resize(1200, 700);
        f->show();
        f->LoadData();
        QCOMPARE(f->windowTitle(), caption);
        QCOMPARE(messages->messages.size(), 1);
        // The engine's own text, which names the column, is shown as it comes.
        QVERIFY2(messages->lastText().contains(QStringLiteral("ispass")), qPrintable(messages->lastText()));
        QCOMPARE(messages->messages.last().title, caption);
        QCOMPARE(messages->messages.last().icon, MsgBox::Critical);
        QCOMPARE(countText(f.get()), QStringLiteral("记录数: 0 条"));
        // HasResult is false, so the frame keeps no result from the failed search.
        QVERIFY(!f->HasResult());
    }

    // What each report screen shows: its toolbar buttons with one separator and a picture each
    // (新增, 打印 and 关闭 those of the bill screens), the partner box before or after the dates,
    // the approval labels green and red in bold 宋体 9, the account panel over the grid under its
    // box, and the hidden check box 全选.
    void screenLook_data()
    {
        QTest::addColumn<int>("screen");
        QTest::addColumn<QString>("toolbar");
        // 1: the partner box stands left of the dates; 0: right of them.
        QTest::addColumn<int>("partnerFirst");  // -1: no partner box
        // Visible toolbar actions by text, with "|" for the separator.
        QTest::newRow("库存总账") << 0 << "导出 打印 | 关闭" << -1;
        QTest::newRow("入库单据") << 1 << "导出 新增 | 关闭" << 1;
        QTest::newRow("入库明细") << 2 << "导出 | 关闭" << 0;
        QTest::newRow("入库汇总") << 3 << "导出 | 关闭" << 1;
        QTest::newRow("出库单据") << 4 << "导出 新增 | 打印 操作 关闭" << 1;
        QTest::newRow("出库明细") << 5 << "导出 新增 操作 | 打印 操作 关闭" << 0;
        QTest::newRow("出库汇总") << 6 << "导出 | 打印 操作 关闭" << 1;
    }
    void screenLook()
    {
        QFETCH(int, screen);
        QFETCH(QString, toolbar);
        QFETCH(int, partnerFirst);
        std::unique_ptr<frmReportFrame> f = reportScreen(screen);
        f->resize(1200, 700);
        f->show();
        f->LoadData();
        QVERIFY(QTest::qWaitForWindowExposed(f.get()));

        // Icons compare as 24 x 24 images.
        const auto image = [](const QIcon& icon) { return icon.pixmap(24, 24).toImage(); };
        // The expected picture for each action's objectName; operation and op share one.
        const QHash<QString, QImage> pictures{
            {QStringLiteral("export"), image(f->style()->standardIcon(QStyle::SP_DialogSaveButton))},
            {QStringLiteral("addNew"), image(frmBill::ToolbarPicture(QStringLiteral("addnew")))},
            {QStringLiteral("operation"), image(f->style()->standardIcon(QStyle::SP_FileDialogListView))},
            {QStringLiteral("print"), image(frmBill::ToolbarPicture(QStringLiteral("print")))},
            {QStringLiteral("op"), image(f->style()->standardIcon(QStyle::SP_FileDialogListView))},
            {QStringLiteral("close"), image(frmBill::ToolbarPicture(QStringLiteral("back")))}};
        QStringList shown;
        for (QAction* action : Child<QToolBar>(f.get(), "utoolbar")->actions()) {
            // Hidden actions are skipped, so a screen's list holds only the keys it shows.
            if (!action->isVisible())
                continue;
            shown << (action->isSeparator() ? QStringLiteral("|") : action->text());
            if (!action->isSeparator()) {
                QVERIFY(!action->icon().isNull());
                QCOMPARE(image(action->icon()), pictures.value(action->objectName()));
            }
        }
        QCOMPARE(shown.join(QLatin1Char(' ')), toolbar);

        const auto left = [&f](QWidget* w) { return w->mapTo(f.get(), QPoint()).x(); };
        if (partnerFirst >= 0) {
            // Screens 1 to 3 pick suppliers, screens 4 to 6 customers.
            QLineEdit* partner = screen < 4 ? Child<QLineEdit>(f.get(), "txt_supplierName")
                                            : Child<QLineEdit>(f.get(), "txt_customerName");
            QCOMPARE(left(partner) < left(Child<QDateEdit>(f.get(), "dt_createDateFrom")), partnerFirst == 1);
        }
        // Green (0,192,0) for lab_pass and red (192,0,0) for lab_nopass.
        const QList<QPair<const char*, QColor>> states{{"lab_pass", QColor(0, 192, 0)}, {"lab_nopass", QColor(192, 0, 0)}};
        for (const auto& state : states)
            if (auto* label = f->findChild<QLabel*>(QLatin1String(state.first))) {
                QCOMPARE(label->palette().color(QPalette::WindowText), state.second);
                QCOMPARE(label->font().family(), QStringLiteral("宋体"));
                QCOMPARE(label->font().pointSize(), 9);
                QVERIFY(label->font().bold());
            }

        QWidget* box = Child<QWidget>(f.get(), "pic_Box");
        QLineEdit* accounts = Child<QLineEdit>(f.get(), "txt_accountType");
        // The grid's place is read before the panel opens, to show that the panel lies over the
        // grid and does not push it.
        const QPoint gridAt = grid(f.get())->mapTo(f.get(), QPoint());
        click(f.get(), "btn_selectAccountType");
        QVERIFY(box->isVisible());
        // The panel keeps a fixed 296 x 265 pixels.
        QCOMPARE(box->size(), QSize(296, 265));
        // The panel's top-left corner is the bottom-left corner of the account box.
        QCOMPARE(box->mapTo(f.get(), QPoint()), accounts->mapTo(f.get(), QPoint(0, accounts->height())));
        QCOMPARE(grid(f.get())->mapTo(f.get(), QPoint()), gridAt);
        QVERIFY(box->geometry().intersects(QRect(gridAt, grid(f.get())->size())));

        auto* all = Child<QCheckBox>(f.get(), "CheckAll");
        QCOMPARE(all->text(), QStringLiteral("全选"));
        QVERIFY(all->isHidden());

        // The filter panel as drawn: every label's text and the zero box's text in dark grey on the
        // panel's colour (the title and the two state labels have colours of their own).
        QWidget* panel = Child<QWidget>(f.get(), "pic_title");
        const QImage drawn = panel->grab().toImage();
        // Dark grey text on the panel colour (228,226,213).
        const QColor grey(64, 64, 64), panelColour(228, 226, 213);
        for (QLabel* label : panel->findChildren<QLabel*>()) {
            const QString name = label->objectName();
            // Hidden labels are skipped, and so are the title and the two state labels, which have
            // colours of their own.
            if (!label->isVisible() || name == QLatin1String("lab_title") || name == QLatin1String("lab_pass")
                || name == QLatin1String("lab_nopass"))
                continue;
            const QRect area(label->mapTo(panel, QPoint()), label->size());
            // An exact match, unlike the pager's blue, which nearColour tests.
            QVERIFY2(darkest(drawn, area) == grey, qPrintable(label->text()));
        }
        if (auto* zero = f->findChild<QCheckBox*>(QStringLiteral("Chk_ContainerZero"))) {
            QStyleOptionButton option;
            option.initFrom(zero);
            option.text = zero->text();
            // The check box's text area as the style lays it out, moved into the panel's
            // coordinates to match the grab.
            const QRect text = zero->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, zero)
                                   .translated(zero->mapTo(panel, QPoint()));
            QCOMPARE(darkest(drawn, text), grey);
            QCOMPARE(commonest(drawn, text), panelColour);
        }

        // Every "..." button: Arial 7.5 at 300 x 300 twips.
        const QList<QPushButton*> picks = [&f] {
            QList<QPushButton*> out;
            for (QPushButton* b : f->findChildren<QPushButton*>())
                if (b->text() == QLatin1String("..."))
                    out << b;
            return out;
        }();
        // The ledger has at least one "..." button, each other screen at least two.
        QVERIFY(picks.size() >= (screen == 0 ? 1 : 2));
        for (QPushButton* pick : picks) {
            // 20 pixels at 15 twips per pixel is 300 twips.
            QCOMPARE(pick->size(), QSize(20, 20));
            QCOMPARE(pick->font().family(), QStringLiteral("Arial"));
            QCOMPARE(pick->font().pointSizeF(), 7.5);
        }

        // The account types open as folders.
        QTreeWidget* tree = Child<QTreeWidget>(f.get(), "tv_accountType");
        QVERIFY(tree->topLevelItemCount() > 0);
        // Each top-level account type shows the style's open-folder icon, compared at 16 x 16.
        for (int i = 0; i < tree->topLevelItemCount(); ++i)
            QCOMPARE(tree->topLevelItem(i)->icon(0).pixmap(16, 16).toImage(),
                     f->style()->standardIcon(QStyle::SP_DirOpenIcon).pixmap(16, 16).toImage());

        // The panels' "X": a label in Arial 9 that closes its panel on a click.
        QStringList closes{QStringLiteral("lb_close")};
        // 入库汇总 and 出库汇总 each have one more panel with its own "X".
        if (screen == 3)
            closes << QStringLiteral("lb_CloseImportType");
        if (screen == 6)
            closes << QStringLiteral("lb_CloseExportType");
        for (const QString& name : std::as_const(closes)) {
            auto* x = Child<QLabel>(f.get(), name);
            QVERIFY(x);
            QCOMPARE(x->text(), QStringLiteral("X"));
            QCOMPARE(x->font().family(), QStringLiteral("Arial"));
            QCOMPARE(x->font().pointSize(), 9);
            QWidget* owner = x->parentWidget();
            // The panel is shown first, so that its being hidden after the click is the click's
            // doing.
            owner->show();
            QVERIFY(clickLabel(f.get(), name));
            QVERIFY2(owner->isHidden(), qPrintable(name));
        }
        QVERIFY(messages->messages.isEmpty());
    }

    void exportHoldsEveryRowInTheScreensOrder()
    {
        fortyFive();
        auto f = openLedger();
        f->LoadData();
        // Default descending, so the first click ascends and the second descends again.
        headerClick(f.get(), 3);  // the first click ascends
        headerClick(f.get(), 3);  // the second descends
        click(f.get(), "btn_NextPage");
        // Page 2 of the descending list starts with A25.
        QCOMPARE(grid(f.get())->TextMatrix(1, 3), QStringLiteral("A25"));
        // Clears what earlier steps recorded before the export is triggered.
        messages->clear();
        Trigger(f.get(), "export");
        const QStringList files = exported();
        QCOMPARE(files.size(), 1);
        QStringList expected;
        // Every row of the last search, 45 codes from B45 down to A01, in the screen's order and
        // not only the page shown.
        for (int i = 45; i >= 1; --i)
            expected << QStringLiteral("%1%2").arg(i <= 25 ? 'A' : 'B').arg(i, 2, 10, QLatin1Char('0'));
        // Read from row 3 of column C; the 46th row asked for is empty, so the workbook ends after
        // the data.
        QCOMPARE(workbookColumn(files.first(), 'C', 46), expected + QStringList{QString()});
    }

    void exportWithoutTheRightOrAfterAFailedSearch()
    {
        fortyFive();
        auto f = openLedger();
        f->LoadData();
        // The export right is taken away after the list is loaded, so the refusal comes from the
        // export and not from the search.
        SysVar.Sys_funJoinCode = QStringLiteral("rpt_stock,0");
        messages->clear();
        Trigger(f.get(), "export");
        QCOMPARE(messages->messages.size(), 1);
        QVERIFY(exported().isEmpty());
        const QString noRight = messages->lastText();
        // The refusal is one message whose text is not empty, and no workbook is written.
        QVERIFY(!noRight.isEmpty());

        SysVar.Sys_funJoinCode = QStringLiteral("rpt_stock,rpt_stock_export,0");
        // The right is back, and the next search fails.
        g_lastState->fail = true;
        messages->clear();
        click(f.get(), "btn_search");
        QCOMPARE(messages->lastText(), QStringLiteral("database is locked"));
        QCOMPARE(messages->messages.last().icon, MsgBox::Critical);
        QCOMPARE(countText(f.get()), QStringLiteral("记录数: 0 条"));
        // After the failure the frame holds no result, no last condition and no condition text, so
        // export finds no rows.
        QVERIFY(!f->HasResult());
        QCOMPARE(f->LastCondition().sql, QString());
        QCOMPARE(Child<QTextEdit>(f.get(), "txt_condition_list")->toPlainText(), QString());
        Trigger(f.get(), "export");
        QCOMPARE(messages->lastText(), QStringLiteral("无记录导出!"));
        QVERIFY(exported().isEmpty());
    }

    // The frame's own filters: the dates (first of the month, today), the state boxes toggled by
    // their labels, the partner pick that fills the box without a search and ignores a blank code.
    void ownFilters()
    {
        // Registers the partner kinds, so the supplier pick opens its lookup.
        PartnersSelectKinds::Register();
        // Two partners: one with a normal code, one whose code is only blanks.
        exec(QStringLiteral("insert into tb_customer (id,utype,customerCode,uname,status) values "
                            "(31,0,'ct-2403-00001','正常商行',1),(32,0,'  ','无编码商行',1)"));
        auto f = openConfigured([](ReportFrameConfig& c) {
            c.dates = true;
            c.partner = {QStringLiteral("supplier"), QStringLiteral("供应商:"), QStringLiteral("txt_supplierName"),
                         QStringLiteral("btn_searchSupplier")};
            c.states = true;
        });
        const QDate today = QDate::currentDate();
        // The dates start at the first of the current month and end today, both written
        // yyyy-MM-dd.
        QCOMPARE(f->DateFrom(), QDate(today.year(), today.month(), 1).toString(QStringLiteral("yyyy-MM-dd")));
        QCOMPARE(f->DateTo(), today.toString(QStringLiteral("yyyy-MM-dd")));
        QCOMPARE(Child<QDateEdit>(f.get(), "dt_createDateTo")->displayFormat(), QStringLiteral("yyyy-MM-dd"));
        // Two clicks on each state label bring its box back to where it started.
        for (const char* name : {"lab_pass", "lab_nopass"}) {
            QTest::mouseClick(Child<QLabel>(f.get(), name), Qt::LeftButton);
            QTest::mouseClick(Child<QLabel>(f.get(), name), Qt::LeftButton);
        }
        // One more click on 未审核 leaves only it ticked, so both boxes start unticked.
        QTest::mouseClick(Child<QLabel>(f.get(), "lab_nopass"), Qt::LeftButton);
        QVERIFY(!f->PassTicked());
        QVERIFY(f->NoPassTicked());
        QCOMPARE(Child<QCheckBox>(f.get(), "check_nopass")->isChecked(), true);

        const int searches = g_lastState->searches;
        auto* pick = Child<QPushButton>(f.get(), "btn_searchSupplier");
        // Picking the partner whose code is only blanks leaves the typed partner empty.
        answerLookup(QStringLiteral("无编码商行"));
        pick->click();
        QCOMPARE(f->PartnerAsTyped(), QString());
        answerLookup(QStringLiteral("正常商行"));
        pick->click();
        // The normal partner fills the box by its name.
        QCOMPARE(Child<QLineEdit>(f.get(), "txt_supplierName")->text(), QStringLiteral("正常商行"));
        // Neither pick ran a search.
        QCOMPARE(g_lastState->searches, searches);
    }

    // A screen's own controls go where it asks on either line.
    void screenFiltersTakeTheirPlace()
    {
        QComboBox* type = nullptr;
        QCheckBox* zero = nullptr;
        QLineEdit* code = nullptr;
        auto f = openConfigured([](ReportFrameConfig&) {});
        type = f->AddCombo(2, QStringLiteral("货品类别:"), QStringLiteral("cobo_goodsTypeName"), true,
                           QStringLiteral("lab_accountType"));
        zero = f->AddCheck(2, QStringLiteral("包括库存为0的货品"), QStringLiteral("Chk_ContainerZero"));
        code = f->AddPickBox(1, QStringLiteral("货品编码:"), QStringLiteral("txt_goodsCode"), QStringLiteral("btn_goodsCode"));
        // Lets the layout settle before positions are read.
        QCoreApplication::processEvents();
        QVERIFY(type->isEditable());
        QCOMPARE(Child<QPushButton>(f.get(), "btn_goodsCode")->text(), QStringLiteral("..."));
        // The pick box takes at most 30 characters.
        QCOMPARE(code->maxLength(), 30);
        // Left to right: the type before the accounts, the zero box before 查询.
        const int y = Child<QLineEdit>(f.get(), "txt_accountType")->mapTo(f.get(), QPoint()).y();
        QCOMPARE(type->mapTo(f.get(), QPoint()).y(), y);
        QVERIFY(type->mapTo(f.get(), QPoint()).x() < Child<QLineEdit>(f.get(), "txt_accountType")->mapTo(f.get(), QPoint()).x());
        QVERIFY(zero->mapTo(f.get(), QPoint()).x() < Child<QPushButton>(f.get(), "btn_search")->mapTo(f.get(), QPoint()).x());
        QVERIFY(code->mapTo(f.get(), QPoint()).y() < y);
    }

    // Two header rows with merged captions and group colours, a hidden column, the status
    // pictures (a text without one stays alone) and the focus cell.
    void gridSettings()
    {
        addGoods(1, QStringLiteral("C1"), QStringLiteral("中"), 4);
        // The pictures of the program folder, drawn by the build.
        QDir().mkpath(folder->path() + QStringLiteral("Ico"));
        // The pictures come from the build, so the test compares against the files the program
        // ships with.
        for (const char* file : {"flg.ico", "ok_01.gif"})
            QVERIFY(QFile::copy(BuiltProgramDir() + QStringLiteral("Ico/") + QLatin1String(file),
                                folder->path() + QStringLiteral("Ico/") + QLatin1String(file)));
        auto f = openConfigured([](ReportFrameConfig& c) {
            c.headerRows = 2;
            c.headerTexts = {{"序号", "选中", "id", "货品编码", "货品名称", "状态", "汇总"},
                             {"序号", "选中", "id", "货品编码", "货品名称", "状态", "库存"}};
            c.mergeCols = {0, 1, 2, 3, 4, 5};
            c.mergeRows = {0};
            // The header colour that the check at row 0, column 6 reads back.
            c.headerColors = {{0, 6, 6, ReportRgb(255, 224, 192), ReportRgb(0, 0, 0)}};
            c.hiddenCols = {4};
            c.statusCol = 5;
            c.focusCol = 3;
        });
        f->LoadData();
        VSFlexGrid* g = grid(f.get());
        QCOMPARE(g->FixedRows(), 2);
        QCOMPARE(g->TextMatrix(0, 6), QStringLiteral("汇总"));
        QCOMPARE(g->TextMatrix(1, 6), QStringLiteral("库存"));
        QVERIFY(g->MergeCol(3));
        QVERIFY(!g->MergeCol(6));
        QVERIFY(g->MergeRow(0));
        QCOMPARE(g->MergeCells(), int(flexMergeFixedOnly));
        QCOMPARE(g->Cell(flexcpBackColor, 0, 6).toLongLong(), ReportRgb(255, 224, 192));
        QVERIFY(g->ColHidden(4));
        // With two header rows, the data start at row 2.
        QCOMPARE(g->TextMatrix(2, 3), QStringLiteral("C1"));
        QCOMPARE(g->TextMatrix(2, 5), QStringLiteral("启用"));
        // The status cell shows its text and the picture of flg.ico.
        QVERIFY(!g->Cell(flexcpPicture, 2, 5).value<QPixmap>().isNull());
        // 已审核 (of the bill lists) has its green tick.
        const QPixmap tick = VSFlexGrid::LoadPicture(folder->path() + QStringLiteral("Ico/ok_01.gif"));
        // The tick is a 16 x 16 picture, green at pixel (5,11) and transparent at its corner.
        QCOMPARE(tick.size(), QSize(16, 16));
        const QImage image = tick.toImage();
        QCOMPARE(QColor(image.pixel(5, 11)), QColor(0, 150, 40));
        QCOMPARE(qAlpha(image.pixel(0, 0)), 0);
        // 330 twips is 22 pixels.
        QCOMPARE(g->RowHeightMin(), 330);
        // The focus lands on the first data row, in the focus column.
        QCOMPARE(g->Row(), 2);
        QCOMPARE(g->Col(), 3);
        QVERIFY(Child<QWidget>(f.get(), "pic_content")->isVisible());
        QVERIFY(Child<QWidget>(f.get(), "Pic_PagerBottom")->isVisible());
        // Without its picture file the status text stands alone.
        QVERIFY(QFile::remove(ProcessFuntion::AppFolder() + QStringLiteral("Ico/flg.ico")));
        // One header row here, so the item stands in row 1.
        auto bare = openConfigured([](ReportFrameConfig& c) { c.statusCol = 5; });
        bare->LoadData();
        QCOMPARE(grid(bare.get())->TextMatrix(1, 5), QStringLiteral("启用"));
        QVERIFY(grid(bare.get())->Cell(flexcpPicture, 1, 5).value<QPixmap>().isNull());
    }

    // The row menu at the mouse on a right press and below a toolbar key; its entries and a double
    // click read the id of the current row (the blank row gives 0).
    void rowActions()
    {
        // Id 7, so every action recorded below can be checked for that id.
        addGoods(7, QStringLiteral("C7"), QStringLiteral("中"), 4);
        auto f = openConfigured([](ReportFrameConfig& c) {
            c.shownKeys << QStringLiteral("operation");
            c.rowMenu = {{QStringLiteral("menu_browse"), QStringLiteral("查看单据")},
                         {QStringLiteral("menu_delete"), QStringLiteral("删除单据")}};
            // The menu opens on the right press itself, not on the release.
            c.menuOnRightPress = true;
            c.rowAction = [](frmReportFrame& frame, const QString& key) {
                g_lastState->actions << key + QLatin1Char(':') + QString::number(frame.RowId(2));
            };
            c.doubleClick = [](frmReportFrame& frame) {
                g_lastState->actions << QStringLiteral("dbl:") + QString::number(frame.RowId(2));
            };
            c.toolbarAction = [](frmReportFrame& frame, const QString& key) {
                if (key == QLatin1String("operation"))
                    frame.PopupRowMenuBelow(key);
            };
        });
        // Before any search only the blank row is there, and its id reads 0.
        QCOMPARE(f->RowId(2), 0);  // the blank row before any search
        f->LoadData();
        VSFlexGrid* g = grid(f.get());
        // Makes the item's row current; the menu entries and the double click read that row.
        g->Select(1, 3);
        QWidget* cells = g->viewport();
        QTest::mousePress(cells, Qt::RightButton, {}, QPoint(60, 5));
        QVERIFY(f->RowMenu()->isVisible());
        Child<QAction>(f->RowMenu(), "menu_delete")->trigger();
        // The menu is hidden before the release, so the release and the double click reach the
        // grid.
        f->RowMenu()->hide();
        QTest::mouseRelease(cells, Qt::RightButton, {}, QPoint(60, 5));
        QTest::mouseDClick(cells, Qt::LeftButton, {}, QPoint(60, 5));
        // The toolbar key shows the same menu, below itself.
        Trigger(f.get(), "operation");
        QVERIFY(f->RowMenu()->isVisible());
        Child<QAction>(f->RowMenu(), "menu_browse")->trigger();
        f->RowMenu()->hide();
        // Three actions in their order, each with the item's id 7.
        QCOMPARE(g_lastState->actions, (QStringList{"menu_delete:7", "dbl:7", "menu_browse:7"}));
        // RowId(99) gives 0.
        QCOMPARE(f->RowId(99), 0);
    }

    // 打印 prints every row of the last search with the report's job; after a failed search the
    // job's no-row message and nothing started.
    void printKey()
    {
        fortyFive();
        // A template with one data column bound to goodsCode, so each row printed is one col1
        // element.
        const QString tplFolder = ProcessFuntion::AppFolder() + QStringLiteral("qvPrint/templeteXml/");
        QVERIFY(QDir().mkpath(tplFolder));
        QFile tpl(tplFolder + QStringLiteral("qv_stock_bill.xml"));
        QVERIFY(tpl.open(QIODevice::WriteOnly));
        tpl.write("<Content><DataDetail><DataCols><col1 BindField=\"goodsCode\"/></DataCols><DataRecord/></DataDetail></Content>");
        tpl.close();
        // Grants the ledger's print right but not its export right.
        SysVar.Sys_funJoinCode = QStringLiteral("rpt_stock,rpt_kczz_print,0");
        QStringList started;
        // The launcher records each command instead of starting anything.
        ReportPrint::SetLauncher([&started](const QString& command) { started << command; });
        auto f = openConfigured([](ReportFrameConfig& c) {
            c.shownKeys << QStringLiteral("print");
            c.print = ReportPrint::StockLedger(c.caption);
        });
        f->LoadData();
        Trigger(f.get(), "print");
        QCOMPARE(started.size(), 1);
        // The data file's name follows "FileName=" (9 characters) in the command.
        const QString file = started.first().mid(started.first().indexOf(QStringLiteral("FileName=")) + 9);
        QFile data(ProcessFuntion::AppFolder() + QStringLiteral("qvPrint/generateXml/") + file);
        QVERIFY(data.open(QIODevice::ReadOnly));
        const QString xml = QString::fromUtf8(data.readAll());
        // All 45 rows of the last search, not the 20 of the page shown.
        QCOMPARE(xml.count(QStringLiteral("<col1>")), 45);
        // The print keeps the screen's order, descending code.
        QVERIFY(xml.indexOf(QStringLiteral("B45")) < xml.indexOf(QStringLiteral("A01")));

        // After a failed search the print gives its no-row message and starts nothing more (still
        // one command).
        g_lastState->fail = true;
        click(f.get(), "btn_search");
        messages->clear();
        Trigger(f.get(), "print");
        QCOMPARE(messages->lastText(), QStringLiteral("当前库存表信息不存在!"));
        QCOMPARE(started.size(), 1);
        // The launcher captures the local list by reference, so it is removed before the list goes
        // out of scope.
        ReportPrint::SetLauncher(nullptr);
    }

    void oneWindowPerReport()
    {
        fortyFive();
        // Clears the registry so only the test's own screen is known under this key.
        ScreenRegistry::Clear();
        ScreenRegistry::RegisterReport<frmTestLedger>(QStringLiteral("menu_test_ledger"));
        // The first request makes the window, and AfterShown loads it: 45 rows.
        QWidget* first = ScreenRegistry::Instance(QStringLiteral("menu_test_ledger"));
        QVERIFY(first);
        ScreenRegistry::AfterShown(QStringLiteral("menu_test_ledger"), first);
        QCOMPARE(countText(first), QStringLiteral("记录数:45 条"));
        // Changes keyword, sort and page, to see whether the second request keeps them.
        Child<QLineEdit>(first, "txt_KeyWord")->setText(QStringLiteral("A"));
        click(first, "btn_search");
        headerClick(first, 3);  // ascending now
        click(first, "btn_NextPage");
        QWidget* second = ScreenRegistry::Instance(QStringLiteral("menu_test_ledger"));
        // A second request gives the same window.
        QCOMPARE(second, first);
        ScreenRegistry::AfterShown(QStringLiteral("menu_test_ledger"), second);
        // AfterShown on the window that is already open keeps its search: 25 rows, page 2, and
        // first row A21 of the ascending A01 to A25.
        QCOMPARE(countText(first), QStringLiteral("记录数:25 条"));
        QCOMPARE(pageText(first), QStringLiteral("2"));
        QCOMPARE(grid(first)->TextMatrix(1, 3), QStringLiteral("A21"));
        // The test deletes the window itself, then clears the registry.
        delete first;
        ScreenRegistry::Clear();
    }
};

QTEST_MAIN(tst_report_frame)
#include "tst_report_frame.moc"
