#pragma once
// Export of a list to an Excel workbook: the list screens turn their export query into a table of
// texts (RecordsetToArray) and hand it with a title and the column captions to ExportToExcel,
// which writes qvPrint/generateXls/<yyyyMMdd-HHMMSS>.xlsx and opens it.
#include "Recordset.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

// The rows of a recordset as texts: arr_Data[i][j] is field j (in select order) of row i (in the
// recordset's order), both counted from 0; a Null field is the empty text.
class RecordArray {
public:
    QList<QStringList> arr_Data;
    bool isHasRecord = false;
    int int_Count = 0;
};

namespace GetvalueFunction {

// The recordset's rows from its first, as texts. A recordset at its end (or none) gives no record
// and int_Count 0. The recordset is left at its end.
RecordArray RecordsetToArray(Recordset& rs);
RecordArray RecordsetToArray(const RecordsetPtr& rs);

// Writes a new workbook: every cell in font size 10, the title in A1, the captions (split at every
// ",") in row 2 from column A, the table from A3, field j in column j. Texts that are plain decimal
// numbers are written as numbers showing the same digits; any other text as text, in the form the
// cell reads back as it was (XlsxText::Escape). A text past the cell's 32,767 characters is cut
// there, and before "导出完成！" one message names the cut cells by row and caption (exclamation
// icon, title "System"); every other cell is written whole. The file is
// qvPrint/generateXls/ + "yyyyMMdd-HHMMSS" + ".xlsx"; a second export within the same second gets
// "-2", "-3" ... before the extension, so no export overwrites another. Then "导出完成！"
// (information icon, title "System") and the workbook is opened; where it cannot be, a second
// message says where it lies (DesktopFiles::TellWhere, title "System"). With no record: "无记录导出!"
// (exclamation icon, title "System") and nothing else. A failure shows its description (critical
// icon, title "Error") and leaves no file behind. Returns the full path written, or empty.
QString ExportToExcel(const RecordArray& data, const QString& title, const QString& captions);

// A source of rows: hands each row's texts (field j in column j) to `row`, in order, one at a time.
using RowSource = std::function<void(const std::function<void(const QStringList& cells)>& row)>;

// The same workbook, messages and file name as ExportToExcel, written row by row as the source hands
// them: a long export never holds its rows (each written row leaves memory; texts stand in their
// cells instead of a shared table). A source without rows: "无记录导出!" and no file. An exception
// of the source (a database error) leaves no file behind and goes on to the caller.
QString ExportRowsToExcel(const RowSource& rows, const QString& title, const QString& captions);

// How a finished workbook is opened (the program registers DesktopFiles::Show; the core holds no
// widgets): true when it was shown. With none registered the workbook is only written.
using OpenFileHandler = std::function<bool(const QString& path)>;
void SetOpenFileHandler(OpenFileHandler handler);

}  // namespace GetvalueFunction
