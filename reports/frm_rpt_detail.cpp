#include "frm_rpt_detail.h"

#include "BillHeadAccess.h"
#include "BillStore.h"
#include "BillWriter.h"
#include "BillsScreens.h"
#include "GetvalueFunction.h"
#include "MsgBox.h"
#include "VSFlexGrid.h"
#include "dal_rpt_ckDetail.h"
#include "dal_rpt_rkDetail.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>

// What differs between the two detail lists' screens.
struct DetailScreen {
    bool out;                            // stock-out
    QString caption;                     // "入库明细" / "出库明细"
    ReportFrameConfig::Partner partner;  // the supplier / the customer
    QString billTypeLabel;               // "入库类别:" / "出库类别:"
    QString billTypeBox;                 // cobo_importType / cobo_exportType
    QString browseRight;
    QString deleteRight;
    QString exportRight;
    QStringList shownKeys;
    bool browseRightFirst;  // 查看单据 tests its right before it looks at the line
};

namespace {

const QString kAskDelete = QStringLiteral("是否删除当前单据?");

const DetailScreen kStockIn{
    false,
    QStringLiteral("入库明细"),
    {QStringLiteral("supplier"), QStringLiteral("供应商:"), QStringLiteral("txt_supplierName"),
     QStringLiteral("btn_searchSupplier")},
    QStringLiteral("入库类别:"),
    QStringLiteral("cobo_importType"),
    QStringLiteral("rpt_rk_detail_bill_browse"),
    QStringLiteral("rpt_rk_detail_bill_delete"),
    QStringLiteral("rpt_rk_detail_bill_export"),
    {QStringLiteral("export"), QStringLiteral("close")},
    false,
};

const DetailScreen kStockOut{
    true,
    QStringLiteral("出库明细"),
    {QStringLiteral("customer"), QStringLiteral("客户:"), QStringLiteral("txt_customerName"),
     QStringLiteral("btn_searchCustomer")},
    QStringLiteral("出库类别:"),
    QStringLiteral("cobo_exportType"),
    QStringLiteral("rpt_ck_detail_bill_browse"),
    QStringLiteral("rpt_ck_detail_bill_delete"),
    QStringLiteral("rpt_ck_detail_bill_export"),
    {QStringLiteral("export"), QStringLiteral("addNew"), QStringLiteral("operation"), QStringLiteral("sp2"),
     QStringLiteral("print"), QStringLiteral("op"), QStringLiteral("close")},
    true,
};

ReportFrameConfig config(const DetailScreen& s, const std::shared_ptr<dal_rpt_detail>& data)
{
    ReportFrameConfig c;
    c.caption = c.title = s.caption;
    c.dates = true;
    c.partner = s.partner;
    c.states = true;

    c.SetColumns(data->Direction().columns);
    c.noWidthStep = true;
    c.defaultSort = QStringLiteral("createTime");
    c.defaultDesc = true;
    c.data = data;
    c.search = [](frmReportFrame& f, const m_PageInfor& sort) {
        return static_cast<frm_rpt_detail&>(f).List(sort);
    };

    c.shownKeys = s.shownKeys;
    c.exportRight = s.exportRight;
    c.exportTitle = s.caption;
    // "operation" pops the row menu below its button; 新增, 打印 and the second 操作 do nothing.
    c.toolbarAction = [](frmReportFrame& f, const QString& key) {
        if (key == QLatin1String("operation"))
            f.PopupRowMenuBelow(key);
    };

    c.rowMenu = {{QStringLiteral("menu_BrowseBill"), QStringLiteral("查看单据")},
                 {QStringLiteral("menu_DeleteBill"), QStringLiteral("删除单据")}};
    c.menuOnRightPress = true;
    c.rowAction = [](frmReportFrame& f, const QString& key) {
        auto& screen = static_cast<frm_rpt_detail&>(f);
        if (key == QLatin1String("menu_BrowseBill"))
            screen.BrowseBill();
        else if (key == QLatin1String("menu_DeleteBill"))
            screen.DeleteBill();
    };
    c.doubleClick = [](frmReportFrame& f) { static_cast<frm_rpt_detail&>(f).BrowseBill(); };
    return c;
}

std::shared_ptr<dal_rpt_detail> makeData(const DetailScreen& s)
{
    if (s.out)
        return std::make_shared<dal_rpt_ckDetail>();
    return std::make_shared<dal_rpt_rkDetail>();
}

BillsScreens::BillKind billKind(const DetailScreen& s)
{
    return s.out ? BillsScreens::BillKind::StockOut : BillsScreens::BillKind::StockIn;
}

}  // namespace

frm_rpt_detail::frm_rpt_detail(const DetailScreen& screen, QWidget* parent)
    : frm_rpt_detail(screen, makeData(screen), parent)
{
}

frm_rpt_detail::frm_rpt_detail(const DetailScreen& screen, std::shared_ptr<dal_rpt_detail> data, QWidget* parent)
    : frmReportFrame(config(screen, data), parent), m_screen(screen), m_data(std::move(data))
{
    setObjectName(screen.out ? QStringLiteral("frm_rpt_ckDetail") : QStringLiteral("frm_rpt_rkDetail"));
    // Line 1: the goods type first; line 2: the bill type before the accounts, the goods code
    // before the keyword.
    cobo_goodsTypeName = AddCombo(1, QStringLiteral("货品类别:"), QStringLiteral("cobo_goodsTypeName"), true,
                                  QStringLiteral("lab_createDate"));
    cobo_billType = AddCombo(2, screen.billTypeLabel, screen.billTypeBox, true, QStringLiteral("lab_accountType"));
    txt_goodsCode =
        AddTextBox(2, QStringLiteral("货品编码:"), QStringLiteral("txt_goodsCode"), QStringLiteral("lab_keyWord"));
    // Both approval states are listed until the user clears one.
    for (const char* name : {"check_pass", "check_nopass"})
        if (auto* box = findChild<QCheckBox*>(QLatin1String(name)))
            box->setChecked(true);
    LoadPickLists();
}

void frm_rpt_detail::LoadPickLists()
{
    // Each box starts empty, no choice made: the filter is off until the user picks or types one.
    try {
        cobo_goodsTypeName->clear();
        cobo_goodsTypeName->addItems(dal_rpt_detail::GoodsTypeNames());
        cobo_goodsTypeName->setCurrentIndex(-1);
        const std::unique_ptr<BillStore> store = m_screen.out ? BillStore::StockOut() : BillStore::StockIn();
        cobo_billType->clear();
        cobo_billType->addItems(store->Load_BillType());
        cobo_billType->setCurrentIndex(-1);
    } catch (const DbError& e) {
        MsgBox::Warn(e.description());
    }
}

m_rptRecordSet frm_rpt_detail::List(const m_PageInfor& sort)
{
    const ConditionList head = dal_rpt_detail::HeadConditions(
        QDate::fromString(DateFrom(), QStringLiteral("yyyy-MM-dd")), QDate::fromString(DateTo(), QStringLiteral("yyyy-MM-dd")),
        AccountIds(), PassTicked(), NoPassTicked());
    // The list's values go in as typed; only the tests of whether a box is filled trim.
    const ConditionList list = m_data->ListConditions(cobo_goodsTypeName->currentText(), cobo_billType->currentText(),
                                                      PartnerAsTyped(), txt_goodsCode->text(), KeywordAsTyped());
    return m_data->GetListForCondition(head, list, sort, m_data->Direction().columns.SelectHead(), QString());
}

// The bill id of a line stands in its headId column.
int frm_rpt_detail::HeadIdCol() const { return m_data->Direction().columns.GridIndex(QStringLiteral("headId")); }

void frm_rpt_detail::BrowseBill()
{
    // Stock-out tests the right before it looks at the line, so its message shows on the blank line too.
    if (m_screen.browseRightFirst && !GetvalueFunction::HasFunction(m_screen.browseRight, true))
        return;
    const int id = RowId(HeadIdCol());
    if (id <= 0)
        return;
    if (!m_screen.browseRightFirst && !GetvalueFunction::HasFunction(m_screen.browseRight, true))
        return;
    BillsScreens::OpenBill(billKind(m_screen), id);
}

void frm_rpt_detail::DeleteBill()
{
    const int id = RowId(HeadIdCol());
    if (id <= 0)
        return;
    if (!GetvalueFunction::HasFunction(m_screen.deleteRight, true))
        return;
    try {
        // The stored bill decides, not the state shown since the search: another program may have
        // approved it meanwhile.
        const std::unique_ptr<BillStore> store = m_screen.out ? BillStore::StockOut() : BillStore::StockIn();
        if (store->GetModel(id).ispass != 0) {
            MsgBox::Warn(BillRefusal::ApprovedDelete(), m_screen.caption);
            return;
        }
        if (!MsgBox::AskYesNo(kAskDelete, m_screen.caption))
            return;
        // Every line the list holds of the bill, as its search computed them: the write refuses a
        // stored bill that is no longer that. A bill deleted and entered anew elsewhere takes the
        // same id, number and row ids, so only the values tell it. A list that holds no line of
        // the bill any more refuses as a changed bill does.
        const BillListedRows listed = m_data->Listed(id);
        const std::unique_ptr<BillWriter> writer = m_screen.out ? BillWriter::StockOut() : BillWriter::StockIn();
        m_DBresult result;
        if (listed.isEmpty())
            result.str_MsgBox = BillRefusal::ListChangedDelete();
        else
            result = writer->Delete(id, listed);
        if (!result.isResult) {
            // Approved in the moment between the question and the delete, or changed since the
            // search: the bill's own refusal, titled as the screen; anything else is the engine's
            // text. A changed bill leaves the list as it is.
            BillRefusal::ShowFailure(result, m_screen.caption);
            if (result.str_MsgBox == BillRefusal::ListChangedDelete())
                return;
        }
    } catch (const DbError& e) {
        MsgBox::Warn(e.description());
        return;
    }
    Search();
}

frm_rpt_rkDetail::frm_rpt_rkDetail(QWidget* parent) : frm_rpt_detail(kStockIn, parent) {}

frm_rpt_ckDetail::frm_rpt_ckDetail(QWidget* parent) : frm_rpt_detail(kStockOut, parent) {}
