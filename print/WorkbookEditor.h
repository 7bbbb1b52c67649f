#pragma once
// qvPrint's small workbook editor: it fills a copy of a template workbook (.xlsx) the way the
// bill fills need it, and leaves every part it does not change as it was, byte for byte. The
// package is read and written through QuaZip, the sheet and workbook parts through Qt's XML
// classes. Only qvPrint's code and its tests link this (QuaZip and libxlsxwriter both carry
// minizip, and never share a process).
//
// Formulas are not rewritten when rows move; templates with formulas in moved rows are not
// supported.
#include "PrintHandoffBase.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <map>
#include <memory>
#include <vector>

// A cell address: column letters (any case, at most "XFD"), a row of 1 to 1,048,576, "$" marks
// allowed. Anything else throws PrintError naming the address.
struct CellAddress {
    int col = 0;  // 1 = "A"
    int row = 0;
    static CellAddress Parse(const QString& address);
    static QString ColumnName(int col);
    static int ColumnNumber(const QString& letters);  // 0 when not 1 to 3 letters up to "XFD"
    QString ToString() const { return ColumnName(col) + QString::number(row); }
};

class WorkbookEditor {
public:
    WorkbookEditor();
    ~WorkbookEditor();
    WorkbookEditor(const WorkbookEditor&) = delete;
    WorkbookEditor& operator=(const WorkbookEditor&) = delete;

    // Opens the package and its active sheet (the workbook's active tab, else the first sheet).
    // Throws PrintError when the file is no workbook.
    void Open(const QString& path);
    void OpenBytes(const QByteArray& package);

    // Sets a cell's value, keeping the cell's style: a text as an inline string, a number as a
    // number. A cell not yet written takes its row's or its column's style, as a value typed into
    // an empty cell of the spreadsheet does. A text is written in the form that reads back as it
    // was (XlsxText::Escape), cut at the cell's 32,767 characters where it is longer (see CutCells).
    void SetText(const QString& address, const QString& text);
    void SetNumber(const QString& address, double value);

    // The row of an address (Range(address).Row).
    static int RowOf(const QString& address);

    // Copies whole rows a:b onto row r: values, styles, row heights and attributes, and the merges
    // lying inside a:b; the destination rows are replaced. With pageBreak, a manual page break is
    // set before row r, so that the pasted block prints as a page of its own.
    void CopyRows(int a, int b, int r, bool pageBreak);
    // Inserts empty rows a:b; every later row moves down, and with it merges, row breaks, the
    // dimension, the print area and titles, conditional formats, data validations and hyperlinks.
    void InsertRows(int a, int b);
    // Clears the values of rows a:b, keeping their styles.
    void ClearContents(int a, int b);
    // Selects cell A1 of the sheet.
    void SelectA1();
    // Protects the sheet: contents and drawing objects, not scenarios; an empty password protects
    // without one.
    void Protect(const QString& password);

    // The package as it stands now; Save writes it whole or not at all, and only when every part
    // could be written whole (PrintError otherwise).
    QByteArray SaveBytes() const;
    void Save(const QString& path) const;

    // Reading back (fills and tests).
    QString Value(const QString& address) const;   // shared strings resolved, escapes read; "" when empty
    int StyleOf(const QString& address) const;     // the cell's "s", 0 when none
    // True when the cell's number format is text ("@"): its own style's, or for a cell not yet
    // written its row's or column's.
    bool IsTextCell(const QString& address) const;
    double RowHeight(int row) const;                // 0 when the row has no height of its own
    QStringList Merges() const;                     // "B9:C9" ...
    QList<int> RowBreaks() const;                   // rows before which a manual break stands
    QString SheetPart() const;                      // "xl/worksheets/sheet1.xml"
    // The cells holding a text that SetText cut, by row, then column; the marks move with their
    // rows (copied, inserted below, cleared) and go when the cell is written again whole.
    QList<CellAddress> CutCells() const;
    QByteArray Part(const QString& name) const;     // as it would be saved
    QStringList PartNames() const;
    int LastRow() const;                            // the highest row holding a row element

    // Excel's 16-bit hash of a sheet password, as four hexadecimal digits.
    static QString PasswordHash(const QString& password);

    struct Impl;

private:
    std::unique_ptr<Impl> d;
};
