/*
 * Implements a lookup dialog that holds no lookup logic of its own: a process-wide table maps each
 * kind name to a query, a column format and a row-to-record function. RunSearch finds the kind
 * named by utbName, runs its query with the keyword box's text and append_Condition, and binds the
 * rows into the grid behind three fixed leading columns (number, id, check mark). It also stores
 * the grid's width, which applyLayout later gives to the dialog. Each edit of the keyword box
 * reruns the search. 确定, a double-click or Enter builds resultVal from the current row or from the
 * marked rows, and done() clears any answer that was not confirmed. utbName and isHideCheckCol
 * must be set, and the kind registered, before RunSearch runs.
 */
#include "frm_select.h"

#include "FormHelpers.h"
#include "MsgBox.h"
#include "ProcessFuntion.h"
#include "VSFlexGrid.h"
#include "VbFormat.h"
#include "VbUi.h"

#include <QHash>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

#include <algorithm>

namespace {

// The table is a function-local static, created on first use, so kinds registered from start-up
// code in other files find it ready whatever the order of static initialisation.
QHash<QString, frm_select::Kind>& kinds()
{
    static QHash<QString, frm_select::Kind> table;
    return table;
}

// The columns every kind begins with: the running number, the id and the check mark.
const QString kCommonColumns = QStringLiteral("^行号 |^id |^选定   ");
// Column indexes into the grid after binding: SetDataSource keeps column 0 and puts the query's
// fields from column 1 on, so the selected "id" lands in colId and the constant 0 lands in
// colCheck.
enum { colNumber = 0, colId = 1, colCheck = 2 };

// The dialog's design size (twips) and what its frame takes of it: the inner area is the rest.
constexpr int kDesignWidth = 8385;
// Heights and widths are in twips and pass through VbUi::Px; the fixed size is the design size
// less the frame, so the client area matches the design's inner area.
constexpr int kDesignHeight = 5145;
constexpr int kFrameWidth = 90;
constexpr int kFrameHeight = 405;

}  // namespace

// ---- kinds -----------------------------------------------------------------------------------

bool frm_select::Search::hasKeyword() const { return !ProcessFuntion::IsBlank(keyword); }

// VbFormat::Val turns the id cell's text into a number; an empty cell gives 0.
long frm_select::Row::id() const { return long(VbFormat::Val(text(colId))); }

// QStringList::value returns an empty string for an index past the end, so reading a column the
// row lacks never fails.
QString frm_select::Row::text(int col) const { return cells.value(col); }

// insert replaces any kind already registered under the same name.
void frm_select::RegisterKind(const QString& utbName, const Kind& kind) { kinds().insert(utbName, kind); }

bool frm_select::IsKindRegistered(const QString& utbName) { return kinds().contains(utbName); }

void frm_select::ClearKinds() { kinds().clear(); }

// ---- the dialog ------------------------------------------------------------------------------

frm_select::frm_select(QWidget* parent) : QDialog(parent)
{
    using VbUi::Px;
    setObjectName(QStringLiteral("frm_select"));
    setWindowTitle(QStringLiteral("信息查找"));
    // A fixed-size dialog with only title and close buttons; the size is set at the end of the
    // constructor and widened later by applyLayout.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setSizeGripEnabled(false);

    utxtkeyword = new QLineEdit(this);
    utxtkeyword->setObjectName(QStringLiteral("utxtkeyword"));
    // installEventFilter routes the box's key presses through eventFilter, which handles Down and
    // filters characters before the box sees them.
    utxtkeyword->setMaxLength(30);
    utxtkeyword->installEventFilter(this);

    Lblinfor = new QLabel(QStringLiteral("当前找到[ 0 ]条记录"), this);
    Lblinfor->setObjectName(QStringLiteral("Lblinfor"));
    Lblinfor->setGeometry(Px(120), Px(500), Px(2775), Px(225));
    Lblinfor->setStyleSheet(QStringLiteral("color: rgb(0, 0, 192); background: transparent;"));

    // A plain container that keeps the two buttons together, so applyLayout can move them to the
    // right edge with a single move.
    ProgressBar1 = new QWidget(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setGeometry(Px(3240), Px(400), Px(5000), Px(400));
    B_AllSelect = new QPushButton(QStringLiteral("全选"), ProgressBar1);
    B_AllSelect->setObjectName(QStringLiteral("B_AllSelect"));
    B_AllSelect->setGeometry(Px(2880), 0, Px(975), Px(375));
    // Without autoDefault, QDialog's default-button handling does not press a button when Enter is
    // pressed in the keyword box.
    B_AllSelect->setAutoDefault(false);
    B_SelectInput = new QPushButton(QStringLiteral("确定"), ProgressBar1);
    B_SelectInput->setObjectName(QStringLiteral("B_SelectInput"));
    B_SelectInput->setGeometry(Px(3960), 0, Px(975), Px(375));
    B_SelectInput->setAutoDefault(false);

    vgInput = new VSFlexGrid(this);
    vgInput->setObjectName(QStringLiteral("vgInput"));
    // One fixed row for captions and one fixed column for the running number; these offsets are
    // why data rows start at FixedRows() throughout.
    vgInput->SetFixedRows(1);
    vgInput->SetFixedCols(1);
    vgInput->SetEditable(flexEDNone);  // the check column turns by the click handler alone
    vgInput->SetSelectionMode(flexSelectionByRow);
    vgInput->SetExplorerBar(flexExSort);
    vgInput->SetAllowUserResizing(flexResizeColumns);
    vgInput->SetRowHeightMin(300);

    connect(B_SelectInput, &QPushButton::clicked, this, &frm_select::B_SelectInput_Click);
    // 全选 only marks every row; nothing here clears them all again.
    connect(B_AllSelect, &QPushButton::clicked, this, [this] { SetAllChecked(-1); });
    // Every change to the box, including SetKeyword, reruns the whole query, so each keystroke
    // hits the kind's query.
    connect(utxtkeyword, &QLineEdit::textChanged, this, [this] { RunSearch(); });
    connect(vgInput, &VSFlexGrid::Click, this, &frm_select::vgInput_Click);
    connect(vgInput, &VSFlexGrid::DblClick, this, &frm_select::vgInput_DblClick);
    connect(vgInput, &VSFlexGrid::KeyDown, this, &frm_select::vgInput_KeyDown);
    connect(vgInput, &VSFlexGrid::KeyPress, this, &frm_select::vgInput_KeyPress);
    connect(vgInput, &VSFlexGrid::AfterSort, this, &frm_select::vgInput_AfterSort);

    setFixedSize(Px(kDesignWidth - kFrameWidth), Px(kDesignHeight - kFrameHeight));
}

void frm_select::RunSearch()
{
    // Shown here as well as in showEvent, because isHideCheckCol may change between searches.
    B_AllSelect->setVisible(!isHideCheckCol);
    try {
        // An unknown kind, or one without a query, is reported through the same DbError path as a
        // failed query.
        const auto kind = kinds().constFind(utbName);
        if (kind == kinds().constEnd() || !kind->query)
            throw DbError(QStringLiteral("查找类型[") + utbName + QStringLiteral("]不存在"));
        const m_recordSet found = kind->query(Search{utxtkeyword->text(), append_Condition});

        vgInput->raise();
        // SetRows(1) drops all data rows along with their texts; SetRows(2) leaves one blank data
        // row, so an empty result still shows a single empty line.
        vgInput->SetRows(1);
        vgInput->SetRows(2);
        vgInput->SetCols(3);
        vgInput->SetRedraw(false);
        vgInput->SetRowHeightMin(300);
        int count = 0;
        // With no recordset or no rows, the blank row stays and count stays 0.
        if (found.recordSet && !found.recordSet->Eof()) {
            count = found.recordCount;
            vgInput->SetDataSource(*found.recordSet);
            // Writes 1, 2, 3 … into column 0 for grid rows 1 to Rows()-1.
            mod_public::SetRowNumbers(vgInput, 1, vgInput->Rows() - 1, colNumber, -1, 1);
        }
        // The format string is applied after binding, so the captions and widths of all columns,
        // the three common ones included, come from it.
        vgInput->SetFormatString(kCommonColumns + kind->formatString);
        vgInput->SetColHidden(colId, true);
        vgInput->SetColHidden(colCheck, isHideCheckCol);
        vgInput->SetColDataType(colCheck, flexDTBoolean);
        ProcessFuntion::CenterGridCells(vgInput, 0, 0, 0);
        // The first data row is current, so that 确定 without a move takes it.
        int firstCol = vgInput->FixedCols();
        // Skips hidden columns: the id column is always hidden, and the check column is hidden
        // when isHideCheckCol is set, so firstCol becomes 2 or 3. The loop stops at the last
        // column.
        while (firstCol < vgInput->Cols() - 1 && vgInput->ColHidden(firstCol))
            ++firstCol;
        vgInput->Select(vgInput->FixedRows(), firstCol);
        vgInput->SetRedraw(true);
        vgInput->Refresh();

        // A negative record count is shown as 0.
        Lblinfor->setText(QStringLiteral("当前找到[ ") + QString::number(count < 0 ? 0 : count)
                          + QStringLiteral(" ]条记录"));
        // Read by applyLayout on the next resize or show, which resizes the dialog to the width of
        // the new columns.
        m_dialogWidth = double(ProcessFuntion::GetGridWidth(vgInput));
    } catch (const DbError& e) {
        // Redraw is turned back on, since a throw after SetRedraw(false) would otherwise leave the
        // grid frozen.
        vgInput->SetRedraw(true);
        MsgBox::Error(e.description());
    }
}

void frm_select::SetAllChecked(int value)
{
    // Writes into every data row, including the blank row left by an empty search.
    for (int r = vgInput->FixedRows(); r < vgInput->Rows(); ++r)
        vgInput->SetTextMatrix(r, colCheck, QString::number(value));
}

frm_select::Row frm_select::gridRow(int row) const
{
    Row r;
    // Copies every column, hidden ones included, so Row::id and Row::text use grid column numbers.
    for (int c = 0; c < vgInput->Cols(); ++c)
        r.cells << vgInput->TextMatrix(row, c);
    return r;
}

void frm_select::SetKeyword(const QString& keyword) { utxtkeyword->setText(keyword); }

void frm_select::B_SelectInput_Click()
{
    // Without a kind or a record function, resultVal is left unset and done() clears it, so the
    // dialog closes with no answer.
    const auto kind = kinds().constFind(utbName);
    if (kind != kinds().constEnd() && kind->record) {
        auto chosen = std::make_shared<QList<std::any>>();
        const int first = vgInput->FixedRows();
        // With the check column hidden, the answer is the current row only; Row() is -1 on a grid
        // with no data row, and that gives an empty list.
        if (isHideCheckCol && vgInput->Row() >= first) {
            chosen->append(kind->record(gridRow(vgInput->Row())));
        } else if (!isHideCheckCol) {
            for (int r = first; r < vgInput->Rows(); ++r)
                if (VbFormat::Val(vgInput->TextMatrix(r, colCheck)) == -1)
                    chosen->append(kind->record(gridRow(r)));
        }
        // isHasObject is true even when the list is empty, so callers also check that the list is
        // empty or not, as PickOne does.
        resultVal.isHasObject = true;
        resultVal.resultValue = chosen;
    }
    accept();
}

// Whatever ends the dialog, an answer without a confirmation is no answer.
void frm_select::done(int r)
{
    // An answer is kept only when B_SelectInput_Click has set isHasObject; closing any other way
    // drops resultValue.
    if (!resultVal.isHasObject) {
        resultVal.resultValue.reset();
        resultVal.isHasObject = false;
    }
    QDialog::done(r);
}

void frm_select::toggleMark(int row)
{
    if (row < vgInput->FixedRows() || row >= vgInput->Rows())
        return;
    // Any value other than -1, an empty cell included, counts as unmarked, so the first click
    // writes -1.
    const bool marked = VbFormat::Val(vgInput->TextMatrix(row, colCheck)) == -1;
    vgInput->SetTextMatrix(row, colCheck, marked ? QStringLiteral("0") : QStringLiteral("-1"));
}

void frm_select::vgInput_Click()
{
    // The grid is not editable, so its own boolean toggle does not act; this click on the check
    // column is the only thing that flips the mark.
    if (vgInput->Col() == colCheck)
        toggleMark(vgInput->Row());
}

void frm_select::vgInput_DblClick()
{
    const int row = vgInput->Row();
    // Marks the row first, so that with the check column shown the double-clicked row is among
    // those taken.
    if (row >= vgInput->FixedRows() && row < vgInput->Rows())
        vgInput->SetTextMatrix(row, colCheck, QStringLiteral("-1"));
    B_SelectInput_Click();
}

void frm_select::vgInput_KeyDown(int& KeyCode, int Shift)
{
    Q_UNUSED(Shift);
    // Backspace in the grid sends the user back to the keyword box to edit it.
    if (KeyCode == VbUi::vbKeyBack)
        utxtkeyword->setFocus();
}

void frm_select::vgInput_KeyPress(int& KeyAscii)
{
    // Enter in the grid acts as a double-click: it marks the current row and confirms.
    if (KeyAscii == VbUi::vbKeyReturn)
        vgInput_DblClick();
}

// A sort keeps the running numbers in order.
void frm_select::vgInput_AfterSort(int Col, int Order)
{
    Q_UNUSED(Col);
    Q_UNUSED(Order);
    // After a sort the rows have moved, so column 0 is renumbered from 1 again in the new order.
    mod_public::SetRowNumbers(vgInput, 1, vgInput->Rows() - 1, colNumber, vgInput->RowHeightMin(), 1);
}

bool frm_select::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == utxtkeyword && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Down moves focus into the grid, selects the first data row and swallows the key so the
        // box does not handle it.
        if (VbUi::KeyCode(key) == VbUi::vbKeyDown) {
            vgInput->setFocus();
            vgInput->Select(vgInput->FixedRows(), vgInput->LeftCol());
            return true;
        }
        const int ascii = VbUi::KeyAscii(key);
        // A character key for which ProcessFuntion::FilterQuoteKey returns 0 is swallowed; keys
        // with no character (KeyAscii 0) pass through.
        if (ascii && ProcessFuntion::FilterQuoteKey(ascii) == 0)
            return true;
    }
    return QDialog::eventFilter(watched, event);
}

void frm_select::showEvent(QShowEvent* event)
{
    // Set again here because a caller may change isHideCheckCol after the last RunSearch.
    B_AllSelect->setVisible(!isHideCheckCol);
    QDialog::showEvent(event);
    applyLayout();
    // Centring happens only on the first show, after QDialog::showEvent, so frameGeometry includes
    // the frame. Example: a 1920-pixel screen and a 560-pixel frame give x = (1920 - 560) / 2 =
    // 680.
    if (!m_shownOnce) {
        m_shownOnce = true;
        if (const QScreen* screen = this->screen()) {
            const QRect area = screen->geometry();
            move(area.x() + (area.width() - frameGeometry().width()) / 2,
                 area.y() + (area.height() - frameGeometry().height()) / 2);
        }
    }
}

void frm_select::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    applyLayout();
}

// The grid and the keyword box take the inner width, the buttons keep to the right edge, and the
// dialog takes the width of the last search's columns, centred on the screen.
void frm_select::applyLayout()
{
    using VbUi::Px;
    // setFixedWidth below raises resizeEvent, which calls back into applyLayout; the flag stops
    // that nested call.
    if (m_layingOut)
        return;
    m_layingOut = true;
    const int inner = width();
    vgInput->setGeometry(0, Px(840), inner, std::max(0, height() - Px(840)));
    utxtkeyword->setGeometry(0, 0, inner, Px(375));
    ProgressBar1->move(inner - ProgressBar1->width() - Px(50), ProgressBar1->y());
    if (m_dialogWidth > 0) {
        // The stored width is the grid's width in twips; the frame width is taken off to get the
        // inner width. Example: 6000 twips gives Px(5910).
        const int wanted = Px(m_dialogWidth - kFrameWidth);
        // Widening happens only when the width differs, so repeated resizes at the right width do
        // nothing.
        if (wanted != width()) {
            setFixedWidth(wanted);
            // The dialog is re-centred horizontally for its new width, keeping its vertical
            // position; with no screen it stays where it is.
            const int left = screen() ? screen()->geometry().x()
                                            + (screen()->geometry().width() - frameGeometry().width()) / 2
                                      : x();
            move(left, y());
            vgInput->setGeometry(0, Px(840), wanted, std::max(0, height() - Px(840)));
            utxtkeyword->setGeometry(0, 0, wanted, Px(375));
            ProgressBar1->move(wanted - ProgressBar1->width() - Px(50), ProgressBar1->y());
        }
    }
    m_layingOut = false;
}
