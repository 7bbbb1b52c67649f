// The grid as the screens use it: shape, format string, bound rows, header sort, cursor events,
// editing events, check cells, colours and the merged two-row header.
#include "Recordset.h"
#include "VSFlexGrid.h"
#include "VbUi.h"

#include <QApplication>
#include <QClipboard>
#include <QFontMetrics>
#include <QComboBox>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QHeaderView>
#include <QSignalSpy>
#include <QTest>
#include <cmath>

// Each test calls build() for a fresh window and grid, and cleanup() destroys the window after
// each test, so no grid state carries from one test to the next.
class TstFlexGrid : public QObject {
    Q_OBJECT

    std::unique_ptr<QWidget> window;
    // Owned by window as a Qt child, so window.reset() in cleanup deletes it.
    VSFlexGrid* grid = nullptr;

    void build()
    {
        window = std::make_unique<QWidget>();
        window->resize(700, 420);
        grid = new VSFlexGrid(window.get());
        grid->setGeometry(0, 0, 680, 400);
        window->show();
    }

    // Four data rows under a header: number, code, name, quantity.
    void fill()
    {
        // SetRows(1) drops the default data rows together with their texts; SetRows(5) then gives
        // four empty data rows under the header.
        grid->SetRows(1);
        grid->SetRows(5);
        // The codes are chosen so that text order and numeric order differ ("10", "9", "2"), and
        // the repeated "9" shows whether equal keys keep their order.
        grid->SetFormatString(QStringLiteral("^序号|<编码    |<状态    |>数量  "));
        const QStringList codes{"10", "9", "2", "9"};
        const QStringList states{"已审核", "未审核", "已审核", "未审核"};
        for (int r = 1; r <= 4; ++r) {
            grid->SetTextMatrix(r, 0, QString::number(r));
            grid->SetTextMatrix(r, 1, codes.at(r - 1));
            grid->SetTextMatrix(r, 2, states.at(r - 1));
            // Quantities 10 to 40 follow the original row order, so after a sort column 3 shows
            // where each row went.
            grid->SetTextMatrix(r, 3, QString::number(r * 10));
        }
    }

    QStringList column(int col) const
    {
        QStringList texts;
        // Only data rows are collected, so the header never appears in comparisons.
        for (int r = grid->FixedRows(); r < grid->Rows(); ++r)
            texts << grid->TextMatrix(r, col);
        return texts;
    }

    // The centre of a data cell, in the viewport.
    QPoint cellPoint(int row, int col) const
    {
        // The view's model leaves out the fixed rows and columns, so grid cell (2, 2) with one
        // fixed row and one fixed column is view cell (1, 1).
        const int vr = row - grid->FixedRows(), vc = col - grid->FixedCols();
        return QPoint(grid->columnViewportPosition(vc) + grid->columnWidth(vc) / 2,
                      grid->rowViewportPosition(vr) + grid->rowHeight(vr) / 2);
    }

    void clickHeader(int col)
    {
        QHeaderView* header = grid->horizontalHeader();
        // Header sections are offset the same way: grid column 1 is section 0.
        const int section = col - grid->FixedCols();
        // y = 5 lies inside the header's first row.
        const QPoint p(header->sectionViewportPosition(section) + header->sectionSize(section) / 2, 5);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, p);
    }

private slots:
    void cleanup() { window.reset(); }

    void rowsAndColsCountTheFixedOnes()
    {
        build();
        // A new grid starts with 50 rows and 10 columns, fixed ones included.
        QCOMPARE(grid->Rows(), 50);
        QCOMPARE(grid->Cols(), 10);
        grid->SetRows(1);
        QCOMPARE(grid->Row(), -1);  // no data row, no cursor row
        grid->SetRows(3);
        QCOMPARE(grid->Row(), 1);
        grid->SetCols(4);
        grid->SetTextMatrix(0, 2, QStringLiteral("名称"));
        grid->SetTextMatrix(2, 0, QStringLiteral("2"));
        grid->SetTextMatrix(2, 3, QStringLiteral("x"));
        QCOMPARE(grid->TextMatrix(0, 2), QStringLiteral("名称"));
        QCOMPARE(grid->TextMatrix(2, 0), QStringLiteral("2"));
        QCOMPARE(grid->TextMatrix(2, 3), QStringLiteral("x"));
        // Writes outside Rows() × Cols() are ignored, and reads outside give an empty string.
        grid->SetTextMatrix(3, 0, QStringLiteral("outside"));
        grid->SetTextMatrix(1, 4, QStringLiteral("outside"));
        QCOMPARE(grid->TextMatrix(3, 0), QString());
        // The model counts data cells only: with 3 rows and 4 columns, less one fixed row and one
        // fixed column, it has 2 rows and 3 columns.
        QCOMPARE(grid->model()->rowCount(), 2);
        QCOMPARE(grid->model()->columnCount(), 3);
        grid->SetCols(3);  // a column dropped loses its texts
        grid->SetCols(4);
        QCOMPARE(grid->TextMatrix(2, 3), QString());
        grid->SetRows(1);
        // Raising FixedRows on a one-row grid grows it to two rows; the cursor then starts at the
        // first row below both headers.
        grid->SetFixedRows(2);  // a second header row
        QCOMPARE(grid->Rows(), 2);
        QCOMPARE(grid->Row(), -1);
        grid->SetRows(3);
        QCOMPARE(grid->Row(), 2);
        QCOMPARE(grid->model()->rowCount(), 1);
    }

    void formatStringSetsCaptionsAlignmentAndWidths()
    {
        build();
        // A piece with no leading alignment character gets flexAlignGeneral, and a caption's
        // trailing blanks stay in its text.
        grid->SetFormatString(QStringLiteral("^序号|<编码|<编码      |>数量|内容"));
        QCOMPARE(grid->Cols(), 5);
        QCOMPARE(grid->TextMatrix(0, 1), QStringLiteral("编码"));
        QCOMPARE(grid->TextMatrix(0, 2), QStringLiteral("编码      "));
        QCOMPARE(grid->ColAlignment(0), int(flexAlignCenterCenter));
        QCOMPARE(grid->ColAlignment(1), int(flexAlignLeftCenter));
        QCOMPARE(grid->ColAlignment(3), int(flexAlignRightCenter));
        QCOMPARE(grid->ColAlignment(4), int(flexAlignGeneral));
        QVERIFY(grid->ColWidth(2) > grid->ColWidth(1));  // the blanks widen the column
        // Widths read back in twips are whole pixels, which is 15 twips each here.
        QCOMPARE(grid->ColWidth(1) % 15, 0);
        QCOMPARE(grid->horizontalHeader()->sectionSize(1), VbUi::Px(grid->ColWidth(2)));
        grid->SetColWidth(3, 1500);
        QCOMPARE(grid->ColWidth(3), 1500);
        // 1500 twips is 100 pixels at this scale; section 2 is grid column 3.
        QCOMPARE(grid->horizontalHeader()->sectionSize(2), 100);
    }

    // A blank at a caption's end counts half a Chinese character of the grid's face, whatever the
    // face makes of a blank; blanks inside the caption count as the face draws them.
    void trailingBlanksCountHalfAChineseCharacter()
    {
        build();
        grid->SetFormatString(QStringLiteral("^序号|<单据号码      |<a b|<单据号码"));
        const QFontMetrics fm(grid->font());
        const int half = fm.horizontalAdvance(QChar(0x4E2D)) / 2;
        QVERIFY(half > 0);
        // Six trailing blanks count as six half-characters, that is three Chinese characters'
        // advance, rounded, plus the 8-pixel padding every column gets.
        QCOMPARE(VbUi::Px(grid->ColWidth(1)), fm.horizontalAdvance(QStringLiteral("单据号码")) + int(std::lround(
                                                  6 * fm.horizontalAdvance(QChar(0x4E2D)) / 2.0)) + 8);
        // The inner blank of "a b" is measured by the font itself, and there are no trailing
        // blanks.
        QCOMPARE(VbUi::Px(grid->ColWidth(2)), fm.horizontalAdvance(QStringLiteral("a b")) + 8);
        // Column 3 has the same caption without blanks, so the difference is at least the six
        // half-widths converted to twips.
        QVERIFY(grid->ColWidth(1) - grid->ColWidth(3) >= VbUi::Twips(6 * half));
    }

    // A column never draws narrower than its samples need (text beside its picture, as a cell draws
    // them); a wider width given in twips stays as given.
    void columnSamplesKeepContentWhole()
    {
        build();
        grid->SetFormatString(QStringLiteral("^序号|<单号|^状态|>数量"));
        const QFontMetrics fm(grid->font());
        QPixmap flag(16, 16);
        flag.fill(Qt::red);
        grid->SetColSamples(1, {{QStringLiteral("rk-2612-00001"), QPixmap()}});
        grid->SetColSamples(2, {{QStringLiteral("未审核"), flag}, {QStringLiteral("已审核"), QPixmap()}});
        // Sample widths are the text advance plus 8 pixels of padding; a sample with a picture
        // adds 16 pixels for the picture and a 3-pixel gap.
        const int billNo = fm.horizontalAdvance(QStringLiteral("rk-2612-00001")) + 8;
        const int state = fm.horizontalAdvance(QStringLiteral("未审核")) + 16 + 3 + 8;
        QCOMPARE(VbUi::Px(grid->ColWidth(1)), billNo);
        QCOMPARE(VbUi::Px(grid->ColWidth(2)), state);
        // Section 0 is grid column 1.
        QCOMPARE(grid->horizontalHeader()->sectionSize(0), billNo);
        grid->SetColWidth(1, 300);  // narrower than a bill number: the samples win
        QCOMPARE(VbUi::Px(grid->ColWidth(1)), billNo);
        grid->SetColWidth(1, VbUi::Twips(billNo + 40));  // wider: as given
        QCOMPARE(VbUi::Px(grid->ColWidth(1)), billNo + 40);
        QCOMPARE(grid->horizontalHeader()->sectionSize(0), billNo + 40);
        // Clearing the samples removes the lower limit, so a narrow width of 300 twips is kept as
        // given.
        grid->SetColSamples(1, {});
        grid->SetColWidth(1, 300);
        QCOMPARE(grid->ColWidth(1), 300);
        // a larger face widens the column with it
        grid->SetFontSize(grid->FontSize() * 2);
        // The samples are measured again with the larger font.
        QVERIFY(VbUi::Px(grid->ColWidth(2)) > state);
    }

    void dataSourceFillsRowsUnderTheHeader()
    {
        build();
        grid->SetRows(2);
        grid->SetCols(3);
        grid->SetTextMatrix(0, 1, QStringLiteral("head"));
        // Three fields and three records, covering a null, doubles and a bool.
        const Recordset rs({"a", "b", "c"}, {{1, 2.5, "x"}, {QVariant(), 24.0, true}, {7, 0.1 + 0.2, "中文"}});
        grid->SetDataSource(rs);
        // Binding keeps the fixed column 0 and puts the fields in columns 1 to 3, with one row per
        // record under the header; the header texts written before stay.
        QCOMPARE(grid->Cols(), 4);
        QCOMPARE(grid->Rows(), 4);
        QCOMPARE(grid->TextMatrix(0, 1), QStringLiteral("head"));
        QCOMPARE(column(1), QStringList({"1", "", "7"}));
        // Numbers show without trailing zeros, so 24.0 becomes "24", and 0.1 + 0.2 shows as "0.3";
        // a null is empty and true shows as "True".
        QCOMPARE(column(2), QStringList({"2.5", "24", "0.3"}));
        QCOMPARE(column(3), QStringList({"x", "True", "中文"}));
        QCOMPARE(grid->model()->rowCount(), 3);
    }

    void headerClickSortsAndRaisesAfterSort()
    {
        build();
        fill();
        grid->SetExplorerBar(flexExSort);
        // A colour is set on the row holding code "2" to check that formats move with their row.
        grid->SetCell(flexcpBackColor, 3, 1, 12640511);  // the row of code "2"
        QSignalSpy sorted(grid, &VSFlexGrid::AfterSort);
        clickHeader(1);
        QCOMPARE(column(1), QStringList({"2", "9", "9", "10"}));
        // The header sort compares "2", "9", "10" by value; the two "9" rows (quantities 20 and
        // 40) keep their order.
        QCOMPARE(column(3), QStringList({"30", "20", "40", "10"}));  // equal keys keep their order
        QCOMPARE(grid->Cell(flexcpBackColor, 1, 1).toLongLong(), 12640511LL);  // formats go with rows
        QCOMPARE(sorted.size(), 1);
        // AfterSort carries the grid column and the sort order used.
        QCOMPARE(sorted.at(0).at(0).toInt(), 1);
        QCOMPARE(sorted.at(0).at(1).toInt(), int(flexSortGenericAscending));
        clickHeader(1);
        QCOMPARE(column(1), QStringList({"10", "9", "9", "2"}));
        QCOMPARE(sorted.last().at(1).toInt(), int(flexSortGenericDescending));
        clickHeader(2);
        // 未审核 sorts before 已审核 in pinyin order.
        QCOMPARE(column(2), QStringList({"未审核", "未审核", "已审核", "已审核"}));  // Chinese order

        // A BeforeSort handler that sets flexSortNone cancels the sort: column 3 keeps its order
        // and no AfterSort is raised, so the count stays at 3.
        connect(grid, &VSFlexGrid::BeforeSort, grid, [](int, int& order) { order = flexSortNone; });
        clickHeader(3);
        QCOMPARE(column(3), QStringList({"20", "40", "10", "30"}));
        QCOMPARE(sorted.size(), 3);
    }

    // Codes and names sort in the system's one order of texts: letters without case unless the
    // sort asks for it, a code before its extensions, Chinese in pinyin order.
    void textSortsFollowTheOneOrder_data()
    {
        QTest::addColumn<int>("order");
        QTest::addColumn<QStringList>("sorted");
        // The header sort ignores case and puts a code before its longer extensions (A1, A10),
        // compares digits as characters (A10 before a2), and puts Chinese after Latin text.
        QTest::newRow("header sort") << int(flexSortGenericAscending)
                                     << QStringList{"A1", "A10", "a2", "ab", "abc", "B", "Banana", "未审核", "已审核"};
        QTest::newRow("without case, descending")
            << int(flexSortStringNoCaseDescending)
            << QStringList{"已审核", "未审核", "Banana", "B", "abc", "ab", "a2", "A10", "A1"};
        // A sort with case puts every capital before the lower-case letters.
        QTest::newRow("with case") << int(flexSortStringAscending)
                                   << QStringList{"A1", "A10", "B", "Banana", "a2", "ab", "abc", "未审核", "已审核"};
    }
    void textSortsFollowTheOneOrder()
    {
        QFETCH(int, order);
        QFETCH(QStringList, sorted);
        build();
        const QStringList codes{"abc", "A10", "已审核", "B", "a2", "Banana", "A1", "未审核", "ab"};
        grid->SetRows(int(codes.size()) + 1);
        grid->SetCols(2);
        for (int r = 0; r < codes.size(); ++r)
            grid->SetTextMatrix(r + 1, 1, codes[r]);
        // A single selected row makes SetSort sort every data row on the selected column.
        grid->Select(1, 1);
        grid->SetSort(order);
        QCOMPARE(column(1), sorted);
    }

    void sortPropertySortsTheSelectedRows()
    {
        build();
        fill();
        // Rows 2 to 4 are selected, so only "9", "2", "9" are sorted and row 1's "10" stays on
        // top.
        grid->Select(2, 1, 4, 1);
        grid->SetSort(flexSortStringAscending);  // "2" < "9" as texts
        QCOMPARE(column(1), QStringList({"10", "2", "9", "9"}));
        grid->Select(1, 3);
        grid->SetSort(flexSortNumericDescending);  // one row selected: every data row
        QCOMPARE(column(3), QStringList({"40", "30", "20", "10"}));
    }

    void cursorMovesRaiseRowColChange()
    {
        build();
        fill();
        grid->setFocus();
        grid->Select(2, 1);
        QList<QList<int>> moves;
        connect(grid, &VSFlexGrid::AfterRowColChange, grid,
                [&moves](int r0, int c0, int r1, int c1) { moves.append({r0, c0, r1, c1}); });
        connect(grid, &VSFlexGrid::BeforeRowColChange, grid,
                [](int, int, int newRow, int, bool& cancel) { cancel = newRow == 3; });
        grid->SetRow(3);
        QCOMPARE(grid->Row(), 2);
        QTest::keyClick(grid, Qt::Key_Down);
        QCOMPARE(grid->Row(), 2);
        QVERIFY(moves.isEmpty());
        grid->SetCol(3);
        QTest::keyClick(grid, Qt::Key_Up);
        // Each entry is old row, old column, new row, new column: SetCol(3) moves (2,1) to (2,3),
        // then Up moves (2,3) to (1,3).
        QCOMPARE(moves, QList<QList<int>>({{2, 1, 2, 3}, {2, 3, 1, 3}}));
        grid->SetRow(1);  // no move, no event
        QCOMPARE(moves.size(), 2);

        // Setting the key to 0 in KeyDown swallows it, so Right does not move, while Left still
        // moves from column 3 to column 2.
        connect(grid, &VSFlexGrid::KeyDown, grid, [](int& key, int) {
            if (key == VbUi::vbKeyRight)
                key = 0;  // a handler may swallow the key
        });
        QTest::keyClick(grid, Qt::Key_Right);
        QCOMPARE(grid->Col(), 3);
        QTest::keyClick(grid, Qt::Key_Left);
        QCOMPARE(grid->Col(), 2);
    }

    void mouseClickMovesTheCursorAndShiftExtends()
    {
        build();
        fill();
        QSignalSpy clicks(grid, &VSFlexGrid::Click);
        QSignalSpy downs(grid, &VSFlexGrid::MouseDown);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, cellPoint(2, 2));
        QCOMPARE(grid->Row(), 2);
        QCOMPARE(grid->Col(), 2);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::ShiftModifier, cellPoint(4, 3));
        QCOMPARE(grid->Row(), 2);
        QCOMPARE(grid->RowSel(), 4);
        QCOMPARE(grid->ColSel(), 3);
        // The clip covers rows 2 to 4 and columns 2 to 3, with tabs between cells and carriage
        // returns between rows.
        QCOMPARE(grid->Clip(), QStringLiteral("未审核\t20\r已审核\t30\r未审核\t40"));
        QTest::mouseClick(grid->viewport(), Qt::RightButton, Qt::NoModifier, cellPoint(1, 1));
        QCOMPARE(grid->Row(), 2);  // the right button leaves the cursor
        // The right click raises MouseDown and sets MouseRow but no Click, so there are 2 clicks
        // against 3 downs.
        QCOMPARE(clicks.size(), 2);
        QCOMPARE(downs.size(), 3);
        QCOMPARE(downs.last().at(0).toInt(), int(VbUi::vbRightButton));
        QCOMPARE(grid->MouseRow(), 1);
    }

    void typingEditsThroughTheEditEvents()
    {
        build();
        fill();
        grid->SetEditable(flexEDKbdMouse);
        // BeforeEdit cancels column 1, so typing X there opens no editor and the text stays "10".
        connect(grid, &VSFlexGrid::BeforeEdit, grid, [](int, int col, bool& cancel) { cancel = col == 1; });
        // In column 3 every key except backspace (8), Enter (13) and the digits is set to 0, which
        // refuses it.
        connect(grid, &VSFlexGrid::KeyPressEdit, grid, [](int, int col, int& key) {
            if (col == 3 && key != 8 && key != 13 && (key < '0' || key > '9'))
                key = 0;
        });
        QSignalSpy edited(grid, &VSFlexGrid::AfterEdit);
        grid->Select(1, 1);
        QTest::keyClick(grid, Qt::Key_X);
        QVERIFY(!grid->EditWindow());
        QCOMPARE(grid->TextMatrix(1, 1), QStringLiteral("10"));

        grid->Select(1, 3);
        // The 'a' that opens the editor is refused like the 'b', leaving "12".
        QTest::keyClicks(grid, QStringLiteral("a1b2"));  // the first key opens the editor
        QVERIFY(grid->EditWindow());
        QCOMPARE(grid->EditText(), QStringLiteral("12"));
        QTest::keyClick(grid->EditWindow(), Qt::Key_Return);
        QTRY_VERIFY(!grid->EditWindow());
        QCOMPARE(grid->TextMatrix(1, 3), QStringLiteral("12"));
        QCOMPARE(edited.size(), 1);
        QCOMPARE(edited.at(0).at(0).toInt(), 1);
        QCOMPARE(edited.at(0).at(1).toInt(), 3);

        // A refused ValidateEdit keeps the editor open on Return; Escape then drops the edit, so
        // the cell keeps its text and AfterEdit is not raised again.
        connect(grid, &VSFlexGrid::ValidateEdit, grid, [this](int, int, bool& cancel) { cancel = grid->EditText() == "9"; });
        grid->Select(2, 2);
        grid->EditCell();
        QVERIFY(grid->EditWindow());
        grid->SetEditText(QStringLiteral("9"));
        QTest::keyClick(grid->EditWindow(), Qt::Key_Return);
        QVERIFY(grid->EditWindow());  // refused: the editor stays
        QTest::keyClick(grid->EditWindow(), Qt::Key_Escape);
        QTRY_VERIFY(!grid->EditWindow());
        QCOMPARE(grid->TextMatrix(2, 2), QStringLiteral("未审核"));
        QCOMPARE(edited.size(), 1);
    }

    // Text that enters the editor without a key press (a paste, an input method's committed text)
    // passes KeyPressEdit character by character and is refused whole when one is refused.
    void pastedAndComposedTextPassTheKeyFilter()
    {
        build();
        fill();
        grid->SetEditable(flexEDKbdMouse);
        QStringList offered;
        connect(grid, &VSFlexGrid::KeyPressEdit, grid, [&offered](int, int col, int& key) {
            offered << QString(QChar(key));
            if (col == 3 && key != 8 && key != 13 && (key < '0' || key > '9'))
                key = 0;
            else if (col == 2 && key == 'a')
                key = 'A';  // a handler may change what enters
        });
        grid->Select(1, 3);
        grid->EditCell();
        QVERIFY(grid->EditWindow());
        grid->SetEditText(QString());
        // Shift+Insert is the line edit's paste key, so the text arrives without single key
        // presses.
        auto paste = [this](const QString& text) {
            QApplication::clipboard()->setText(text);
            QTest::keyClick(grid->EditWindow(), Qt::Key_Insert, Qt::ShiftModifier);
        };
        auto compose = [this](const QString& text) {
            // A committed input-method string reaches the editor in one event, as text from an
            // input method does.
            QInputMethodEvent event;
            event.setCommitString(text);
            QApplication::sendEvent(grid->EditWindow(), &event);
        };
        paste(QStringLiteral("12"));
        QCOMPARE(grid->EditText(), QStringLiteral("12"));
        QCOMPARE(offered, QStringList({"1", "2"}));
        offered.clear();
        paste(QStringLiteral("3x4"));
        // "3" is offered and accepted, "x" is refused, so the whole paste is dropped and "4" is
        // never offered.
        QCOMPARE(grid->EditText(), QStringLiteral("12"));  // refused whole
        QCOMPARE(offered, QStringList({"3", "x"}));       // offered up to the refused one
        // Full-width digits are not '0' to '9', so this paste is refused too.
        paste(QStringLiteral("１２"));
        QCOMPARE(grid->EditText(), QStringLiteral("12"));
        // The "e" refuses the whole string, so no number is parsed from it.
        compose(QStringLiteral("1e309"));
        QCOMPARE(grid->EditText(), QStringLiteral("12"));
        compose(QStringLiteral("5"));
        QCOMPARE(grid->EditText(), QStringLiteral("125"));
        QTest::keyClick(grid->EditWindow(), Qt::Key_Return);
        QTRY_VERIFY(!grid->EditWindow());

        grid->Select(1, 2);
        grid->EditCell();
        grid->SetEditText(QString());
        compose(QStringLiteral("banana"));
        // In column 2 the handler maps 'a' to 'A', and the changed characters are what enter the
        // editor.
        QCOMPARE(grid->EditText(), QStringLiteral("bAnAnA"));
        QTest::keyClick(grid->EditWindow(), Qt::Key_Escape);
    }

    void comboListEditsFromItsList()
    {
        build();
        fill();
        grid->SetEditable(flexEDKbdMouse);
        // The combo list is "|"-separated; the editor opens on the cell's current text, "已审核".
        grid->SetColComboList(2, QStringLiteral("未审核|已审核"));
        grid->Select(1, 2);
        grid->EditCell();
        auto* combo = qobject_cast<QComboBox*>(grid->EditWindow());
        QVERIFY(combo);
        QCOMPARE(combo->count(), 2);
        QCOMPARE(combo->currentText(), QStringLiteral("已审核"));
        combo->setCurrentIndex(0);
        QTest::keyClick(combo, Qt::Key_Return);
        QTRY_VERIFY(!grid->EditWindow());
        QCOMPARE(grid->TextMatrix(1, 2), QStringLiteral("未审核"));
    }

    void booleanCellsToggle()
    {
        build();
        fill();
        // In a boolean column, "True" reads as checked; a toggle writes "-1" or "0".
        grid->SetColDataType(2, flexDTBoolean);
        grid->SetTextMatrix(1, 2, QStringLiteral("0"));
        grid->SetTextMatrix(2, 2, QStringLiteral("True"));
        QCOMPARE(grid->Cell(flexcpChecked, 2, 2).toInt(), int(flexChecked));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, cellPoint(1, 2));
        // The click does not toggle while the grid is not editable; once it is, a click writes
        // "-1" and Space writes "0" without opening an editor, and a cancelling BeforeEdit blocks
        // the Space toggle.
        QCOMPARE(grid->TextMatrix(1, 2), QStringLiteral("0"));  // not editable: no toggle
        grid->SetEditable(flexEDKbdMouse);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, cellPoint(1, 2));
        QCOMPARE(grid->TextMatrix(1, 2), QStringLiteral("-1"));
        QCOMPARE(grid->Cell(flexcpChecked, 1, 2).toInt(), int(flexChecked));
        QTest::keyClick(grid, Qt::Key_Space);
        QCOMPARE(grid->TextMatrix(1, 2), QStringLiteral("0"));
        QVERIFY(!grid->EditWindow());
        connect(grid, &VSFlexGrid::BeforeEdit, grid, [](int, int, bool& cancel) { cancel = true; });
        QTest::keyClick(grid, Qt::Key_Space);
        QCOMPARE(grid->TextMatrix(1, 2), QStringLiteral("0"));
    }

    void cellColoursAreWindowsValues()
    {
        build();
        fill();
        // The range form colours rows 1 to 3, columns 1 to 2; row 4 keeps the grid's BackColor.
        grid->SetCell(flexcpBackColor, 1, 1, 3, 2, 12640511);
        QCOMPARE(grid->Cell(flexcpBackColor, 2, 2).toLongLong(), 12640511LL);
        QCOMPARE(grid->Cell(flexcpBackColor, 4, 2).toLongLong(), grid->BackColor());
        // VbUi::Color reads the value with red in the low byte: 12640511 = 192×65536 + 224×256 +
        // 255, giving (255, 224, 192). The line colours 0x00FF00 and 0x0000FF below read the same
        // way.
        QCOMPARE(VbUi::Color(12640511), QColor(255, 224, 192));
        grid->Select(4, 3);  // keep the coloured cells out of the selection
        const QImage image = grid->viewport()->grab().toImage();
        // The 2-pixel offset keeps the sampled pixel off the grid lines.
        const QPoint corner(grid->columnViewportPosition(1) + 2, grid->rowViewportPosition(1) + 2);
        QCOMPARE(QColor(image.pixel(corner)), QColor(255, 224, 192));
        const QPoint plain(grid->columnViewportPosition(1) + 2, grid->rowViewportPosition(3) + 2);
        QCOMPARE(QColor(image.pixel(plain)), VbUi::Color(grid->BackColor()));
    }

    // A picture taller than its cell is scaled down to fit, unless the grid draws its pictures at
    // their own size: then it is cut off inside the cell's lines.
    void tallPictures()
    {
        build();
        fill();
        QPixmap tall(20, 40);
        tall.fill(Qt::red);
        grid->SetGridColor(0x00FF00);  // green lines
        grid->SetCell(flexcpPicture, 2, 1, tall);
        grid->Select(4, 3);  // keep the picture's cell out of the selection
        // A cell draws its picture 1 pixel inside its lines, top and bottom.
        const int inner = grid->rowHeight(1) - 2;  // the cell less 1 px above and below
        QVERIFY(inner < 40);
        const auto drawn = [this] {
            const QImage image = grid->viewport()->grab().toImage();
            QRect red;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    if (QColor(image.pixel(x, y)) == QColor(Qt::red))
                        red |= QRect(x, y, 1, 1);
            return std::pair{red, image};
        };
        const int top = grid->rowViewportPosition(1), left = grid->columnViewportPosition(0);
        QVERIFY(grid->PicturesScaled());
        const auto [scaled, before] = drawn();
        // Scaling keeps the aspect ratio: a 20×40 picture in `inner` pixels becomes 20 × inner /
        // 40 wide, drawn 3 pixels in from the left and 1 pixel down.
        QCOMPARE(scaled.size(), QSize(20 * inner / 40, inner));
        QCOMPARE(scaled.topLeft(), QPoint(left + 3, top + 1));

        grid->SetPicturesScaled(false);
        const auto [whole, after] = drawn();
        const int bottomLine = top + grid->rowHeight(1) - 1;
        // Unscaled, the picture keeps its 20-pixel width and is cut off one pixel above the row's
        // end, where the bottom line is.
        QCOMPARE(whole, QRect(left + 3, top, 20, grid->rowHeight(1) - 1));
        QCOMPARE(QColor(after.pixel(left + 10, bottomLine)), QColor(0, 255, 0));  // the cell's line stays
    }

    void twoHeaderRowsMergeWhereEqual()
    {
        build();
        // One data row exists before FixedRows is raised to 2; SetRows(5) then gives three data
        // rows.
        grid->SetRows(3);
        grid->SetFixedRows(2);
        grid->SetRows(5);
        // The format string writes row 0, where two columns share the caption 小件汇总.
        grid->SetFormatString(QStringLiteral("^序号 |^货品   |^小件汇总    |^小件汇总    |^单号  "));
        grid->SetBackColorFixed(0xE0E0E0);
        grid->SetGridColorFixed(0x0000FF);  // red lines between header cells
        const QStringList bottom{"序号 ", "货品   ", "入库", "出库", "单号  "};
        for (int c = 0; c < grid->Cols(); ++c) {
            grid->SetTextMatrix(1, c, bottom.at(c));
            // Column 4 is left unmerged at first and marked only after the bill numbers are in.
            grid->SetMergeCol(c, c != 4);
        }
        grid->SetMergeRow(0, true);
        grid->SetMergeCells(flexMergeFree);
        const QStringList bills{"rk-1", "rk-1", "rk-2"};
        for (int r = 2; r < 5; ++r)
            grid->SetTextMatrix(r, 4, bills.at(r - 2));
        grid->SetMergeCol(4, true);
        grid->Refresh();

        QHeaderView* header = grid->horizontalHeader();
        // The header view takes the height of both fixed rows.
        QCOMPARE(header->height(), VbUi::Px(grid->RowHeight(0)) + VbUi::Px(grid->RowHeight(1)));
        const QImage image = header->grab().toImage();
        const QColor line(255, 0, 0);
        const int row0 = VbUi::Px(grid->RowHeight(0));
        // The seam is the last pixel of section 1, between the two 小件汇总 columns.
        const int seam = header->sectionViewportPosition(1) + header->sectionSize(1) - 1;  // between 小件汇总 x2
        QVERIFY(QColor(image.pixel(seam, 2)) != line);      // one cell over both totals
        QCOMPARE(QColor(image.pixel(seam, row0 + 2)), line);  // their own captions below
        const int goods = header->sectionViewportPosition(0) + 2;
        // 货品 is equal in both header rows of a merged column, so it is drawn as one cell with no
        // line between the rows.
        QVERIFY(QColor(image.pixel(goods, row0 - 1)) != line);  // 货品 over both rows
        const int totals = header->sectionViewportPosition(1) + 2;
        // 小件汇总 and 入库 differ, so the line between the header rows stays.
        QCOMPARE(QColor(image.pixel(totals, row0 - 1)), line);  // 小件汇总 does not merge down into 入库

        // View cell (0, 3) is grid row 2, column 4: rows 2 and 3 both hold "rk-1", so they span 2;
        // "rk-2" stands alone.
        QCOMPARE(grid->rowSpan(0, 3), 2);  // equal bill numbers merge in the marked data column
        QCOMPARE(grid->rowSpan(2, 3), 1);
    }

    void addItemAndRemoveItem()
    {
        build();
        fill();
        // AddItem splits the text on tabs into columns 0 to 3 and inserts it at row 2, pushing "9"
        // down to row 3.
        grid->AddItem(QStringLiteral("x\ta\tb\tc"), 2);
        QCOMPARE(grid->Rows(), 6);
        QCOMPARE(grid->TextMatrix(2, 0), QStringLiteral("x"));
        QCOMPARE(grid->TextMatrix(2, 3), QStringLiteral("c"));
        QCOMPARE(grid->TextMatrix(3, 1), QStringLiteral("9"));
        // With no index, the row is appended at the end.
        grid->AddItem(QString());
        QCOMPARE(grid->Rows(), 7);
        grid->RemoveItem(1);
        // Row 0 is the header, so RemoveItem(0) changes nothing; only the first removal took a
        // row, which leaves 6.
        grid->RemoveItem(0);  // the header stays
        QCOMPARE(grid->Rows(), 6);
        // Row 1's "10" is gone, the inserted "a" is now first, and the appended row is empty.
        QCOMPARE(column(1), QStringList({"a", "9", "2", "9", ""}));
        QCOMPARE(grid->model()->rowCount(), 5);
    }

    void redrawOffAppliesEverythingOnRedrawOn()
    {
        build();
        fill();
        grid->SetRedraw(false);
        grid->SetRows(1);
        grid->SetRows(1001);
        for (int r = 1; r < grid->Rows(); ++r)
            grid->SetTextMatrix(r, 1, QString::number(r));
        grid->SetRowHeight(5, 900);
        // With redraw off the model keeps its old four rows; the changes reach the view only when
        // redraw is turned back on.
        QCOMPARE(grid->model()->rowCount(), 4);  // the view hears nothing yet
        grid->SetRedraw(true);
        QCOMPARE(grid->model()->rowCount(), 1000);
        // 900 twips is 60 pixels; grid row 5 is view row 4.
        QCOMPARE(grid->rowHeight(4), 60);
        grid->SetTopRow(500);
        QCOMPARE(grid->TopRow(), 500);
    }
};

QTEST_MAIN(TstFlexGrid)
#include "tst_flexgrid.moc"
