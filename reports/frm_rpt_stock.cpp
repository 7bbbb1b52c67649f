/*
 * Builds the stock ledger screen. LedgerConfig makes the data object and a config whose search
 * asks a condition function for the screen's filters. The constructor supplies that function, so
 * the goods-type box, the keyword and the zero-stock box are read fresh at each search. The
 * constructor then adds both filters to the built frame and fills the type list.
 */
#include "frm_rpt_stock.h"

#include "MsgBox.h"
#include "dal_rpt_stock.h"

#include <QCheckBox>
#include <QComboBox>

namespace {

const QString kCaption = QStringLiteral("库存总账");

// The screen's conditions come from its own filters, read at each search.
ReportFrameConfig LedgerConfig(const std::function<ConditionList()>& conditions)
{
    const auto dal = std::make_shared<dal_rpt_stock>();
    ReportFrameConfig c;
    c.caption = c.title = kCaption;
    c.SetColumns(dal_rpt_stock::Columns());
    c.defaultSort = QStringLiteral("goodsCode");
    c.defaultDesc = true;
    c.data = dal;
    c.shownKeys = {QStringLiteral("export"), QStringLiteral("print"), QStringLiteral("close")};
    c.exportRight = QStringLiteral("rpt_kczz_export");
    c.exportTitle = QStringLiteral("货品总账");
    c.print = ReportPrint::StockLedger(kCaption);
    const QString head = dal_rpt_stock::Columns().SelectHead();
    c.search = [dal, conditions, head](frmReportFrame& f, const m_PageInfor& sort) {
        // The conditions are evaluated here, at search time, not when the config is built.
        return dal->GetListForCondition(conditions(), f.AccountIds() + QLatin1Char('0'), sort, head, QString());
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
    // Ticked at start, so goods with zero stock are listed by default.
    Chk_ContainerZero->setChecked(true);
    LoadGoodsType();
}

void frm_rpt_stock::LoadGoodsType()
{
    cobo_goodsTypeName->clear();
    // A database error warns and leaves the list empty; the screen still opens.
    try {
        cobo_goodsTypeName->addItems(dal_rpt_stock::GoodsTypeNames());
    } catch (const DbError& e) {
        MsgBox::Warn(e.description());
    }
    // No type chosen: every type.
    cobo_goodsTypeName->setCurrentIndex(-1);
    cobo_goodsTypeName->clearEditText();
}
