#pragma once
// The rows of the end-to-end print tests, known to both sides: the writer (Mostrel's data-file
// code, which links the data layer and libxlsxwriter) builds its source rows from them, and the
// checker (qvPrint's editor and fill, which link QuaZip) expects them in the filled workbook.
#include <QString>

namespace E2eRows {

// Columns whose source value is a number (and reaches the workbook as one).
inline bool IsNumber(const QString& column)
{
    return column == QLatin1String("rowNo") || column == QLatin1String("qty") || column == QLatin1String("inPrice") ||
           column == QLatin1String("salePrice") || column == QLatin1String("rowsCount") || column.startsWith(QLatin1String("total"));
}

// The text of a detail field in row i (counted from 1).
inline QString DetailText(const QString& column, int i)
{
    if (column == QLatin1String("rowNo") || column == QLatin1String("qty"))
        return QString::number(i);
    if (column == QLatin1String("inPrice") || column == QLatin1String("salePrice"))
        return QStringLiteral("1.5");
    if (column == QLatin1String("totalAmount"))
        return QString::number(i * 1.5);
    if (column.startsWith(QLatin1String("total")))  // the ledger's sums: distinct per column
        return QString::number(i * 100 + column.size());
    if (column == QLatin1String("goodsName"))
        return QStringLiteral("货品%1").arg(i);
    return QStringLiteral("%1-%2").arg(column).arg(i);
}

// The text of a bill head field for a bill of `rows` detail rows.
inline QString HeadText(const QString& column, int rows)
{
    if (column == QLatin1String("rowsCount") || column == QLatin1String("totalItemRow"))
        return QString::number(rows);
    if (column == QLatin1String("totalQty"))
        return QString::number(rows * (rows + 1) / 2);
    if (column == QLatin1String("totalAmount"))
        return QString::number(rows * (rows + 1) / 2 * 1.5);
    return QStringLiteral("%1-h").arg(column);
}

// A clerk's bill, as typed on a working day: a bar code for a goods code, bill and lot numbers of
// digits only, a goods name longer than its cell and a remark of two lines. Other fields as above.
inline QString ClerkDetailText(const QString& column, int i)
{
    if (column == QLatin1String("goodsCode"))
        return QStringLiteral("6901234567890");
    if (column == QLatin1String("lotNo"))
        return QStringLiteral("20261214000001");
    if (column == QLatin1String("goodsName"))
        return QStringLiteral("'; drop table tb_goods_head; -- 特级长名称货品甲乙丙丁戊己庚辛");
    if (column == QLatin1String("remark"))
        return QStringLiteral("首行备注\n末行备注");
    return DetailText(column, i);
}

inline QString ClerkHeadText(const QString& column, int rows)
{
    if (column == QLatin1String("ubillNo"))
        return QStringLiteral("88002612140001");
    return HeadText(column, rows);
}

}  // namespace E2eRows
