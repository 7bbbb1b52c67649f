#pragma once
// The row amount and the bill total of the bill screens, computed from the grid's texts alone:
// a price cell is re-formatted with the price format, the amount is the quantity times that price
// rounded to three decimals, and the total adds every row's amount, each rounded the same way.
// Texts read as numbers by their leading number ("" and "abc" read 0).
#include <QString>
#include <QStringList>

namespace BillAmounts {

struct RowAmount {
    QString price;   // the price cell re-formatted ("2.5" -> "2.5", "1.23456" -> "1.235", "" stays "")
    QString amount;  // quantity x price in the amount format ("7.5"; "0.0" without a price)
};

// The row's new price and amount cells from its quantity and price cells.
RowAmount ComputeRow(const QString& qtyCell, const QString& priceCell);

// The total of the amount cells of every data row, as the bill's total box shows it ("￥1,007.5").
QString TotalText(const QStringList& amountCells);

}  // namespace BillAmounts
