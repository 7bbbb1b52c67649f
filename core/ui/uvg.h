#pragma once
// uvg: the editing behaviour shared by the grids in which the user types lines (bill rows,
// packing units): running numbers in column 0, Enter walking from cell to cell and appending a
// row after the last cell, Ctrl+C copies the selection, Ctrl+D deletes the selected rows, Ctrl+A
// appends a row and Ctrl+I inserts a copy of the current row, and an optional maximum number of
// data rows.
//
// A screen keeps one instance per grid, binds it with Init after building the grid, and calls
// AddRow and DeleteRows from its own buttons and menus. The instance hears the grid's KeyDown,
// KeyPress and MouseDown after the screen's own handlers and never consumes a key.
#include "VSFlexGrid.h"

#include <QPointer>

class uvg : private FlexBehaviour {
public:
    uvg() = default;
    ~uvg() override;
    uvg(const uvg&) = delete;
    uvg& operator=(const uvg&) = delete;

    bool IsMoveRow = false;          // a left press on the grid starts a row drag
    bool IsCheckEnterToTab = false;  // Enter walks to the next cell
    bool IsEditEnterToTab = false;   // with it, so does the Enter that ends a cell edit
    bool IsResetRowNum = false;      // Init sets it: a row appended by Enter renumbers all rows
    long uHeightRow = 0;             // twips; Init takes RowHeightMin; -1 leaves RowHeightMin alone

    // Binds the grid and its events; maxRows 0 or less means no limit.
    void Init(VSFlexGrid* grid, long maxRows);
    void AddRow();
    void InsertRow();
    void DeleteRows();
    void CopySelection();
    void CutSelection();
    void PasteClipboard();
    int uGetFirstCol();

private:
    void GridKeyDown(VSFlexGrid* grid, int& KeyCode, int Shift) override;
    void GridKeyPress(VSFlexGrid* grid, int& KeyAscii) override;
    void GridMouseDown(VSFlexGrid* grid, int Button, int Shift, double X, double Y) override;
    void GridEditEnter(VSFlexGrid* grid) override;
    bool refusedByMaximum() const;
    void enterWalk();
    static void SetRowNumbers(VSFlexGrid* grid, int startRow, int endRow, int col, long rowHeight);

    QPointer<VSFlexGrid> m_grid;
    long m_maxRows = 0;
};
