#pragma once
// What the report screens' tests share: the frame's grid read column by column, a click on its
// header, and the cells of the workbook an export wrote.
#include "ProcessFuntion.h"
#include "TestSupportUi.h"
#include "VSFlexGrid.h"
#include "XlsxCells.h"

#include <QDir>
#include <QHeaderView>
#include <QMap>
#include <QStringList>

namespace ReportScreenTest {

inline VSFlexGrid* Grid(QWidget* f) { return TestSupport::Child<VSFlexGrid>(f, QStringLiteral("dg_List")); }

// The texts of a column, every line below the (one) header row.
inline QStringList Column(QWidget* f, int col)
{
    QStringList out;
    for (int r = 1; r < Grid(f)->Rows(); ++r)
        out << Grid(f)->TextMatrix(r, col);
    return out;
}

// A click on the grid's header over the column.
inline void HeaderClick(QWidget* f, int col)
{
    for (QHeaderView* h : Grid(f)->findChildren<QHeaderView*>())
        if (h->orientation() == Qt::Horizontal)
            emit h->sectionClicked(col);
}

// The files the exports wrote, by name.
inline QStringList Exported()
{
    return QDir(ProcessFuntion::AppFolder() + QStringLiteral("qvPrint/generateXls")).entryList(QDir::Files, QDir::Name);
}

// The cells of an exported workbook by reference ("A1").
inline QMap<QString, QString> ExportedCells(const QString& file)
{
    return TestSupport::ReadXlsxCells(ProcessFuntion::AppFolder() + QStringLiteral("qvPrint/generateXls/") + file);
}

}  // namespace ReportScreenTest
