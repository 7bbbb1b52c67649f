#include "uvg.h"

#include "MsgBox.h"
#include "VbUi.h"

#include <QClipboard>
#include <QGuiApplication>
#include <cmath>

uvg::~uvg()
{
    if (m_grid)
        m_grid->RemoveBehaviour(this);
}

void uvg::Init(VSFlexGrid* grid, long maxRows)
{
    IsResetRowNum = true;
    uHeightRow = grid ? grid->RowHeightMin() : 0;
    if (m_grid)
        m_grid->RemoveBehaviour(this);
    m_grid = grid;
    if (m_grid)
        m_grid->AddBehaviour(this);
    m_maxRows = maxRows;
}

bool uvg::refusedByMaximum() const
{
    if (m_maxRows > 0 && m_grid->Rows() >= m_maxRows + 1) {
        MsgBox::Info(QStringLiteral("最大行为") + QString::number(m_maxRows) + QStringLiteral("行,请新建单据!"));
        return true;
    }
    return false;
}

void uvg::SetRowNumbers(VSFlexGrid* grid, int startRow, int endRow, int col, long rowHeight)
{
    const bool redraw = grid->Redraw();
    grid->SetRedraw(false);
    for (int r = startRow; r <= endRow; ++r)
        grid->SetTextMatrix(r, col, QString::number(r));
    if (rowHeight != -1)
        grid->SetRowHeightMin(int(rowHeight));
    grid->SetRedraw(redraw);
}

int uvg::uGetFirstCol()
{
    if (!m_grid)
        return 0;
    for (int c = m_grid->FixedCols(); c < m_grid->Cols(); ++c)
        if (!m_grid->ColHidden(c))
            return c;
    return 0;
}

void uvg::AddRow()
{
    if (!m_grid || refusedByMaximum())
        return;
    VSFlexGrid* g = m_grid;
    g->SetRow(g->Rows() - 1);
    g->SetRows(g->Rows() + 1);
    g->SetRowHeight(g->Rows() - 1, int(uHeightRow));
    g->SetTextMatrix(g->Rows() - 1, 0, QString::number(g->Rows() - 1));
    g->SetRow(g->Rows() - 1);
    g->SetCol(uGetFirstCol());
    g->SetTopRow(g->Row());
}

void uvg::InsertRow()
{
    if (!m_grid || refusedByMaximum())
        return;
    VSFlexGrid* g = m_grid;
    const int r = g->Row();
    if (r < 1)
        return;
    g->AddItem(QString(), r);
    // Every column is copied, the hidden ones too; the number column is put right below.
    for (int c = 0; c < g->Cols(); ++c)
        g->SetTextMatrix(r, c, g->TextMatrix(r + 1, c));
    SetRowNumbers(g, 1, g->Rows() - 1, 0, uHeightRow);
    g->SetRow(r + 1);
    g->SetTopRow(g->Row());
}

void uvg::DeleteRows()
{
    if (!m_grid)
        return;
    VSFlexGrid* g = m_grid;
    if (g->RowSel() < g->FixedRows() || g->Row() < g->FixedRows())
        return;
    const int hi = std::max(g->Row(), g->RowSel());
    const int lo = std::min(g->Row(), g->RowSel());
    const int col = g->Col();
    const bool redraw = g->Redraw();
    g->SetRedraw(false);
    for (int r = hi; r >= lo; --r)
        g->RemoveItem(r);
    if (g->Rows() == 1)
        g->SetRows(2);  // one empty data row remains
    g->SetRedraw(redraw);
    if (g->Row() <= g->FixedRows())
        g->SetRow(g->FixedRows());
    g->SetCol(g->FixedCols());
    g->SetCol(col);
    SetRowNumbers(g, 1, g->Rows() - 1, 0, uHeightRow);
}

void uvg::CopySelection()
{
    if (!m_grid)
        return;
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    clipboard->setText(m_grid->Clip());
}

void uvg::CutSelection()
{
    if (!m_grid || m_grid->Rows() == 1)
        return;
    CopySelection();
    VSFlexGrid* g = m_grid;
    const int r1 = std::min(g->Row(), g->RowSel()), r2 = std::max(g->Row(), g->RowSel());
    const int c1 = std::min(g->Col(), g->ColSel()), c2 = std::max(g->Col(), g->ColSel());
    for (int r = r1; r <= r2; ++r)
        for (int c = c1; c <= c2; ++c)
            g->SetTextMatrix(r, c, QString());
}

void uvg::PasteClipboard()
{
    if (!m_grid || m_grid->Rows() == 1)
        return;
    const QString text = QGuiApplication::clipboard()->text();
    if (text.isEmpty())
        return;
    VSFlexGrid* g = m_grid;
    const int row = g->Row(), col = g->Col();
    const int tabs = int(text.count(QLatin1Char('\t')));
    const int lines = int(text.count(QLatin1Char('\r')));  // line feeds are not counted
    const double x = double(tabs) / double(lines + 1) + col;
    const int colSel = x > g->Cols() - 1 ? g->Cols() - 1 : int(std::nearbyint(x));
    const int rowSel = row + lines > g->Rows() - 1 ? g->Rows() - 1 : row + lines;
    g->SetRowSel(rowSel);
    g->SetColSel(colSel);
    g->SetClip(text);
}

void uvg::enterWalk()
{
    VSFlexGrid* g = m_grid;
    if (g->Col() != g->Cols() - 1) {
        g->NavigateKey(VbUi::vbKeyRight);
        g->EditCell();
        return;
    }
    if (g->Row() == g->Rows() - 1) {
        g->SetRows(g->Rows() + 1);
        if (IsResetRowNum)
            SetRowNumbers(g, 1, g->Rows() - 1, 0, uHeightRow);
    }
    g->SetRow(g->Row() + 1);
    // Back to the row's first column, as that many Left keys would take it.
    for (int i = 0; i < g->Cols() - g->FixedCols() + 1; ++i)
        g->NavigateKey(VbUi::vbKeyLeft);
}

void uvg::GridKeyDown(VSFlexGrid*, int& KeyCode, int Shift)
{
    if (Shift != VbUi::vbCtrlMask)
        return;
    switch (KeyCode) {
    case VbUi::vbKeyC: CopySelection(); break;
    case VbUi::vbKeyD: DeleteRows(); break;
    case VbUi::vbKeyA: AddRow(); break;
    case VbUi::vbKeyI: InsertRow(); break;
    default: break;
    }
}

void uvg::GridKeyPress(VSFlexGrid*, int& KeyAscii)
{
    if (KeyAscii == 13 && IsCheckEnterToTab)
        enterWalk();
}

void uvg::GridEditEnter(VSFlexGrid*)
{
    // The typed value is in; Enter goes on to the next cell as it does outside the editor.
    if (IsCheckEnterToTab && IsEditEnterToTab)
        enterWalk();
}

void uvg::GridMouseDown(VSFlexGrid*, int Button, int, double, double)
{
    if (Button != VbUi::vbLeftButton || !IsMoveRow)
        return;
    m_grid->SetMousePointer(flexPointerMove);
    m_grid->DragRow(m_grid->RowSel());
    m_grid->SetMousePointer(flexDefault);
}
