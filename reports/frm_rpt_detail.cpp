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
    QString exportCaptions;
    QStringList shownKeys;
    bool browseRightFirst;  // 查看单据 tests its right before it looks at the line
    QString selectHead;     // the page's fields, read by name
};

namespace {

// The bill id of a line stands in its headId column.
constexpr int kHeadIdCol = 4;
// After the grid set-up the current cell is the first line's 账目标识.
constexpr int kFocusCol = 5;
// 单据号码, the one column whose equal neighbours merge.
constexpr int kBillNoCol = 6;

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
    QStringLiteral("账目标识,状态,单据号码,自定义单号,入库类别,供应商名称,货品类别,货品编码,货品名称,描述,单位,内装数,"
                   "重量,价格,数量,金额,小件数量,默认件数,重量小计,存放库位,批次号,备注,建单人,建单日期"),
    {QStringLiteral("export"), QStringLiteral("close")},
    false,
    QStringLiteral("select 0,id,passName,headId,accountName,billNo,ubillNo,utype,supplierName,goodsTypeName,goodsCode,"
                   "goodsDetailCode,goodsName,goodsDesc,unit,packQty,weight,inPrice,qty,totalAmount,totalQty,"
                   "totalDefaultQty,totalWeight,locationCode,lotNo,remark,creator,createTime "),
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
    QStringLiteral("账目标识,状态,单据号码,自定义单号,出库类别,客户名称,货品类别,货品编码,货品名称,描述,单位,内装数,"
                   "重量,售价,数量,金额,小件数量,默认件数,重量小计,存放库位,批次号,备注,建单人,建单日期"),
    {QStringLiteral("export"), QStringLiteral("addNew"), QStringLiteral("operation"), QStringLiteral("sp2"),
     QStringLiteral("print"), QStringLiteral("op"), QStringLiteral("close")},
    true,
    QStringLiteral("select 0,id,passName,headId,accountName,billNo,ubillNo,utype,customerName,goodsTypeName,goodsCode,"
                   "goodsDetailCode,goodsName,goodsDesc,unit,packQty,weight,inPrice,salePrice,qty,totalAmount,totalQty,"
                   "totalDefaultQty,totalWeight,locationCode,lotNo,remark,creator,createTime "),
};

// One grid column: its header piece (alignment mark, caption, the blanks of its width), the field
// it shows and sorts by, and whether it is hidden.
struct Column {
    QString piece;
    QString field;
    bool hidden;
};

QList<Column> columns(const DetailScreen& s)
{
    const QString partner = s.out ? QStringLiteral("customerName") : QStringLiteral("supplierName");
    QList<Column> c{
        {QStringLiteral("^序号 "), QStringLiteral("rowNo"), false},
        {QStringLiteral("^选中 "), QString(), true},
        {QStringLiteral("^ID   "), QStringLiteral("id"), true},
        {QStringLiteral("^状态     "), QStringLiteral("passName"), false},
        {QStringLiteral("<headId     "), QStringLiteral("headId"), true},
        {QStringLiteral("<账目标识      "), QStringLiteral("accountName"), false},
        {QStringLiteral("<单据号码      "), QStringLiteral("billNo"), false},
        {QStringLiteral("<自定义单号  "), QStringLiteral("ubillNo"), false},
        {s.out ? QStringLiteral("<出库类别 ") : QStringLiteral("<入库类别 "), QStringLiteral("utype"), false},
        {s.out ? QStringLiteral("<客户名称     ") : QStringLiteral("<供应商名称     "), partner, false},
        {QStringLiteral("^货品类别 "), QStringLiteral("goodsTypeName"), false},
        {QStringLiteral("<货品编码        "), QStringLiteral("goodsCode"), false},
        {QStringLiteral("<goodsDetailCode"), QStringLiteral("goodsDetailCode"), true},
        {QStringLiteral("<货品名称       "), QStringLiteral("goodsName"), false},
        {QStringLiteral("<描述      "), QStringLiteral("goodsDesc"), false},
        {QStringLiteral("^单位 "), QStringLiteral("unit"), false},
        {QStringLiteral(">内装数"), QStringLiteral("packQty"), false},
        {QStringLiteral(">重量  "), QStringLiteral("weight"), false},
    };
    // Stock-out writes its purchase price into the grid without showing it, and shows the sale price.
    if (s.out)
        c << Column{QStringLiteral(">进价    "), QStringLiteral("inPrice"), true}
          << Column{QStringLiteral(">售价    "), QStringLiteral("salePrice"), false};
    else
        c << Column{QStringLiteral(">价格    "), QStringLiteral("inPrice"), false};
    c << Column{QStringLiteral(">数量    "), QStringLiteral("qty"), false}
      << Column{QStringLiteral(">金额    "), QStringLiteral("totalAmount"), false}
      << Column{QStringLiteral(">小件数量"), QStringLiteral("totalQty"), true}
      << Column{QStringLiteral(">默认件数"), QStringLiteral("totalDefaultQty"), true}
      << Column{QStringLiteral(">重量小计"), QStringLiteral("totalWeight"), false}
      << Column{QStringLiteral(">存放库位 "), QStringLiteral("locationCode"), false}
      << Column{QStringLiteral(">批次号    "), QStringLiteral("lotNo"), false}
      << Column{QStringLiteral("<备注     "), QStringLiteral("remark"), false}
      << Column{QStringLiteral("<建单人  "), QStringLiteral("creator"), false}
      << Column{QStringLiteral("<建单日期    "), QStringLiteral("createTime"), false};
    return c;
}

ReportFrameConfig config(const DetailScreen& s, const std::shared_ptr<dal_rpt_detail>& data)
{
    ReportFrameConfig c;
    c.caption = c.title = s.caption;
    c.dates = true;
    c.partner = s.partner;
    c.states = true;

    QStringList pieces;
    const QList<Column> cols = columns(s);
    for (int i = 0; i < cols.size(); ++i) {
        pieces << cols[i].piece;
        c.colFields << cols[i].field;
        if (i >= 3)
            c.pageFields << cols[i].field;
        if (cols[i].hidden && i > 2)
            c.hiddenCols << i;
    }
    c.formatString = pieces.join(QLatin1Char('|'));
    c.mergeCols = {kBillNoCol};
    c.statusCol = 3;
    c.statusPictures = {{QStringLiteral("未审核"), QStringLiteral("flg3.ico")},
                        {QStringLiteral("已审核"), QStringLiteral("ok_01.gif")}};
    c.focusCol = kFocusCol;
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
    c.exportCaptions = s.exportCaptions;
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
    return m_data->GetListForCondition(head, list, sort, m_screen.selectHead, QString());
}

void frm_rpt_detail::BrowseBill()
{
    // Stock-out tests the right before it looks at the line, so its message shows on the blank line too.
    if (m_screen.browseRightFirst && !GetvalueFunction::HasFunction(m_screen.browseRight, true))
        return;
    const int id = RowId(kHeadIdCol);
    if (id <= 0)
        return;
    if (!m_screen.browseRightFirst && !GetvalueFunction::HasFunction(m_screen.browseRight, true))
        return;
    BillsScreens::OpenBill(billKind(m_screen), id);
}

void frm_rpt_detail::DeleteBill()
{
    const int id = RowId(kHeadIdCol);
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
        const std::unique_ptr<BillWriter> writer = m_screen.out ? BillWriter::StockOut() : BillWriter::StockIn();
        const m_DBresult result = writer->Delete(id);
        if (!result.isResult) {
            // Approved in the moment between the question and the delete: the bill's own refusal;
            // anything else is the engine's text.
            const bool approved = result.str_MsgBox == BillRefusal::ApprovedDelete();
            MsgBox::Warn(result.str_MsgBox, approved ? m_screen.caption : QStringLiteral("System"));
        }
    } catch (const DbError& e) {
        MsgBox::Warn(e.description());
        return;
    }
    Search();
}

frm_rpt_rkDetail::frm_rpt_rkDetail(QWidget* parent) : frm_rpt_detail(kStockIn, parent) {}

frm_rpt_ckDetail::frm_rpt_ckDetail(QWidget* parent) : frm_rpt_detail(kStockOut, parent) {}
