// Loads 100,000 rows into the grid the way a list screen does (bound query, row numbers, format
// string, hidden columns) and scrolls through them, printing the times.
// Run: QT_QPA_PLATFORM=offscreen build/bench/grid_bench [rows]
#include "FormHelpers.h"
#include "Recordset.h"
#include "VSFlexGrid.h"

#include <QApplication>
#include <QElapsedTimer>
#include <cstdio>

// Builds the records, binds them to the grid, then times three things in turn: the load up to the
// first paint, 50 scroll jumps, and one sort.
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // The first argument gives the row count; text that does not parse as a number gives 0.
    const int rows = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 100000;

    QList<QList<QVariant>> records;
    records.reserve(rows);
    // Each record holds 11 values, one for each of the 11 column names given to the recordset; the
    // id is i + 1, and the code is padded to six digits, so i = 42 gives G000042.
    for (int i = 0; i < rows; ++i)
        records.append({0, i + 1, QStringLiteral("启用"), QStringLiteral("G%1").arg(i, 6, 10, QLatin1Char('0')),
                        QStringLiteral("货品名称%1").arg(i), QStringLiteral("规格%1").arg(i % 97),
                        QStringLiteral("类别%1").arg(i % 13), double(i % 500), 1.5, QStringLiteral("admin"),
                        QStringLiteral("2024-03-05")});
    RecordsetPtr rs = std::make_shared<Recordset>(
        QStringList{"c", "id", "status", "goodsCode", "goodsName", "goodsDesc", "goodsTypeName", "upqty",
                    "downqty", "creator", "createTime"},
        records);

    VSFlexGrid grid;
    grid.resize(1200, 800);
    grid.show();
    QApplication::processEvents();

    QElapsedTimer timer;
    timer.start();
    // Redraw stays off from here until the format string and hidden columns are set.
    grid.SetRedraw(false);
    grid.SetRows(1);
    grid.SetRows(2);
    grid.SetCols(12);
    grid.SetRowHeightMin(350);
    grid.SetTextMatrix(1, 0, QStringLiteral("1"));
    sqlHelper::BindGrid(&grid, rs);
    // Row 0 is not a data row, which is why the count printed at the end is Rows() - 1; each data
    // row gets its own number in column 0.
    for (int r = 1; r < grid.Rows(); ++r)
        grid.SetTextMatrix(r, 0, QString::number(r));
    grid.SetFormatString(QStringLiteral("^序号|^选中 |<ID|^状态   |<货品编码       |<货品名称                 |<规格       "
                                        "|<货品类别  |>库存上限|>库存下限|>创建人 |>创建时间  "));
    grid.SetColDataType(1, flexDTBoolean);
    grid.SetColHidden(1, true);
    grid.SetColHidden(2, true);
    grid.SetRedraw(true);
    grid.Select(1, 4);
    // The repaint is forced so that the load time includes the first paint.
    grid.viewport()->repaint();
    QApplication::processEvents();
    // The elapsed time is read only after pending events have been processed.
    const qint64 load = timer.elapsed();

    qint64 worst = 0, total = 0;
    const int steps = 50;
    for (int i = 0; i < steps; ++i) {
        timer.restart();
        // The top row moves in equal steps through the rows; with 100000 rows, jump 25 lands on 1
        // + 99960 * 25 / 50 = 49981. The product is widened to 64 bits so that large row counts
        // cannot overflow it.
        grid.SetTopRow(1 + int(qint64(rows - 40) * i / steps));
        grid.viewport()->repaint();
        QApplication::processEvents();
        const qint64 t = timer.elapsed();
        worst = std::max(worst, t);
        total += t;
    }

    timer.restart();
    grid.Select(1, 5);
    // The sort applies to the column selected just before, column 5, and the text of its first row
    // is printed afterwards to show the resulting order.
    grid.SetSort(flexSortGenericDescending);
    grid.viewport()->repaint();
    const qint64 sort = timer.elapsed();

    std::printf("rows: %d\nload (bind, numbers, format string, first paint): %lld ms\n"
                "scroll (jump and repaint): average %.1f ms, worst %lld ms over %d jumps\n"
                "sort by a text column: %lld ms\nfirst row after sort: %s\n",
                grid.Rows() - 1, static_cast<long long>(load), double(total) / steps, static_cast<long long>(worst),
                steps, static_cast<long long>(sort), qPrintable(grid.TextMatrix(1, 5)));
    return 0;
}
