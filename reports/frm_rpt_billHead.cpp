/*
 * Builds the two bill-head lists, stock-in and stock-out, from one table of settings per
 * direction. listConfig turns a BillListScreen into the ReportFrameConfig the frame runs; its
 * search, toolbar, row-menu and double-click callbacks cast the frame back to frm_rpt_billHead and
 * call its row actions. Each row action reads the current row's id, stops on an id of zero or
 * less, and checks a right named from the screen's prefix. Delete and approval hand the writer
 * what the data object still holds of the bill, and the writer refuses a bill that no longer
 * matches. Approval then updates the row in place, while delete searches again.
 */
#include "frm_rpt_billHead.h"

#include "BillHeadAccess.h"
#include "BillStore.h"
#include "BillWriter.h"
#include "BillsScreens.h"
#include "GetvalueFunction.h"
#include "MsgBox.h"
#include "ProcessFuntion.h"
#include "VSFlexGrid.h"
#include "dal_rpt_billHead.h"
#include "m_user.h"
#include "mod_public.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QMenu>

// What differs between the two bill lists.
struct BillListScreen {
    // Returns the direction; it is called wherever the columns are needed, so the object it
    // returns must outlive every screen built over it.
    const BillListDirection& (*list)();
    BillsScreens::BillKind kind;
    QString caption;                     // 入库单据
    ReportFrameConfig::Partner partner;  // 供应商: txt_supplierName ...
    QString typeLabel;                   // 入库类别:
    QString typeCombo;                   // cobo_importType
    // Kept as Latin-1 text, because HasRight and listConfig join it with their suffixes through
    // QLatin1String.
    const char* rights;                  // rpt_rkbill (+ _browse, _delete ...)
    // Of these keys, toolbarAction itself acts only on addNew.
    QStringList shownKeys;
    // LoadBillType calls this each time it fills the type box, so that store lives only for the
    // call.
    std::unique_ptr<BillStore> (*store)();
    // Writer() calls this once and keeps the result for the screen's life.
    std::unique_ptr<BillWriter> (*writer)();
};

namespace {

// The approval texts of the state column: DeleteBill and PassBill compare the trimmed cell with
// them, and PassBill writes one back and uses it as the key of the column's pictures.
const QString kPass = QStringLiteral("已审核");
const QString kNoPass = QStringLiteral("未审核");
// The frame writes a row's id into column 2.
constexpr int kIdCol = 2;

// Stock-in settings, with the supplier filter and three toolbar keys. The screen keeps a reference
// to this object, so it must outlive every frm_rpt_rkHead.
const BillListScreen kStockInList{
    &StockInBillList,
    BillsScreens::BillKind::StockIn,
    QStringLiteral("入库单据"),
    {QStringLiteral("supplier"), QStringLiteral("供应商:"), QStringLiteral("txt_supplierName"),
     QStringLiteral("btn_searchSupplier")},
    QStringLiteral("入库类别:"),
    QStringLiteral("cobo_importType"),
    "rpt_rkbill",
    {QStringLiteral("export"), QStringLiteral("addNew"), QStringLiteral("close")},
    &BillStore::StockIn,
    &BillWriter::StockIn,
};

// Stock-out settings, with the customer filter and six toolbar keys; of these, print and op do
// nothing here.
const BillListScreen kStockOutList{
    &StockOutBillList,
    BillsScreens::BillKind::StockOut,
    QStringLiteral("出库单据"),
    {QStringLiteral("customer"), QStringLiteral("客户:"), QStringLiteral("txt_customerName"),
     QStringLiteral("btn_searchCustomer")},
    QStringLiteral("出库类别:"),
    QStringLiteral("cobo_exportType"),
    "rpt_ckbill",
    {QStringLiteral("export"), QStringLiteral("addNew"), QStringLiteral("sp2"), QStringLiteral("print"),
     QStringLiteral("op"), QStringLiteral("close")},
    &BillStore::StockOut,
    &BillWriter::StockOut,
};

// The refusal of a row whose bill the list no longer holds (its private rows were dropped): as
// a bill changed since the search, the user searches again.
m_DBresult Changed(const QString& refusal)
{
    // Built locally and never sent to the writer. isResult is false and the text is the refusal,
    // so the callers' failure path shows it, and DeleteBill recognises it by comparing the text.
    m_DBresult result;
    result.isResult = false;
    result.str_MsgBox = refusal;
    return result;
}

// An unchecked downcast. It is correct only because listConfig, which installs every caller, feeds
// only frm_rpt_billHead's constructor.
frm_rpt_billHead& screenOf(frmReportFrame& frame) { return static_cast<frm_rpt_billHead&>(frame); }

// The search lambda holds dal by shared pointer but the direction by reference, so the direction
// returned by s.list() must stay alive as long as the frame.
ReportFrameConfig listConfig(const BillListScreen& s, const std::shared_ptr<dal_rpt_billHead>& dal)
{
    const BillListDirection& direction = s.list();
    ReportFrameConfig c;
    c.caption = c.title = s.caption;
    c.dates = true;
    c.partner = s.partner;
    c.partnerFirst = true;
    c.states = true;

    c.SetColumns(direction.columns);

    // Unapproved bills first, then approved, each newest bill date first.
    c.defaultSort = dal_rpt_billHead::kDefaultSort;
    c.defaultDesc = true;
    c.data = dal;
    // Computed once, so every search passes the same select list.
    const QString head = direction.columns.SelectHead();
    // Runs at each search and reads the filters then. Dates parse as yyyy-MM-dd, and a text that
    // fails becomes an invalid QDate handed on as is. The bill type goes in as the box's current
    // text, untrimmed.
    c.search = [dal, head, &direction](frmReportFrame& f, const m_PageInfor& sort) {
        const QString day = QStringLiteral("yyyy-MM-dd");
        const ConditionList heads =
            dal_rpt_billHead::HeadConditions(QDate::fromString(f.DateFrom(), day), QDate::fromString(f.DateTo(), day),
                                             f.AccountIds(), f.PassTicked(), f.NoPassTicked());
        const ConditionList rows =
            dal_rpt_billHead::ListConditions(direction, screenOf(f).TypeText(), f.PartnerAsTyped(),
                                             f.KeywordAsTyped());
        return dal->GetListForCondition(heads, rows, sort, head, QString());
    };

    c.shownKeys = s.shownKeys;
    // For example, rpt_rkbill gives rpt_rkbill_export for the stock-in list.
    c.exportRight = QLatin1String(s.rights) + QStringLiteral("_export");
    c.exportTitle = s.caption;
    // 打印 and 操作 do nothing.
    c.toolbarAction = [](frmReportFrame& f, const QString& key) {
        if (key == QLatin1String("addNew"))
            screenOf(f).AddNew();
    };

    // Four entries in this order; the constructor later puts a separator before menu_nopass, so
    // the approval pair stands apart from browse and delete.
    c.rowMenu = {{QStringLiteral("menu_BrowseBill"), QStringLiteral("查看单据")},
                 {QStringLiteral("menu_DeleteBill"), QStringLiteral("删除单据")},
                 {QStringLiteral("menu_nopass"), QStringLiteral("反审单据")},
                 {QStringLiteral("menu_pass"), QStringLiteral("审核单据")}};
    c.menuOnRightPress = true;
    // Any other key falls through and does nothing.
    c.rowAction = [](frmReportFrame& f, const QString& key) {
        frm_rpt_billHead& screen = screenOf(f);
        if (key == QLatin1String("menu_BrowseBill"))
            screen.BrowseBill();
        else if (key == QLatin1String("menu_DeleteBill"))
            screen.DeleteBill();
        else if (key == QLatin1String("menu_pass"))
            screen.PassBill(true);
        else if (key == QLatin1String("menu_nopass"))
            screen.PassBill(false);
    };
    c.doubleClick = [](frmReportFrame& f) { screenOf(f).BrowseBill(); };
    return c;
}

}  // namespace

// Makes a new data object for each screen, so two open lists never share the bills they hold.
frm_rpt_billHead::frm_rpt_billHead(const BillListScreen& screen, QWidget* parent)
    : frm_rpt_billHead(screen, std::make_shared<dal_rpt_billHead>(screen.list()), parent)
{
}

// The base is built from listConfig before m_screen, m_data and cobo_billType are set. TypeText
// reads cobo_billType, so no search may run before the body adds that box.
frm_rpt_billHead::frm_rpt_billHead(const BillListScreen& screen, std::shared_ptr<dal_rpt_billHead> data,
                                   QWidget* parent)
    : frmReportFrame(listConfig(screen, data), parent), m_screen(screen), m_data(std::move(data))
{
    setObjectName(screen.kind == BillsScreens::BillKind::StockIn ? QStringLiteral("frm_rpt_rkHead")
                                                                 : QStringLiteral("frm_rpt_ckHead"));
    // A child that is not found is skipped by the null test, not treated as an error.
    if (auto* dates = findChild<QLabel*>(QStringLiteral("lab_createDate")))
        dates->setText(QStringLiteral("建单日期:"));
    // Both approval states at start.
    for (const char* name : {"check_pass", "check_nopass"})
        if (auto* box = findChild<QCheckBox*>(QLatin1String(name)))
            box->setChecked(true);
    cobo_billType = AddCombo(2, screen.typeLabel, screen.typeCombo, true, QStringLiteral("lab_accountType"));
    // Finds 反审单据 by its key as the object name and puts the separator before it.
    RowMenu()->insertSeparator(RowMenu()->findChild<QAction*>(QStringLiteral("menu_nopass")));
    // Runs last, because it needs cobo_billType.
    LoadBillType();
}

frm_rpt_billHead::~frm_rpt_billHead() = default;

frm_rpt_rkHead::frm_rpt_rkHead(QWidget* parent) : frm_rpt_billHead(kStockInList, parent) {}
frm_rpt_ckHead::frm_rpt_ckHead(QWidget* parent) : frm_rpt_billHead(kStockOutList, parent) {}

QString frm_rpt_billHead::TypeText() const { return cobo_billType->currentText(); }

// Looked up by the passName key at every call, so it follows the direction's column order.
int frm_rpt_billHead::StateCol() const { return m_screen.list().columns.GridIndex(QStringLiteral("passName")); }

void frm_rpt_billHead::LoadBillType()
{
    // The enabled types of the direction, the box's text empty: the filter starts empty.
    cobo_billType->clear();
    // A database error warns and leaves the box empty; the screen still opens.
    try {
        cobo_billType->addItems(m_screen.store()->Load_BillType());
    } catch (const DbError& e) {
        MsgBox::Warn(e.description());
    }
    // No index and an empty edit text make TypeText return an empty string at the first search.
    cobo_billType->setCurrentIndex(-1);
    cobo_billType->clearEditText();
}

BillWriter& frm_rpt_billHead::Writer()
{
    // Created at the first delete or approval, then reused for every later write of this screen.
    if (!m_writer)
        m_writer = m_screen.writer();
    return *m_writer;
}

bool frm_rpt_billHead::HasRight(const char* action) const
{
    // Prefix plus action, for example rpt_ckbill and _delete give rpt_ckbill_delete.
    return GetvalueFunction::HasFunction(QLatin1String(m_screen.rights) + QLatin1String(action), true);
}

void frm_rpt_billHead::BrowseBill()
{
    // An id of zero or less, as on the blank row of an empty list, returns before any right is
    // checked.
    const int id = RowId(kIdCol);
    if (id <= 0 || !HasRight("_browse"))
        return;
    BillsScreens::OpenBill(m_screen.kind, id);
}

void frm_rpt_billHead::DeleteBill()
{
    const int id = RowId(kIdCol);
    if (id <= 0 || !HasRight("_delete"))
        return;
    const QString& title = m_screen.caption;
    // The shown state refuses an approved bill before the question; the stored bill is checked
    // again by the write.
    if (Grid()->TextMatrix(Grid()->Row(), StateCol()).trimmed() == kPass) {
        MsgBox::Warn(BillRefusal::ApprovedDelete(), title);
        return;
    }
    if (!MsgBox::AskYesNo(QStringLiteral("是否删除当前单据?"), title))
        return;
    try {
        // The stored bill decides: one approved since the search stays, with the same words; one
        // changed otherwise stays too, and the list with it, until the user searches again.
        const std::optional<BillListedHead> listed = m_data->Listed(id);
        // With nothing held for the id, the writer is not called; Changed builds the refusal
        // instead.
        const m_DBresult result = listed ? Writer().Delete(id, *listed) : Changed(BillRefusal::ListChangedDelete());
        if (!result.isResult) {
            BillRefusal::ShowFailure(result, title);
            // Only this refusal skips the new search; any other failure, and a database error,
            // still falls through to Search.
            if (result.str_MsgBox == BillRefusal::ListChangedDelete())
                return;
        }
    } catch (const DbError& e) {
        MsgBox::Warn(e.description());
    }
    Search();
}

void frm_rpt_billHead::PassBill(bool pass)
{
    const int id = RowId(kIdCol);
    if (id <= 0 || !HasRight(pass ? "_pass" : "_nopass"))
        return;
    const QString& title = m_screen.caption;
    // Row and column are taken before the dialogs, so the cell written at the end is the one the
    // user was asked about.
    const int row = Grid()->Row();
    const int stateCol = StateCol();
    // Approving an approved bill, or withdrawing an unapproved one, warns and stops before any
    // database work.
    if (Grid()->TextMatrix(row, stateCol).trimmed() == (pass ? kPass : kNoPass)) {
        MsgBox::Warn(
            pass ? QStringLiteral("当前单据已经审核,不能再审核!") : QStringLiteral("当前单据未审核,不能再反审!"),
            title);
        return;
    }
    if (!MsgBox::AskYesNo(pass ? QStringLiteral("是否 [审核] 当前单据?") : QStringLiteral("是否 [反审] 当前单据?"),
                          title))
        return;
    try {
        // A bill deleted since the search is refused, and so is one changed otherwise (its state
        // too): the write compares what the list holds of it with the stored bill.
        const std::optional<BillListedHead> listed = m_data->Listed(id);
        // Approve writes 1 and withdraw writes 0. The user and the time are read once, so the
        // stored bill and the list's copy get the same values.
        const int flag = pass ? 1 : 0;
        const QString user = CurrentUser.user;
        const QString time = mod_public::NowText(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
        const m_DBresult result =
            listed ? Writer().Update_pass(id, flag, user, time, *listed)
                   : Changed(pass ? BillRefusal::ListChangedApprove() : BillRefusal::ListChangedWithdraw());
        if (!result.isResult) {
            BillRefusal::ShowFailure(result, title);
            return;
        }
        // The list now holds the bill as its own write left it.
        m_data->Passed(id, flag, user, time);
    } catch (const DbError& e) {
        MsgBox::Warn(e.description());
        // Unlike DeleteBill, a database error returns here and leaves the row's cell as it was.
        return;
    }
    const QString text = pass ? kPass : kNoPass;
    // Only the current row's state text and picture change; nothing is searched again.
    Grid()->SetTextMatrix(row, stateCol, text);
    // The picture file is the name the column maps to the new state text, under the application
    // folder's Ico/ directory.
    Grid()->SetCell(flexcpPicture, row, stateCol,
                    VSFlexGrid::LoadPicture(ProcessFuntion::AppFolder() + QStringLiteral("Ico/")
                                            + m_screen.list().columns.Pictures().value(text)));
    MsgBox::Info(pass ? QStringLiteral("审核成功!") : QStringLiteral("反审成功!"), title);
}

void frm_rpt_billHead::AddNew()
{
    if (!HasRight("_add"))
        return;
    // A zero id and an empty name pass no partner, so the new bill starts with none chosen.
    BillsScreens::StartBillForPartner(m_screen.kind, 0, QString());
}
