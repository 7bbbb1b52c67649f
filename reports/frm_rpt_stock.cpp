#include "frm_rpt_stock.h"

#include "MsgBox.h"
#include "dal_rpt_stock.h"

#include <QCheckBox>
#include <QComboBox>

namespace {

const QString kCaption = QStringLiteral("库存总账");

// The page's fields, in the order of grid columns 3 to 19.
const QString kSelectHead = QStringLiteral(
    "select 0,id,status,goodsTypeName,goodsCode,goodsName,goodsDesc,upqty,downqty,unit,totalImportQty,"
    "totalExportQty,totalBlanceQty,totalImportWeight,totalExportWeight,totalBlanceWeight,totalImportDefaultQty,"
    "totalExportDefaultQty,totalBlanceDefaultQty ");

// The screen's conditions come from its own filters, read at each search.
ReportFrameConfig LedgerConfig(const std::function<ConditionList()>& conditions)
{
    const auto dal = std::make_shared<dal_rpt_stock>();
    ReportFrameConfig c;
    c.caption = c.title = kCaption;
    // The trailing spaces give the starting widths.
    c.formatString = QStringLiteral(
        "^序号 |^选中 |^ID   |^状态    |<货品类别     |<货品编码     |<货品名称       |<描述          "
        "|>上限   |>下限   |^单位 "
        "|>入库    |>出库    |>库存    |>入库    |>出库    |>库存    |>入库    |>出库    |>库存    ");
    const QStringList own = {QStringLiteral("序号"), QStringLiteral("选中"), QStringLiteral("ID"),
                             QStringLiteral("状态"), QStringLiteral("货品类别"), QStringLiteral("货品编码"),
                             QStringLiteral("货品名称"), QStringLiteral("描述"), QStringLiteral("上限"),
                             QStringLiteral("下限"), QStringLiteral("单位")};
    const QStringList moves = {QStringLiteral("入库"), QStringLiteral("出库"), QStringLiteral("库存")};
    QStringList top = own;
    QStringList bottom = own;
    for (const QString& group : {QStringLiteral("小件汇总"), QStringLiteral("重量汇总"), QStringLiteral("默认件数")}) {
        top << group << group << group;
        bottom << moves;
    }
    c.headerRows = 2;
    c.headerTexts = {top, bottom};
    c.mergeCols = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    c.mergeRows = {0};
    const qint64 pieces = ReportRgb(255, 224, 192);
    const qint64 units = ReportRgb(0, 128, 128);
    c.headerColors = {{0, 11, 13, pieces, ReportRgb(0, 0, 0)},
                      {1, 11, 13, pieces, ReportRgb(0, 0, 0)},
                      {0, 17, 19, units, ReportRgb(255, 255, 255)},
                      {1, 17, 19, units, ReportRgb(255, 255, 255)}};
    c.statusCol = 3;
    c.focusCol = 5;
    c.pageFields = {QStringLiteral("status"),
                    QStringLiteral("goodsTypeName"),
                    QStringLiteral("goodsCode"),
                    QStringLiteral("goodsName"),
                    QStringLiteral("goodsDesc"),
                    QStringLiteral("upqty"),
                    QStringLiteral("downqty"),
                    QStringLiteral("unit"),
                    QStringLiteral("totalImportQty"),
                    QStringLiteral("totalExportQty"),
                    QStringLiteral("totalBlanceQty"),
                    QStringLiteral("totalImportWeight"),
                    QStringLiteral("totalExportWeight"),
                    QStringLiteral("totalBlanceWeight"),
                    QStringLiteral("totalImportDefaultQty"),
                    QStringLiteral("totalExportDefaultQty"),
                    QStringLiteral("totalBlanceDefaultQty")};
    // 序号 and 选中 do not sort; every other column sorts by its own field.
    c.colFields = QStringList{QString(), QString(), QStringLiteral("id")} + c.pageFields;
    // Columns 0 to 3 keep the format string's widths.
    c.baseWidths = {-1, -1, -1, -1, 1260, 1260, 1440, 1350, 720, 720, 540, 810, 810, 810, 810, 810, 810, 810, 810, 810};
    c.shares = {0, 0, 0, 0, 0.05, 0.05, 0.1, 0.1, 0.05, 0.05, 0.05, 0.05, 0.1, 0.1,
                0.05, 0.05, 0.05, 0.05, 0.05, 0.05};
    c.widthThreshold = 16470;
    c.defaultSort = QStringLiteral("goodsCode");
    c.defaultDesc = true;
    c.data = dal;
    c.shownKeys = {QStringLiteral("export"), QStringLiteral("print"), QStringLiteral("close")};
    c.exportRight = QStringLiteral("rpt_kczz_export");
    c.exportTitle = QStringLiteral("货品总账");
    c.exportCaptions = QStringLiteral(
        "状态,货品类别,货品编码,货品名称,描述,上限,下限,单位,小件入库,小件出库,小件库存,入库重量,出库重量,库存重量,"
        "默认件数入库,默认件数出库,默认件数库存");
    c.print = ReportPrint::StockLedger(kCaption);
    c.search = [dal, conditions](frmReportFrame& f, const m_PageInfor& sort) {
        return dal->GetListForCondition(conditions(), f.AccountIds() + QLatin1Char('0'), sort, kSelectHead, QString());
    };
    return c;
}

}  // namespace

frm_rpt_stock::frm_rpt_stock(QWidget* parent)
    : frmReportFrame(LedgerConfig([this] {
                         return dal_rpt_stock::LedgerConditions(cobo_goodsTypeName->currentText(), Keyword(),
                                                                Chk_ContainerZero->isChecked());
                     }),
                     parent)
{
    setObjectName(QStringLiteral("frm_rpt_stock"));
    cobo_goodsTypeName = AddCombo(2, QStringLiteral("货品类别:"), QStringLiteral("cobo_goodsTypeName"), true,
                                  QStringLiteral("lab_accountType"));
    Chk_ContainerZero = AddCheck(2, QStringLiteral("包括库存为0的货品"), QStringLiteral("Chk_ContainerZero"));
    Chk_ContainerZero->setChecked(true);
    LoadGoodsType();
}

void frm_rpt_stock::LoadGoodsType()
{
    cobo_goodsTypeName->clear();
    try {
        cobo_goodsTypeName->addItems(dal_rpt_stock::GoodsTypeNames());
    } catch (const DbError& e) {
        MsgBox::Warn(e.description());
    }
    // No type chosen: every type.
    cobo_goodsTypeName->setCurrentIndex(-1);
    cobo_goodsTypeName->clearEditText();
}
