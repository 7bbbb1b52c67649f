#pragma once
// The fill of the paged bill window (TypeId 1002): the settings of the data document, and the
// page head, the page blocks or inserted rows, the last-page cells and the detail records written
// into a workbook held in memory. Nothing reaches the disk here: the window saves the workbook
// only when the whole fill has succeeded.
#include "WorkbookEditor.h"

#include <QDomDocument>
#include <QString>

namespace BillFill {

struct Settings {
    int n = 0;  // detail records
    qint64 templateRowCount = 0;
    qint64 templateRowBegin = 0;
    qint64 templateRowEnd = 0;
    QString blankColFlg;
    QString blankColFlgContent;
    QString lockFlg;
    qint64 pageSize = 0;
    qint64 rowSpace = 1;
    QString printType = QStringLiteral("PageFooter");
    int minDetailRowCount = 0;      // 16-bit
    int insertDetailRowBegin = 0;   // 16-bit
    QString templateDetailRowRange;
    bool isClearTemplateRange = true;
};

// The element at the path, or PrintError "缺少节点: " + the path.
QDomElement Required(const QDomDocument& doc, const QString& path);
// A row number the sheet can hold, or PrintError naming what reached beyond it.
int SheetRow(qint64 row, const QString& what);

// The detail records of the document (Content/DataDetail/DataRecord/DataRow).
int CountRecords(const QDomDocument& doc);

// The settings in the order they are read; a required one absent, a flag that is no flag, or a
// 16-bit setting beyond its range throws PrintError naming it.
Settings ReadSettings(const QDomDocument& doc);

// The page size that the fill divides by: 0 throws PrintError "除数为零: pageSize = 0", a negative
// one "pageSize 无效: " and the number.
void CheckPageSize(qint64 pageSize);

// A setting's flag: "true"/"false" in any case, or a number (0 false); else PrintError.
bool ReadFlag(const QString& text, const QString& what);

// Writes the document into the editor's sheet by the settings; `password` protects the sheet
// when lockFlg is "true". Throws PrintError at the first failure.
void Fill(const QDomDocument& doc, const Settings& s, WorkbookEditor& sheet, const QString& password);

// Writes a text into a cell: the line-break marker becomes CR LF, a plain decimal number goes in as
// a number unless the cell is formatted as text ("@"), any other text as text; the cell keeps its
// style.
void WriteCell(WorkbookEditor& sheet, const QString& address, const QString& text);

// Claims "generateXls/yyyyMMdd-HHMMSS.xlsx" of the moment, or "-2", "-3" ... when a fill of the
// same second, in this or another qvPrint, has taken the name: the file is created empty at once,
// and the caller saves the workbook over it or removes it.
QString OutputPath(const QDateTime& moment);

}  // namespace BillFill
