#include "BillAmounts.h"

#include "VbFormat.h"
#include "m_SysVar.h"

namespace BillAmounts {
namespace {

const QString kTotalFormat = QStringLiteral("￥#,##0.0#");

}  // namespace

RowAmount ComputeRow(const QString& qtyCell, const QString& priceCell)
{
    RowAmount r;
    // A numeric text is re-formatted; an empty cell or a text that is no number stays as it is.
    r.price = VbFormat::Format(priceCell, SysVar.Sys_PriceFormat);
    const double price = VbFormat::Val(VbFormat::FormatNumber(VbFormat::Val(r.price), SysVar.Sys_PriceFormat));
    r.amount = VbFormat::FormatNumber(VbFormat::Val(qtyCell) * price, SysVar.Sys_AmountFormat);
    return r;
}

QString TotalText(const QStringList& amountCells)
{
    double total = 0;
    for (const QString& cell : amountCells)
        total += VbFormat::Val(VbFormat::FormatNumber(VbFormat::Val(cell), SysVar.Sys_AmountFormat));
    return VbFormat::Format(VbFormat::FormatNumber(total, SysVar.Sys_AmountFormat), kTotalFormat);
}

}  // namespace BillAmounts
