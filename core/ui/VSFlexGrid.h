#pragma once
// VSFlexGrid: the one grid of every list, bill and report screen, and of the month calendar.
//
// It offers the members the screens use with their VSFlexGrid meaning, so that a screen is
// written in the words it was designed in:
// - Rows and columns count the fixed ones: row 0 .. FixedRows-1 are the header rows, column
//   0 .. FixedCols-1 the fixed columns (running numbers); data rows are FixedRows .. Rows-1.
// - A property X is read with X() and written with SetX(...): `grid->SetRows(grid->Rows() + 1)`,
//   `grid->SetTextMatrix(r, c, text)`, `grid->SetCell(flexcpBackColor, 1, 6, last, 7, color)`.
// - Widths and heights are twips (15 twips = 1 px); colours are Windows values (BGR, red the low
//   byte, or a system colour such as 0x80000005); alignments, data types, sort orders and cell
//   properties are VSFlexGrid's constants below.
// - The events are Qt signals with the event's name and arguments; arguments the event lets a
//   handler change (KeyCode, KeyAscii, Cancel, Order) are references. Connect them directly.
//   Row and Col move only through the user or the code (Row, Col, Select, NavigateKey ...) and each
//   move raises BeforeRowColChange (which may cancel it) and AfterRowColChange. When rows are
//   removed under the cursor it is clamped silently.
// - Keys: KeyDown (key code, shift state) then, for a key that types, KeyPress (character code);
//   a handler that sets KeyCode to 0 stops the grid's own move. With Editable set, a typed
//   character opens the editor on the current cell (after BeforeEdit and StartEdit) and goes into
//   it; F2 and, with flexEDKbdMouse, a double click open it too. In the editor every key raises
//   KeyDownEdit and KeyPressEdit (a handler may zero it); text pasted, dropped or committed by an
//   input method passes KeyPressEdit character by character and is refused whole when a handler
//   zeroes one of them; Enter ends the edit (ValidateEdit, the new text, AfterEdit) without
//   moving (the behaviours then hear GridEditEnter), Escape drops it, Up and Down end it and move.
//   Check cells (flexDTBoolean columns, flexcpChecked cells) toggle on a click or Space between
//   BeforeEdit and AfterEdit; a Boolean cell then reads "-1" or "0".
// - Mouse: a left press moves the cursor (Shift extends the selection) and then raises
//   MouseDown; the right button leaves the cursor where it is. Click follows the release,
//   DblClick replaces the second press. X and Y are twips from the grid's top-left corner.
// - A header click sorts all data rows by the column when ExplorerBar has flexExSort
//   (BeforeSort, then AfterSort with the column and the order; ascending, then descending).
// - Shared editing behaviours (uvg) attach with AddBehaviour and hear KeyDown, KeyPress and
//   MouseDown after every handler connected to the signals.
//
// Underneath it is a QTableView over a model of text cells (rows are vectors of QString, cell
// formats kept apart and only where set). The header rows and fixed columns are drawn by the
// view's headers, so they stay in place while the data scroll. Screens use only the members
// declared here, never the view's model or selection model.
#include <QList>
#include <QPair>
#include <QPixmap>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QTableView>
#include <QVariant>
#include <QVector>
#include <memory>
#include <vector>

class Recordset;
class VSFlexGrid;

namespace FlexGridDetail {
class Model;
class Delegate;
class LineEditor;
class RowsHeader;
class ColsHeader;
}  // namespace FlexGridDetail

// ---- VSFlexGrid's constants ------------------------------------------------------------------
enum FlexAlignment {
    flexAlignLeftTop = 0, flexAlignLeftCenter = 1, flexAlignLeftBottom = 2,
    flexAlignCenterTop = 3, flexAlignCenterCenter = 4, flexAlignCenterBottom = 5,
    flexAlignRightTop = 6, flexAlignRightCenter = 7, flexAlignRightBottom = 8,
    flexAlignGeneral = 9  // numbers right, text left
};
enum FlexPictureAlignment {
    flexPicAlignLeftTop = 0, flexPicAlignLeftCenter = 1, flexPicAlignLeftBottom = 2,
    flexPicAlignCenterTop = 3, flexPicAlignCenterCenter = 4, flexPicAlignCenterBottom = 5,
    flexPicAlignRightTop = 6, flexPicAlignRightCenter = 7, flexPicAlignRightBottom = 8,
    flexPicAlignStretch = 9
};
// Cell properties for Cell / SetCell.
enum FlexCellProperty {
    flexcpText = 0, flexcpAlignment = 2, flexcpPicture = 3, flexcpPictureAlignment = 4,
    flexcpChecked = 5, flexcpBackColor = 6, flexcpForeColor = 7, flexcpFontBold = 13
};
enum FlexChecked { flexNoCheckbox = 0, flexChecked = 1, flexUnchecked = 2 };
enum FlexDataType { flexDTEmpty = 0, flexDTLong = 3, flexDTDouble = 5, flexDTString = 8, flexDTBoolean = 11 };
enum FlexEditable { flexEDNone = 0, flexEDKbd = 1, flexEDKbdMouse = 2 };
enum FlexMergeCells {
    flexMergeNever = 0, flexMergeFree = 1, flexMergeRestrictRows = 2, flexMergeRestrictColumns = 3,
    flexMergeRestrictAll = 4, flexMergeFixedOnly = 5
};
enum FlexSort {
    flexSortNone = 0, flexSortGenericAscending = 1, flexSortGenericDescending = 2,
    flexSortNumericAscending = 3, flexSortNumericDescending = 4,
    flexSortStringNoCaseAscending = 5, flexSortStringNoCaseDescending = 6,
    flexSortStringAscending = 7, flexSortStringDescending = 8
};
enum FlexExplorerBar { flexExNone = 0, flexExSort = 1, flexExMove = 2, flexExSortAndMove = 3 };
enum FlexSelectionMode { flexSelectionFree = 0, flexSelectionByRow = 1, flexSelectionByColumn = 2, flexSelectionListBox = 3 };
enum FlexAllowUserResizing { flexResizeNone = 0, flexResizeColumns = 1, flexResizeRows = 2, flexResizeBoth = 3 };
enum FlexHighLight { flexHighlightNever = 0, flexHighlightAlways = 1, flexHighlightWithFocus = 2 };
enum FlexFocusRect { flexFocusNone = 0, flexFocusLight = 1, flexFocusHeavy = 2, flexFocusSolid = 3 };
enum FlexGridLines { flexGridNone = 0, flexGridFlat = 1, flexGridInset = 2, flexGridRaised = 3 };
enum FlexClearWhere { flexClearEverywhere = 0, flexClearScrollable = 1, flexClearSelection = 2 };
enum FlexClearWhat { flexClearEverything = 0, flexClearText = 1, flexClearFormatting = 2 };
enum FlexMousePointer {
    flexDefault = 0, flexArrow = 1, flexCross = 2, flexIBeam = 3, flexSizeNS = 7, flexSizeEW = 9,
    flexHourglass = 11, flexSizeAll = 15, flexPointerMove = 51, flexHand = 54
};

// A behaviour shared by several screens' grids (the bill-grid editing of uvg). It hears the grid's
// key and mouse events after the screen's own handlers; the values it sees are those the handlers
// left.
class FlexBehaviour {
public:
    virtual ~FlexBehaviour() = default;
    virtual void GridKeyDown(VSFlexGrid* grid, int& KeyCode, int Shift) { (void)grid, (void)KeyCode, (void)Shift; }
    virtual void GridKeyPress(VSFlexGrid* grid, int& KeyAscii) { (void)grid, (void)KeyAscii; }
    virtual void GridMouseDown(VSFlexGrid* grid, int Button, int Shift, double X, double Y)
    {
        (void)grid, (void)Button, (void)Shift, (void)X, (void)Y;
    }
    // Enter ended a cell edit: the editor is closed and the cell holds the new text.
    virtual void GridEditEnter(VSFlexGrid* grid) { (void)grid; }
};

class VSFlexGrid : public QTableView {
    Q_OBJECT

public:
    explicit VSFlexGrid(QWidget* parent = nullptr);
    ~VSFlexGrid() override;

    // ---- shape ---------------------------------------------------------------------------------
    int Rows() const { return int(m_rows.size()); }
    void SetRows(int rows);
    int Cols() const { return int(m_cols.size()); }
    void SetCols(int cols);
    int FixedRows() const { return m_fixedRows; }
    void SetFixedRows(int rows);
    int FixedCols() const { return m_fixedCols; }
    void SetFixedCols(int cols);
    // "^caption|<caption|>caption": one column per entry (sets Cols), "^" centres, "<" left-aligns,
    // ">" right-aligns the column; the caption, blanks included, goes into header row 0 and its
    // width in the grid's font sets the column's width. A blank at the caption's end widens the
    // column by half a Chinese character of the grid's face, whatever width the face gives a blank,
    // so that a column sized by blanks holds what it held where it was designed.
    QString FormatString() const { return m_formatString; }
    void SetFormatString(const QString& format);

    // ---- texts ---------------------------------------------------------------------------------
    QString TextMatrix(int row, int col) const;
    void SetTextMatrix(int row, int col, const QString& text);
    QString Text() const { return TextMatrix(m_row, m_col); }  // the current cell
    void SetText(const QString& text) { SetTextMatrix(m_row, m_col, text); }
    // The selected range: cells separated by a tab, rows by a carriage return.
    QString Clip() const;
    // Fills the selected range from the top-left cell with a text of that shape.
    void SetClip(const QString& text);
    // Inserts a row at `row` (appends with -1); tabs in `item` separate the cells from column 0.
    void AddItem(const QString& item, int row = -1);
    void RemoveItem(int row);
    void Clear(int where = flexClearEverywhere, int what = flexClearEverything);
    // Binds a query's rows: one data row per record under the fixed rows, the fields in order from
    // the first non-fixed column (Cols grows when the fields need more columns).
    void SetDataSource(const Recordset& rs);

    // ---- columns (col -1: every column where the member allows it) ------------------------------
    // The width drawn: the width given (SetColWidth, the format string, a drag), or the width the
    // column's content samples need when that is more.
    int ColWidth(int col) const;
    void SetColWidth(int col, int twips);
    // What a column is there to show whole, such as a bill number, a date or a state text beside its
    // picture: text cut off there reads as another value or as nothing. The column is never drawn
    // narrower than the widest sample needs in the grid's face, the picture counted at the size a
    // cell draws it. An empty list takes the samples off the column.
    struct ColSample {
        QString text;
        QPixmap picture;
    };
    void SetColSamples(int col, const QList<ColSample>& samples);
    bool ColHidden(int col) const;
    void SetColHidden(int col, bool hidden);
    int ColAlignment(int col) const;
    void SetColAlignment(int col, int alignment);
    int FixedAlignment(int col) const;  // -1: the column's alignment
    void SetFixedAlignment(int col, int alignment);
    int ColDataType(int col) const;
    void SetColDataType(int col, int type);  // flexDTBoolean shows a check box per data cell
    // Editing lists: "a|b|c" a drop-down list, "|a|b|c" a drop-down with free text, "..." a text
    // with a button that raises CellButtonClick. ComboList (for the cell being edited) wins over
    // the column's list; screens set it in BeforeEdit.
    QString ColComboList(int col) const;
    void SetColComboList(int col, const QString& list);
    QString ComboList() const { return m_comboList; }
    void SetComboList(const QString& list) { m_comboList = list; }
    QString ColKey(int col) const;
    void SetColKey(int col, const QString& key);
    int ColIndex(const QString& key) const;  // -1 when no column has the key
    void AutoSize(int col1, int col2 = -1);

    // ---- rows ----------------------------------------------------------------------------------
    int RowHeight(int row) const;
    void SetRowHeight(int row, int twips);
    int RowHeightMin() const { return m_rowHeightMin; }
    void SetRowHeightMin(int twips);

    // ---- cell formats --------------------------------------------------------------------------
    // flexcpText (QString), flexcpAlignment (int), flexcpPicture (QPixmap), flexcpPictureAlignment
    // (int), flexcpChecked (flexChecked / flexUnchecked / flexNoCheckbox), flexcpBackColor and
    // flexcpForeColor (Windows colour; -1 when not set), flexcpFontBold (bool).
    QVariant Cell(int property, int row, int col) const;
    void SetCell(int property, int row1, int col1, int row2, int col2, const QVariant& value);
    void SetCell(int property, int row, int col, const QVariant& value) { SetCell(property, row, col, row, col, value); }
    // The same for the current cell (CellBackColor, CellPicture ...).
    void SetCellBackColor(qint64 color) { SetCell(flexcpBackColor, m_row, m_col, color); }
    void SetCellForeColor(qint64 color) { SetCell(flexcpForeColor, m_row, m_col, color); }
    void SetCellAlignment(int alignment) { SetCell(flexcpAlignment, m_row, m_col, alignment); }
    void SetCellPicture(const QPixmap& picture) { SetCell(flexcpPicture, m_row, m_col, picture); }
    void SetCellPictureAlignment(int alignment) { SetCell(flexcpPictureAlignment, m_row, m_col, alignment); }
    void SetCellFontBold(bool bold) { SetCell(flexcpFontBold, m_row, m_col, bold); }
    // A picture file (.ico, .gif, .png ...); a missing or unreadable file gives no picture.
    static QPixmap LoadPicture(const QString& path);
    // How a cell draws its picture: beside its text, scaled down to fit when taller than the cell's
    // inner area (the default, for icons beside a text); or at its own size, pixel for pixel, cut
    // off inside the cell's lines, the text keeping the whole cell and standing over the picture
    // where they meet (a picture drawn for the cell, whose single pixels must all show).
    bool PicturesScaled() const { return m_picturesScaled; }
    void SetPicturesScaled(bool scaled);

    // ---- merging: equal neighbours of marked rows merge across, of marked columns down ---------
    int MergeCells() const { return m_mergeCells; }
    void SetMergeCells(int mode);
    bool MergeRow(int row) const;
    void SetMergeRow(int row, bool merge);
    bool MergeCol(int col) const;
    void SetMergeCol(int col, bool merge);

    // ---- cursor and selection ------------------------------------------------------------------
    int Row() const { return m_row; }
    void SetRow(int row);
    int Col() const { return m_col; }
    void SetCol(int col);
    int RowSel() const { return m_rowSel; }
    void SetRowSel(int row);
    int ColSel() const { return m_colSel; }
    void SetColSel(int col);
    // Moves the cursor to (row, col) in one step and selects up to (rowSel, colSel) (-1: the cursor).
    void Select(int row, int col, int rowSel = -1, int colSel = -1);
    int TopRow() const;
    void SetTopRow(int row);
    int BottomRow() const;
    int LeftCol() const;
    void SetLeftCol(int col);
    int MouseRow() const { return m_mouseRow; }
    int MouseCol() const { return m_mouseCol; }
    // What the grid does with a navigation key (arrows, Home, End, PageUp, PageDown; Shift extends
    // the selection), as if the user had pressed it, without raising KeyDown.
    void NavigateKey(int KeyCode, int Shift = 0);

    // ---- editing -------------------------------------------------------------------------------
    int Editable() const { return m_editable; }
    void SetEditable(int editable) { m_editable = editable; }
    // Opens the editor on the current cell (after BeforeEdit and StartEdit, which may cancel).
    void EditCell();
    QString EditText() const;
    void SetEditText(const QString& text);
    QWidget* EditWindow() const;  // the open editor, or null

    // ---- sorting -------------------------------------------------------------------------------
    // Sorts the selected rows (all data rows when one row is selected) by columns Col..ColSel.
    void SetSort(int order);
    int ExplorerBar() const { return m_explorerBar; }
    void SetExplorerBar(int value) { m_explorerBar = value; }  // flexExSort: a header click sorts

    // ---- behaviour and look --------------------------------------------------------------------
    int SelectionMode() const { return m_selectionMode; }
    void SetSelectionMode(int mode);
    bool AllowSelection() const { return m_allowSelection; }
    void SetAllowSelection(bool allow) { m_allowSelection = allow; }
    int AllowUserResizing() const { return m_allowUserResizing; }
    void SetAllowUserResizing(int value);
    int HighLight() const { return m_highLight; }
    void SetHighLight(int value);
    int FocusRect() const { return m_focusRect; }
    void SetFocusRect(int value);
    int GridLines() const { return m_gridLines; }
    void SetGridLines(int value);
    // While false the grid neither paints nor tells its view about changes; true applies them all.
    bool Redraw() const { return m_redraw; }
    void SetRedraw(bool redraw);
    void Refresh();

    qint64 BackColor() const { return m_backColor; }
    void SetBackColor(qint64 color);
    qint64 ForeColor() const { return m_foreColor; }
    void SetForeColor(qint64 color);
    qint64 BackColorFixed() const { return m_backColorFixed; }
    void SetBackColorFixed(qint64 color);
    qint64 ForeColorFixed() const { return m_foreColorFixed; }
    void SetForeColorFixed(qint64 color);
    qint64 BackColorSel() const { return m_backColorSel; }
    void SetBackColorSel(qint64 color);
    qint64 ForeColorSel() const { return m_foreColorSel; }
    void SetForeColorSel(qint64 color);
    qint64 BackColorBkg() const { return m_backColorBkg; }
    void SetBackColorBkg(qint64 color);
    qint64 BackColorAlternate() const { return m_backColorAlternate; }
    void SetBackColorAlternate(qint64 color);  // -1: no alternate colour
    qint64 GridColor() const { return m_gridColor; }
    void SetGridColor(qint64 color);
    qint64 GridColorFixed() const { return m_gridColorFixed; }
    void SetGridColorFixed(qint64 color);
    double FontSize() const;
    void SetFontSize(double points);
    bool FontBold() const;
    void SetFontBold(bool bold);
    int MousePointer() const { return m_mousePointer; }
    void SetMousePointer(int pointer);
    // Lets the user drag the row to a new place; the row moves when the mouse is released over
    // another data row.
    void DragRow(int row);

    void AddBehaviour(FlexBehaviour* behaviour);
    void RemoveBehaviour(FlexBehaviour* behaviour);

signals:
    void Click();
    void DblClick();
    void KeyDown(int& KeyCode, int Shift);
    void KeyPress(int& KeyAscii);
    void KeyUp(int& KeyCode, int Shift);
    void KeyDownEdit(int Row, int Col, int& KeyCode, int Shift);
    void KeyPressEdit(int Row, int Col, int& KeyAscii);
    void MouseDown(int Button, int Shift, double X, double Y);
    void MouseUp(int Button, int Shift, double X, double Y);
    void BeforeRowColChange(int OldRow, int OldCol, int NewRow, int NewCol, bool& Cancel);
    void AfterRowColChange(int OldRow, int OldCol, int NewRow, int NewCol);
    void EnterCell();
    void LeaveCell();
    void BeforeEdit(int Row, int Col, bool& Cancel);
    void StartEdit(int Row, int Col, bool& Cancel);
    void ValidateEdit(int Row, int Col, bool& Cancel);
    void AfterEdit(int Row, int Col);
    void ChangeEdit();
    void CellButtonClick(int Row, int Col);
    void BeforeSort(int Col, int& Order);  // Order 0 cancels a header-click sort
    void AfterSort(int Col, int Order);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;

private:
    friend class FlexGridDetail::Model;
    friend class FlexGridDetail::Delegate;
    friend class FlexGridDetail::LineEditor;
    friend class FlexGridDetail::RowsHeader;
    friend class FlexGridDetail::ColsHeader;

    struct CellFormat {
        qint64 back = -1;
        qint64 fore = -1;
        int align = -1;
        int picAlign = -1;
        int checked = 0;
        int bold = -1;
        QPixmap picture;
        bool isEmpty() const
        {
            return back < 0 && fore < 0 && align < 0 && picAlign < 0 && checked == 0 && bold < 0 && picture.isNull();
        }
    };
    struct GridRow {
        QVector<QString> cells;  // may be shorter than Cols: missing cells are empty
        std::unique_ptr<QHash<int, CellFormat>> formats;
        int height = 0;  // twips; 0: the default height
        bool merge = false;
    };
    struct GridCol {
        int width = -1;  // twips; -1: the default width
        bool hidden = false;
        int align = flexAlignGeneral;
        int fixedAlign = -1;
        int dataType = flexDTEmpty;
        bool merge = false;
        QString comboList;
        QString key;
        QList<QPair<QString, QSize>> samples;  // texts and picture sizes the column shows whole
    };
    struct Band {
        int index;
        int pos;
        int size;
    };

    // geometry
    int defaultRowPx() const;
    int rowPx(int row) const;
    int colPx(int col) const;
    int samplesPx(int col) const;
    int fixedRowsPx() const;
    int fixedColsPx() const;
    bool isDataCell(int row, int col) const;
    QModelIndex viewIndex(int row, int col) const;
    void cellAt(const QPoint& viewportPos, int* row, int* col) const;

    // storage
    const CellFormat* format(int row, int col) const;
    CellFormat& formatRef(int row, int col);
    void clampCursor();

    // telling the view
    bool live() const { return m_redraw; }
    void resetView();
    void applyLayout();
    void applyColumn(int col);
    void applyRowHeights();
    void applySpans();
    void scheduleSpans();
    void syncCursor();
    void updateFixedAreas();
    void cellChanged(int row, int col);
    void rangeChanged(int row1, int col1, int row2, int col2);
    // Rows of the grid itself (named apart from QAbstractItemView's rowsInserted, which a
    // function of that name would hide).
    void gridRowsInserted(int at, int count);
    void gridRowsRemoved(int at, int count);

    // cursor moves and editing
    bool moveTo(int row, int col, bool extend);
    bool navigate(int keyCode, int shift);
    int firstVisibleCol() const;
    int lastVisibleCol() const;
    int nextVisibleCol(int col, int step) const;
    int pageRows() const;
    bool isCheckCell(int row, int col) const;
    bool toggleCheck(int row, int col);
    bool startEdit(QKeyEvent* typed);
    bool editorKeyPress(QWidget* editor, QKeyEvent* event);
    // Offers text that enters the editor other than by a key press to KeyPressEdit, character by
    // character; false when a handler refused one (the text is then refused whole), else the text
    // as the handlers left it.
    bool offerEditText(QString& text);
    bool validateEdit();
    void commitEdit(const QString& text);
    void editEndedByEnter();
    void emitMouse(bool down, QMouseEvent* event);
    void headerClicked(int section);
    void sortRange(int first, int last, int col1, int col2, int order);
    void moveRow(int from, int to);
    void rowsRearranged();

    // painting
    static bool truthy(const QString& text);
    QColor color(qint64 winColor, const QColor& fallback) const;
    void paintCell(QPainter* p, const QRect& rect, int row, int col, bool selected) const;
    void paintFixedArea(QPainter* p, const QVector<Band>& rows, const QVector<Band>& cols) const;
    void paintCorner(QPainter* p) const;

    std::vector<GridRow> m_rows;
    std::vector<GridCol> m_cols;
    int m_fixedRows = 1;
    int m_fixedCols = 1;
    QString m_formatString;
    int m_row = -1, m_col = -1, m_rowSel = -1, m_colSel = -1;
    int m_mouseRow = -1, m_mouseCol = -1;
    int m_rowHeightMin = 0;
    int m_mergeCells = flexMergeNever;
    int m_editable = flexEDNone;
    int m_explorerBar = flexExNone;
    int m_selectionMode = flexSelectionFree;
    bool m_allowSelection = true;
    int m_allowUserResizing = flexResizeNone;
    int m_highLight = flexHighlightAlways;
    int m_focusRect = flexFocusLight;
    int m_gridLines = flexGridFlat;
    bool m_picturesScaled = true;
    bool m_redraw = true;
    bool m_structureDirty = false;
    bool m_spansDirty = false;
    bool m_spansQueued = false;
    qint64 m_backColor = 0x80000005LL;
    qint64 m_foreColor = 0x80000008LL;
    qint64 m_backColorFixed = 0x8000000FLL;
    qint64 m_foreColorFixed = 0x80000012LL;
    qint64 m_backColorSel = 0x8000000DLL;
    qint64 m_foreColorSel = 0x8000000ELL;
    qint64 m_backColorBkg = 0x8000000CLL;
    qint64 m_backColorAlternate = -1;
    qint64 m_gridColor = 0xC0C0C0LL;
    qint64 m_gridColorFixed = 0x808080LL;
    int m_mousePointer = flexDefault;
    QString m_comboList;
    QString m_editCombo;
    int m_editRow = -1, m_editCol = -1;
    bool m_editValidated = false;
    bool m_forwardingKey = false;
    bool m_afterEditPending = false;
    int m_pendingTopRow = -1;
    int m_dragRow = -1;
    bool m_selecting = false;
    bool m_dblClickRelease = false;
    int m_pressRow = -1, m_pressCol = -1;
    int m_sortCol = -1, m_sortOrder = flexSortNone;
    bool m_ownResize = false;
    QPointer<QWidget> m_editor;
    QPointer<QWidget> m_corner;
    FlexGridDetail::Model* m_model = nullptr;
    FlexGridDetail::Delegate* m_delegate = nullptr;
    FlexGridDetail::RowsHeader* m_rowsHeader = nullptr;
    FlexGridDetail::ColsHeader* m_colsHeader = nullptr;
    QList<FlexBehaviour*> m_behaviours;
};
