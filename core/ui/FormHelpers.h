#pragma once
// The shared helpers that work on windows, controls and grids. The ones without widgets are in
// core/ProcessFuntion.h, core/GetvalueFunction.h, core/mod_public.h and core/sqlHelper.h; these
// belong to the same modules and carry the same names.
#include "Recordset.h"
#include "SqlValue.h"

#include <QString>
#include <QStringList>

class QComboBox;
class QListWidget;
class VSFlexGrid;

namespace ProcessFuntion {

// Key filters for the key-press events of text boxes; a code is the typed character's code.
// The apostrophe, the curly single quotes and "~" give 0 with a beep; any other code comes back.
int FilterQuoteKey(int KeyAscii);
// Digits, Backspace (8) and "." (46) pass; any other code becomes 0, without a beep.
int FilterNumericKey(int& KeyAscii);
// Enter (13) becomes 0, which swallows the key press.
void SwallowEnter(int& KeyAscii);

// From a form's key-down event: Enter (unless noEnterDown) and Down (unless noEnterDown, and not
// in a combo box) move the focus to the next control in tab order, Up (unless noUp, and not in a
// combo box) to the previous one. A text box reached this way gets its whole text selected.
void MoveFocusByKey(int KeyCode, bool noEnterDown, bool noUp);

// Centres the cells from (row1, col1) to (row2, the last column).
void CenterGridCells(VSFlexGrid* grid, int row1, int col1, int row2);
// The widths (twips) of the columns that are not hidden, plus 400.
long GetGridWidth(VSFlexGrid* grid);

}  // namespace ProcessFuntion

namespace GetvalueFunction {

// A screen's pick list filled with the texts its room's data class read: clears the box and adds
// the texts in their order (a blank text adds an empty entry). No entry is chosen afterwards and the
// box's text is empty, so the screen chooses one or the user does.
void FillList(QComboBox* list, const QStringList& texts);

}  // namespace GetvalueFunction

// Not for screens: a screen source (compiled with LINDARO_SCREEN_SOURCE, see lindaro_room) runs no
// query of its own; it fills a list with the texts its room's data class reads (FillList).
#ifndef LINDARO_SCREEN_SOURCE
namespace GetvalueFunction {

// Clears the list and adds the field of every row of the query, in the rows' order (a blank
// value adds an empty entry); a box is left as FillList leaves it. Runs through sqlHelper::rs1,
// which it leaves closed.
void FillListFromSql(QComboBox* list, const QString& sql, const QString& field, const Params& params = Params());
void FillListFromSql(QListWidget* list, const QString& sql, const QString& field, const Params& params = Params());

}  // namespace GetvalueFunction
#endif

namespace mod_public {

// Writes firstNumber, firstNumber + 1 ... into the column of rows firstRow to lastRow (none when
// firstRow > lastRow), then sets the grid's RowHeightMin to minRowHeight unless it is -1.
void SetRowNumbers(VSFlexGrid* grid, int firstRow, int lastRow, int col, long minRowHeight, long firstNumber);

}  // namespace mod_public

namespace sqlHelper {

// Loads the query's rows into the grid (one data row per record, the fields from the first
// non-fixed column) unless the recordset is at its end, then releases the recordset and refreshes
// the grid. A failure is shown as a warning titled "System".
void BindGrid(VSFlexGrid* grid, RecordsetPtr& rs);

}  // namespace sqlHelper
