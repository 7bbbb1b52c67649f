/*
 * Helpers shared by the forms. The key filters cancel a rejected keystroke by turning its code
 * into 0. The Enter, Up and Down keys move focus along the tab chain within the current window.
 * The grid helpers set alignment, measure width, number rows and bind a recordset. The list
 * fillers load combo boxes and list widgets with texts read through sqlHelper.
 */
#include "FormHelpers.h"

#include "MsgBox.h"
#include "ProcessFuntion.h"
#include "VSFlexGrid.h"
#include "VbUi.h"
#include "sqlHelper.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace ProcessFuntion {

// Beeps and returns 0 for a straight quote, either curly single quote or a tilde; any other code
// comes back unchanged. The caller's variable is left as it was.
int FilterQuoteKey(int KeyAscii)
{
    switch (KeyAscii) {
    case 0x27:    // '
    case 0x2018:  // ‘
    case 0x2019:  // ’
    case 0x7E:    // ~
        QApplication::beep();
        return 0;
    default: return KeyAscii;
    }
}

int FilterNumericKey(int& KeyAscii)
{
    // Only digits, backspace (8) and '.' (46) pass. For example, 'a' (97) is set to 0 and 0 is
    // returned.
    const bool passes = (KeyAscii >= '0' && KeyAscii <= '9') || KeyAscii == 8 || KeyAscii == 46;
    if (!passes)
        KeyAscii = 0;
    return KeyAscii;
}

void SwallowEnter(int& KeyAscii)
{
    if (KeyAscii == 13)
        KeyAscii = 0;
}

namespace {
// Looks at the widget and its parents up to the enclosing window, so Up and Down inside a combo
// box, or inside its line edit, still change its entry instead of moving focus.
bool isComboBox(QWidget* w)
{
    for (QWidget* p = w; p; p = p->parentWidget()) {
        if (qobject_cast<QComboBox*>(p))
            return true;
        if (p->isWindow())
            break;
    }
    return false;
}

// The window whose tab order the focus follows: an MDI child's own window, or the top window.
QWidget* focusScope(QWidget* w)
{
    for (QWidget* p = w; p; p = p->parentWidget())
        if (p->windowType() == Qt::SubWindow || p->isWindow())
            return p;
    return w->window();
}

void moveFocus(QWidget* from, bool forward)
{
    QWidget* scope = focusScope(from);
    QWidget* w = from;
    // Stops at a null widget or on coming back to the start. The guard caps the walk at 10000
    // steps in case the chain never returns to the start.
    for (int guard = 0; guard < 10000; ++guard) {
        w = forward ? w->nextInFocusChain() : w->previousInFocusChain();
        if (!w || w == from)
            return;
        if ((w->focusPolicy() & Qt::TabFocus) && !w->focusProxy() && w->isVisibleTo(scope) && w->isEnabled()
            && scope->isAncestorOf(w)) {
            w->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            break;
        }
    }
    // Selects all text in whatever widget has focus afterwards, even when no other widget took
    // focus.
    QWidget* now = QApplication::focusWidget();
    if (auto* line = qobject_cast<QLineEdit*>(now))
        line->selectAll();
    else if (auto* text = qobject_cast<QTextEdit*>(now))
        text->selectAll();
    else if (auto* plain = qobject_cast<QPlainTextEdit*>(now))
        plain->selectAll();
}
}  // namespace

void MoveFocusByKey(int KeyCode, bool noEnterDown, bool noUp)
{
    QWidget* active = QApplication::focusWidget();
    if (!active)
        return;
    switch (KeyCode) {
    case VbUi::vbKeyReturn:
        if (!noEnterDown)
            moveFocus(active, true);
        break;
    case VbUi::vbKeyDown:
        if (!isComboBox(active) && !noEnterDown)
            moveFocus(active, true);
        break;
    case VbUi::vbKeyUp:
        if (!isComboBox(active) && !noUp)
            moveFocus(active, false);
        break;
    default: break;
    }
}

void CenterGridCells(VSFlexGrid* grid, int row1, int col1, int row2)
{
    // Centres every cell from row1 to row2, starting at col1 and running to the last column.
    grid->SetCell(flexcpAlignment, row1, col1, row2, grid->Cols() - 1, int(flexAlignCenterCenter));
}

long GetGridWidth(VSFlexGrid* grid)
{
    long width = 0;
    for (int c = 0; c < grid->Cols(); ++c)
        if (!grid->ColHidden(c))
            width += grid->ColWidth(c);
    // Sums only the visible columns and adds 400. For example, visible widths of 1000 and 500 give
    // 1900.
    return width + 400;
}

}  // namespace ProcessFuntion

namespace GetvalueFunction {

void FillList(QComboBox* list, const QStringList& texts)
{
    list->clear();
    list->addItems(texts);  // an empty box chooses the first entry it is given
    // An index of -1 leaves no entry chosen after the fill.
    list->setCurrentIndex(-1);
}

void FillListFromSql(QComboBox* list, const QString& sql, const QString& field, const Params& params)
{
    FillList(list, sqlHelper::ReadListTexts(sql, params, field));
}

void FillListFromSql(QListWidget* list, const QString& sql, const QString& field, const Params& params)
{
    list->clear();
    list->addItems(sqlHelper::ReadListTexts(sql, params, field));
}

}  // namespace GetvalueFunction

namespace mod_public {

void SetRowNumbers(VSFlexGrid* grid, int firstRow, int lastRow, int col, long minRowHeight, long firstNumber)
{
    const bool redraw = grid->Redraw();
    grid->SetRedraw(false);
    // Row r gets firstNumber + (r - firstRow). For example, rows 2 to 4 with firstNumber 1 read 1,
    // 2, 3.
    for (int r = firstRow; r <= lastRow; ++r)
        grid->SetTextMatrix(r, col, QString::number(firstNumber + (r - firstRow)));
    // -1 leaves the minimum row height unchanged.
    if (minRowHeight != -1)
        grid->SetRowHeightMin(int(minRowHeight));
    // Restores the redraw state the grid had before, rather than always switching redraw on.
    grid->SetRedraw(redraw);
}

}  // namespace mod_public

namespace sqlHelper {

void BindGrid(VSFlexGrid* grid, RecordsetPtr& rs)
{
    try {
        // The grid is bound only when the recordset has rows. The recordset is released either
        // way. Errors are shown as a warning and not passed on.
        if (rs && !rs->Eof())
            grid->SetDataSource(*rs);
        rs.reset();
        grid->Refresh();
    } catch (const DbError& e) {
        MsgBox::Warn(e.description());
    } catch (const std::exception& e) {
        MsgBox::Warn(QString::fromLocal8Bit(e.what()));
    }
}

}  // namespace sqlHelper
