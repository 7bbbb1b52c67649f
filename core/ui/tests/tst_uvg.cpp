// The bill-grid editing driven by real keys on a grid bound to uvg.
#include "TestSupport.h"
#include "VSFlexGrid.h"
#include "uvg.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QTest>

using namespace TestSupport;

class TstUvg : public QObject {
    Q_OBJECT

    std::unique_ptr<QWidget> window;
    VSFlexGrid* grid = nullptr;
    std::unique_ptr<uvg> lines;

    // A line grid like the bill screens build: header row, number column, four data columns,
    // rows "1".."n" with code cN, name nN, quantity N, remark rN.
    void build(int dataRows, long maxRows = 0)
    {
        window = std::make_unique<QWidget>();
        grid = new VSFlexGrid(window.get());
        grid->resize(600, 400);
        grid->SetRows(1);
        grid->SetRows(1 + dataRows);
        grid->SetFormatString(QStringLiteral("^序号|<编码      |<名称      |>数量  |<备注     "));
        grid->SetRowHeightMin(350);
        grid->SetEditable(flexEDKbdMouse);
        for (int r = 1; r <= dataRows; ++r) {
            grid->SetTextMatrix(r, 0, QString::number(r));
            grid->SetTextMatrix(r, 1, QStringLiteral("c%1").arg(r));
            grid->SetTextMatrix(r, 2, QStringLiteral("n%1").arg(r));
            grid->SetTextMatrix(r, 3, QString::number(r));
            grid->SetTextMatrix(r, 4, QStringLiteral("r%1").arg(r));
        }
        window->show();
        lines = std::make_unique<uvg>();
        lines->Init(grid, maxRows);
        lines->IsCheckEnterToTab = true;
    }

    QStringList column(int col) const
    {
        QStringList texts;
        for (int r = 1; r < grid->Rows(); ++r)
            texts << grid->TextMatrix(r, col);
        return texts;
    }

    void closeEditor()
    {
        if (QWidget* editor = grid->EditWindow())
            QTest::keyClick(editor, Qt::Key_Escape);
        QTRY_VERIFY(!grid->EditWindow());
    }

private slots:
    void cleanup()
    {
        lines.reset();
        window.reset();
    }

    void initTakesTheGridsMinimumHeight()
    {
        build(3);
        QVERIFY(lines->IsResetRowNum);
        QCOMPARE(lines->uHeightRow, 350L);
    }

    void enterWalk_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("col");
        QTest::addColumn<int>("hiddenCol");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("newRow");
        QTest::addColumn<int>("newCol");
        QTest::addColumn<bool>("editor");
        QTest::newRow("middle column: one cell right, editor open") << 2 << 2 << -1 << 6 << 2 << 3 << true;
        QTest::newRow("right past a hidden column") << 2 << 1 << 2 << 6 << 2 << 3 << true;
        QTest::newRow("last column of a middle row: next row's first column") << 2 << 4 << -1 << 6 << 3 << 1 << false;
        QTest::newRow("last cell of the last row: one numbered row appended") << 5 << 4 << -1 << 7 << 6 << 1 << false;
        QTest::newRow("first column hidden: back to the first visible one") << 5 << 4 << 1 << 7 << 6 << 2 << false;
    }
    void enterWalk()
    {
        QFETCH(int, row);
        QFETCH(int, col);
        QFETCH(int, hiddenCol);
        build(5);
        if (hiddenCol >= 0)
            grid->SetColHidden(hiddenCol, true);
        grid->Select(row, col);
        QTest::keyClick(grid, Qt::Key_Return);
        QTEST(grid->Rows(), "rows");
        QTEST(grid->Row(), "newRow");
        QTEST(grid->Col(), "newCol");
        QTEST(grid->EditWindow() != nullptr, "editor");
        QStringList numbers;
        for (int r = 1; r < grid->Rows(); ++r)
            numbers << QString::number(r);
        QCOMPARE(column(0), numbers);
        QCOMPARE(grid->TextMatrix(grid->Rows() - 1, 1), grid->Rows() == 7 ? QString() : QStringLiteral("c5"));
    }

    void enterWalkTypesIntoTheOpenedEditor()
    {
        build(3);
        grid->Select(1, 2);
        QTest::keyClick(grid, Qt::Key_Return);
        QVERIFY(grid->EditWindow());
        QCOMPARE(grid->Col(), 3);
        QTest::keyClicks(grid->EditWindow(), QStringLiteral("42"));
        QTest::keyClick(grid->EditWindow(), Qt::Key_Return);  // ends the edit only
        QTRY_VERIFY(!grid->EditWindow());
        QCOMPARE(grid->TextMatrix(1, 3), QStringLiteral("42"));
        QCOMPARE(grid->Col(), 3);
        QTest::keyClick(grid, Qt::Key_Return);  // the next Enter walks on
        QCOMPARE(grid->Col(), 4);
        closeEditor();
    }

    void screenHandlerRunsBeforeTheWalk()
    {
        // A bill screen moves Enter from the code column to the quantity column first; the walk
        // then goes one cell on from there.
        build(3);
        connect(grid, &VSFlexGrid::KeyPress, grid, [this](int& key) {
            if (key == 13 && grid->Col() == 1)
                grid->SetCol(3);
        });
        grid->Select(2, 1);
        QTest::keyClick(grid, Qt::Key_Return);
        QCOMPARE(grid->Row(), 2);
        QCOMPARE(grid->Col(), 4);
        closeEditor();
    }

    void ctrlIInsertsACopyAbove()
    {
        build(5);
        grid->SetColHidden(4, true);  // hidden columns are copied too
        grid->Select(3, 2);
        QTest::keyClick(grid, Qt::Key_I, Qt::ControlModifier);
        QCOMPARE(grid->Rows(), 7);
        for (int c = 1; c < grid->Cols(); ++c)
            QCOMPARE(grid->TextMatrix(3, c), grid->TextMatrix(4, c));
        QCOMPARE(grid->TextMatrix(4, 4), QStringLiteral("r3"));
        QCOMPARE(column(0), QStringList({"1", "2", "3", "4", "5", "6"}));
        QCOMPARE(column(1), QStringList({"c1", "c2", "c3", "c3", "c4", "c5"}));
        QCOMPARE(grid->Row(), 4);
    }

    void ctrlDDeletesTheSelectedRows_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("rowSel");
        QTest::newRow("selection upwards") << 5 << 2;
        QTest::newRow("selection downwards") << 2 << 5;
    }
    void ctrlDDeletesTheSelectedRows()
    {
        QFETCH(int, row);
        QFETCH(int, rowSel);
        build(6);
        grid->Select(row, 2, rowSel, 3);
        QTest::keyClick(grid, Qt::Key_D, Qt::ControlModifier);
        QCOMPARE(grid->Rows(), 3);
        QCOMPARE(column(1), QStringList({"c1", "c6"}));
        QCOMPARE(column(0), QStringList({"1", "2"}));
        QCOMPARE(grid->Col(), 2);
    }

    void deletingEveryRowLeavesOneEmptyRow()
    {
        build(4);
        grid->Select(1, 1, 4, 1);
        QTest::keyClick(grid, Qt::Key_D, Qt::ControlModifier);
        QCOMPARE(grid->Rows(), 2);
        QCOMPARE(grid->TextMatrix(1, 0), QStringLiteral("1"));
        QCOMPARE(grid->TextMatrix(1, 1), QString());
        QCOMPARE(grid->Row(), 1);
    }

    void aSelectionTouchingTheHeaderDeletesNothing()
    {
        build(4);
        grid->Select(2, 1);
        grid->SetRowSel(0);
        QTest::keyClick(grid, Qt::Key_D, Qt::ControlModifier);
        QCOMPARE(grid->Rows(), 5);
        QCOMPARE(column(1), QStringList({"c1", "c2", "c3", "c4"}));
    }

    void ctrlAAppendsANumberedRow()
    {
        build(3);
        grid->SetColHidden(1, true);
        grid->Select(1, 3);
        QTest::keyClick(grid, Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(grid->Rows(), 5);
        QCOMPARE(grid->TextMatrix(4, 0), QStringLiteral("4"));
        QCOMPARE(grid->TextMatrix(4, 2), QString());
        QCOMPARE(grid->Row(), 4);
        QCOMPARE(grid->Col(), 2);  // the first visible column
        QCOMPARE(grid->RowHeight(4), 350);
    }

    void addRowWithEveryColumnHiddenStaysInColumnZero()
    {
        build(2);
        for (int c = 1; c < grid->Cols(); ++c)
            grid->SetColHidden(c, true);
        QCOMPARE(lines->uGetFirstCol(), 0);
        lines->AddRow();
        QCOMPARE(grid->Rows(), 4);
        QCOMPARE(grid->Col(), 0);
    }

    void theMaximumRefusesWithItsMessage()
    {
        MessageRecorder recorder;
        build(20, 20);
        grid->Select(5, 1);
        QTest::keyClick(grid, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(grid, Qt::Key_I, Qt::ControlModifier);
        QCOMPARE(grid->Rows(), 21);
        QCOMPARE(column(1).at(4), QStringLiteral("c5"));
        QCOMPARE(recorder.messages.size(), 2);
        for (const Message& m : recorder.messages) {
            QCOMPARE(m.text, QStringLiteral("最大行为20行,请新建单据!"));
            QCOMPARE(m.title, QStringLiteral("System"));
            QCOMPARE(m.icon, MsgBox::Information);
        }
        // Enter in the last cell is not limited.
        grid->Select(20, 4);
        QTest::keyClick(grid, Qt::Key_Return);
        QCOMPARE(grid->Rows(), 22);
        QCOMPARE(grid->TextMatrix(21, 0), QStringLiteral("21"));
        QCOMPARE(recorder.messages.size(), 2);
    }

    void ctrlCCopiesTabAndCarriageReturnText()
    {
        build(4);
        QGuiApplication::clipboard()->setText(QStringLiteral("old"));
        grid->Select(3, 2, 2, 1);  // drawn upwards and leftwards: copied top-down
        QTest::keyClick(grid, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("c2\tn2\rc3\tn3"));
        QCOMPARE(grid->Rows(), 5);
    }

    void otherKeysDoNothingHere_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::newRow("Ctrl+Shift+C") << int(Qt::Key_C) << int(Qt::ControlModifier | Qt::ShiftModifier);
        QTest::newRow("Alt+Ctrl+D") << int(Qt::Key_D) << int(Qt::ControlModifier | Qt::AltModifier);
        QTest::newRow("plain D") << int(Qt::Key_D) << int(Qt::NoModifier);
        QTest::newRow("Ctrl+Shift+A") << int(Qt::Key_A) << int(Qt::ControlModifier | Qt::ShiftModifier);
    }
    void otherKeysDoNothingHere()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        build(3);
        grid->SetEditable(flexEDNone);
        QGuiApplication::clipboard()->setText(QStringLiteral("old"));
        grid->Select(2, 1, 3, 2);
        QTest::keyClick(grid, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(grid->Rows(), 4);
        QCOMPARE(column(1), QStringList({"c1", "c2", "c3"}));
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("old"));
    }

    void cutAndPasteTheSelection()
    {
        build(4);
        grid->Select(1, 1, 2, 2);
        lines->CutSelection();
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("c1\tn1\rc2\tn2"));
        QCOMPARE(column(1), QStringList({"", "", "c3", "c4"}));
        QCOMPARE(column(2), QStringList({"", "", "n3", "n4"}));
        grid->Select(3, 3);
        lines->PasteClipboard();
        QCOMPARE(grid->RowSel(), 4);
        QCOMPARE(grid->ColSel(), 4);
        QCOMPARE(column(3), QStringList({"1", "2", "c1", "c2"}));
        QCOMPARE(column(4), QStringList({"r1", "r2", "n1", "n2"}));
    }

    void pasteIsClampedToTheGrid()
    {
        build(2);
        QGuiApplication::clipboard()->setText(QStringLiteral("a\tb\tc\rd\te\tf\rg\th\ti"));
        grid->Select(2, 3);
        lines->PasteClipboard();
        QCOMPARE(grid->RowSel(), 2);  // row 2 + 2 lines passes the last row
        QCOMPARE(grid->ColSel(), 4);  // 6 tabs / 3 lines + 3 = 5 passes the last column
        QCOMPARE(grid->TextMatrix(2, 3), QStringLiteral("a"));
        QCOMPARE(grid->TextMatrix(2, 4), QStringLiteral("b"));
        QCOMPARE(grid->TextMatrix(1, 3), QStringLiteral("1"));
    }
};

QTEST_MAIN(TstUvg)
#include "tst_uvg.moc"
