// The form helpers that work on windows, controls and grids.
#include "FormHelpers.h"
#include "MsgBox.h"
#include "MsgBoxUi.h"
#include "ProcessFuntionUi.h"
#include "SingleLineBoxes.h"
#include "TestSupport.h"
#include "VSFlexGrid.h"
#include "VbUi.h"
#include "sqlHelper.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <QVBoxLayout>

using namespace TestSupport;

class TstFormHelpers : public QObject {
    Q_OBJECT

private slots:
    // Return and Down move focus forward through the layout order and Up moves it back. A line
    // edit that gains focus has all its text selected. The window must be active before any
    // setFocus call so that QApplication::focusWidget reports the widget that was given focus.
    void moveFocusByKey()
    {
        QWidget form;
        auto* layout = new QVBoxLayout(&form);
        auto* first = new QLineEdit(QStringLiteral("one"));
        auto* second = new QLineEdit(QStringLiteral("two words"));
        auto* combo = new QComboBox;
        combo->addItems({QStringLiteral("a"), QStringLiteral("b")});
        auto* last = new QLineEdit;
        for (QWidget* w : {static_cast<QWidget*>(first), static_cast<QWidget*>(second), static_cast<QWidget*>(combo),
                           static_cast<QWidget*>(last)})
            layout->addWidget(w);
        form.show();
        form.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&form));

        first->setFocus();
        ProcessFuntion::MoveFocusByKey(VbUi::vbKeyReturn, false, false);
        QCOMPARE(QApplication::focusWidget(), second);
        // The edit that focus moved to has its whole text selected, not just a caret placed in it.
        QCOMPARE(second->selectedText(), QStringLiteral("two words"));
        ProcessFuntion::MoveFocusByKey(VbUi::vbKeyDown, false, false);
        QCOMPARE(QApplication::focusWidget(), combo);
        ProcessFuntion::MoveFocusByKey(VbUi::vbKeyDown, false, false);  // a combo keeps its arrows
        ProcessFuntion::MoveFocusByKey(VbUi::vbKeyUp, false, false);
        // Neither arrow moved focus away from the combo box, so Down and Up are not moves while a
        // combo has focus. Return, on the next call, still leaves it.
        QCOMPARE(QApplication::focusWidget(), combo);
        ProcessFuntion::MoveFocusByKey(VbUi::vbKeyReturn, false, false);
        QCOMPARE(QApplication::focusWidget(), last);
        // From a plain line edit, Up moves back one widget, here from the last edit to the combo.
        ProcessFuntion::MoveFocusByKey(VbUi::vbKeyUp, false, false);
        QCOMPARE(QApplication::focusWidget(), combo);
        second->setFocus();
        ProcessFuntion::MoveFocusByKey(VbUi::vbKeyReturn, true, false);  // noEnterDown
        ProcessFuntion::MoveFocusByKey(VbUi::vbKeyUp, false, true);      // noUp
        ProcessFuntion::MoveFocusByKey(VbUi::vbKeyF2, false, false);     // not a moving key
        // None of the last three calls moved focus. The true flags turned off Return and Up, and
        // F2 is not a key that moves focus.
        QCOMPARE(QApplication::focusWidget(), second);
        // With both flags false again, Up leaves the second edit for the first and selects the
        // first edit's whole text.
        ProcessFuntion::MoveFocusByKey(VbUi::vbKeyUp, false, false);
        QCOMPARE(QApplication::focusWidget(), first);
        QCOMPARE(first->selectedText(), QStringLiteral("one"));
    }

    // Each row gives a typed key code, then what FilterNumericKey returns for it, then what
    // FilterQuoteKey returns; 0 means the key is dropped. The numeric filter keeps digits,
    // backspace (8) and the point and drops letters and the minus sign. The quote filter drops the
    // apostrophe, the tilde and the two typographic single quotes U+2018 and U+2019, and keeps
    // everything else.
    void keyFilters_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("numeric");
        QTest::addColumn<int>("quote");
        QTest::newRow("digit") << int('7') << int('7') << int('7');
        QTest::newRow("backspace") << 8 << 8 << 8;
        QTest::newRow("point") << int('.') << int('.') << int('.');
        QTest::newRow("letter") << int('a') << 0 << int('a');
        QTest::newRow("minus") << int('-') << 0 << int('-');
        QTest::newRow("apostrophe") << int('\'') << 0 << 0;
        QTest::newRow("tilde") << int('~') << 0 << 0;
        QTest::newRow("left single quote") << 0x2018 << 0 << 0;
        QTest::newRow("right single quote") << 0x2019 << 0 << 0;
        // A CJK character passes the quote filter unchanged, but the numeric filter drops it.
        QTest::newRow("chinese") << int(QChar(u'货').unicode()) << 0 << int(QChar(u'货').unicode());
    }
    void keyFilters()
    {
        QFETCH(int, key);
        QFETCH(int, numeric);
        QFETCH(int, quote);
        // FilterNumericKey gets a copy because it writes its result back into its argument; key
        // keeps the original code for FilterQuoteKey.
        int typed = key;
        QCOMPARE(ProcessFuntion::FilterNumericKey(typed), numeric);
        QCOMPARE(typed, numeric);  // changed in place too
        QCOMPARE(ProcessFuntion::FilterQuoteKey(key), quote);
    }

    void gridWidthAndCentring()
    {
        VSFlexGrid grid;
        grid.SetRows(3);
        grid.SetCols(3);
        grid.SetColWidth(0, 1000);
        grid.SetColWidth(1, 500);
        grid.SetColWidth(2, 1200);
        // Column 1 is hidden before the width is taken, so GetGridWidth runs over widths of 1000,
        // 500 and 1200 with the middle one hidden.
        grid.SetColHidden(1, true);
        QCOMPARE(ProcessFuntion::GetGridWidth(&grid), 2600L);
        // After this call every cell of row 0 reads flexAlignCenterCenter, while cell (1,1) still
        // reads flexAlignGeneral, so the other rows are not touched.
        ProcessFuntion::CenterGridCells(&grid, 0, 0, 0);
        for (int c = 0; c < 3; ++c)
            QCOMPARE(grid.Cell(flexcpAlignment, 0, c).toInt(), int(flexAlignCenterCenter));
        QCOMPARE(grid.Cell(flexcpAlignment, 1, 1).toInt(), int(flexAlignGeneral));
    }

    // Traced: the first call numbers rows 1 to 4 in column 0 from 1, giving "1" to "4", and sets
    // the minimum row height to 350. The second call numbers rows 2 to 4 from 21, giving "21",
    // "22", "23", and leaves row 1 at "1"; its height of -1 leaves the minimum at 350. The third
    // call has a range from 4 down to 1, so it writes no numbers, but it still applies the height
    // of 380.
    void setRowNumbers()
    {
        VSFlexGrid grid;
        grid.SetRows(5);
        mod_public::SetRowNumbers(&grid, 1, 4, 0, 350, 1);
        QCOMPARE(grid.TextMatrix(1, 0), QStringLiteral("1"));
        QCOMPARE(grid.TextMatrix(4, 0), QStringLiteral("4"));
        QCOMPARE(grid.RowHeightMin(), 350);
        mod_public::SetRowNumbers(&grid, 2, 4, 0, -1, 21);  // a page further on
        QCOMPARE(grid.TextMatrix(1, 0), QStringLiteral("1"));
        QCOMPARE(grid.TextMatrix(2, 0), QStringLiteral("21"));
        QCOMPARE(grid.TextMatrix(4, 0), QStringLiteral("23"));
        QCOMPARE(grid.RowHeightMin(), 350);
        mod_public::SetRowNumbers(&grid, 4, 1, 0, 380, 1);  // no rows, the height all the same
        QCOMPARE(grid.TextMatrix(4, 0), QStringLiteral("23"));
        QCOMPARE(grid.RowHeightMin(), 380);
    }

    void swallowEnter()
    {
        // Key code 13 is the Enter key. SwallowEnter sets it to 0 in place and leaves any other
        // code as it is.
        int enter = 13, letter = 'a';
        ProcessFuntion::SwallowEnter(enter);
        ProcessFuntion::SwallowEnter(letter);
        QCOMPARE(enter, 0);
        QCOMPARE(letter, int('a'));
    }

    // A box filled with a data class's texts: the texts in their order, no entry chosen and no
    // text, also in an editable box that held a choice or a typed text.
    void fillListChoosesNothing_data()
    {
        QTest::addColumn<bool>("editable");
        QTest::addColumn<QString>("typed");  // empty: the box's first old entry chosen
        // In the two rows with an empty typed text, addItems into the empty box makes the first
        // old entry, "旧一", the current one.
        QTest::newRow("drop-down list") << false << QString();
        QTest::newRow("editable, an entry chosen") << true << QString();
        QTest::newRow("editable, a text typed") << true << QStringLiteral("手输");
    }
    void fillListChoosesNothing()
    {
        QFETCH(bool, editable);
        QFETCH(QString, typed);
        QComboBox combo;
        combo.setEditable(editable);
        combo.addItems({QStringLiteral("旧一"), QStringLiteral("旧二")});
        if (!typed.isEmpty())
            combo.setEditText(typed);
        // The three given texts replace both old entries, and the empty string is kept as an entry
        // of its own. Afterwards no entry is current and the edit text is empty, whatever the box
        // held before.
        GetvalueFunction::FillList(&combo, {QStringLiteral("五金件"), QString(), QStringLiteral("日用品")});
        QCOMPARE(combo.count(), 3);
        QCOMPARE(combo.itemText(0), QStringLiteral("五金件"));
        QCOMPARE(combo.itemText(1), QString());
        QCOMPARE(combo.itemText(2), QStringLiteral("日用品"));
        QCOMPARE(combo.currentIndex(), -1);
        QCOMPARE(combo.currentText(), QString());
        // The typed text is put back before the empty fill, so the check that the text is cleared
        // also holds when the list ends up with no entries.
        if (!typed.isEmpty())
            combo.setEditText(typed);
        GetvalueFunction::FillList(&combo, {});  // nothing listed
        QCOMPARE(combo.count(), 0);
        QCOMPARE(combo.currentText(), QString());
    }

    void bindGridAndFillListFromTheDatabase()
    {
        ProgramFolder folder;
        // recorder.messages is checked to be empty after both binds, which shows that neither bind
        // raised a message.
        MessageRecorder recorder;
        sqlHelper::ExecuteNonQuery("create table t_unit (id INTEGER, uname TEXT, qty REAL)");
        sqlHelper::ExecuteNonQuery("insert into t_unit values (1,'箱',12.0),(2,null,0.5),(3,'件',1)");

        VSFlexGrid grid;
        // Setting 1 row and then 2 leaves the header row plus one blank data row before each bind.
        grid.SetRows(1);
        grid.SetRows(2);
        grid.SetCols(4);
        RecordsetPtr rs = sqlHelper::ExecuteSql("select id,uname,qty from t_unit order by id");
        // Three records grow the grid to 4 rows: the header plus one row per record. Field i lands
        // in column i+1, so uname goes to column 2 and qty to column 3. The REAL 12.0 shows as
        // "12" and a null shows as an empty text. The recordset pointer is reset by the bind.
        sqlHelper::BindGrid(&grid, rs);
        QVERIFY(!rs);
        QCOMPARE(grid.Rows(), 4);
        QCOMPARE(grid.TextMatrix(1, 2), QStringLiteral("箱"));
        QCOMPARE(grid.TextMatrix(1, 3), QStringLiteral("12"));
        QCOMPARE(grid.TextMatrix(2, 2), QString());
        QCOMPARE(grid.TextMatrix(2, 3), QStringLiteral("0.5"));

        // With @id bound to 9, "id>9" matches none of the ids 1 to 3.
        rs = sqlHelper::ExecuteSql("select id,uname,qty from t_unit where id>@id", {{"@id", 9}});
        grid.SetRows(1);
        grid.SetRows(2);
        sqlHelper::BindGrid(&grid, rs);  // nothing found: the one blank row stays
        QCOMPARE(grid.Rows(), 2);
        QVERIFY(!rs);
        QVERIFY(recorder.messages.isEmpty());

        QComboBox combo;
        combo.addItem(QStringLiteral("old"));
        // "id<9" matches all three rows in id order, including the null uname, which becomes an
        // empty entry. The old entry "old" is replaced, so the count is 3, not 4.
        GetvalueFunction::FillListFromSql(&combo, "select uname from t_unit where id<@id order by id", "uname", {{"@id", 9}});
        QCOMPARE(combo.count(), 3);
        QCOMPARE(combo.itemText(0), QStringLiteral("箱"));
        QCOMPARE(combo.itemText(1), QString());
        QCOMPARE(combo.currentIndex(), -1);  // no entry chosen
        QCOMPARE(combo.currentText(), QString());
        QListWidget list;
        // Descending id order puts 件 (id 3) first. Afterwards sqlHelper::rs1 holds no recordset.
        GetvalueFunction::FillListFromSql(&list, "select uname from t_unit order by id desc", "uname");
        QCOMPARE(list.count(), 3);
        QCOMPARE(list.item(0)->text(), QStringLiteral("件"));
        QVERIFY(!sqlHelper::rs1);
    }

    // A rights refresh unloads every form but the main window, hidden ones too; popup menus
    // are no forms and stay.
    void closeChildFormsClosesHiddenFormsToo()
    {
        QWidget mainWindow;
        // The main window is given the object name frm_Main and is the only widget still visible
        // after CloseChildForms.
        mainWindow.setObjectName(QStringLiteral("frm_Main"));
        auto* area = new QMdiArea(&mainWindow);
        new QVBoxLayout(&mainWindow);
        mainWindow.layout()->addWidget(area);
        mainWindow.show();
        // A QPointer turns null once its object is deleted, so the later !shownScreen and
        // !hiddenScreen checks prove the subwindows were destroyed, not just hidden.
        QPointer<QMdiSubWindow> shownScreen = area->addSubWindow(new QWidget);
        shownScreen->show();
        QPointer<QMdiSubWindow> hiddenScreen = area->addSubWindow(new QWidget);
        hiddenScreen->hide();

        auto makeForm = [](bool visible) {
            auto* form = new QDialog;
            // With WA_DeleteOnClose, closing a form schedules its deletion instead of only hiding
            // it.
            form->setAttribute(Qt::WA_DeleteOnClose);
            form->setVisible(visible);
            return QPointer<QDialog>(form);
        };
        QPointer<QDialog> shownForm = makeForm(true);
        QPointer<QDialog> hiddenForm = makeForm(false);
        // a menu that would go if it were closed
        QPointer<QMenu> popup = new QMenu;
        popup->setAttribute(Qt::WA_DeleteOnClose);

        ProcessFuntion::CloseChildForms();
        // This runs the deferred deletions that the closes queued; without it, the QPointers would
        // still be non-null at the checks.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!shownForm);
        QVERIFY(!hiddenForm);
        QVERIFY(!shownScreen);
        QVERIFY(!hiddenScreen);
        QVERIFY(area->subWindowList().isEmpty());
        QVERIFY(mainWindow.isVisible());
        QVERIFY(popup);
        // The popup has no parent, so it is deleted here.
        delete popup.data();
    }

    // Message boxes show their text as it is: markup in a data text is not obeyed.
    void messageBoxesShowPlainText()
    {
        MsgBoxUi::Install();
        const QString text = QStringLiteral("<b>&amp;</b> 货品");
        QString shown;
        Qt::TextFormat format = Qt::AutoText;
        // Warn blocks in the box's modal loop, and this zero-delay timer fires inside that loop.
        // It reads the box's text format and the text of QMessageBox's qt_msgbox_label label, then
        // accepts the box so Warn returns.
        QTimer::singleShot(0, this, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            QVERIFY(box);
            format = box->textFormat();
            for (QLabel* label : box->findChildren<QLabel*>())
                if (label->objectName() == QLatin1String("qt_msgbox_label"))
                    shown = label->text() + QLatin1Char('|') + QString::number(int(label->textFormat()));
            box->accept();
        });
        MsgBox::Warn(text);
        // This clears the handler that Install set.
        MsgBox::SetHandler(nullptr);
        QCOMPARE(format, Qt::PlainText);
        // The label shows the raw string, tags and "&amp;" included, and its own format is
        // PlainText as well.
        QCOMPARE(shown, text + QLatin1Char('|') + QString::number(int(Qt::PlainText)));
    }

    // A box keeps the inserted text up to its first line break; the rest of its text stays.
    void oneLinePerBox_data()
    {
        QTest::addColumn<QString>("text");   // after the edit
        QTest::addColumn<int>("cursor");     // after the edit: the end of what was inserted
        QTest::addColumn<QString>("kept");
        QTest::addColumn<int>("keptCursor");
        QTest::newRow("no break") << "abc" << 3 << "abc" << 3;
        // "line1\nline2" is 11 characters with the cursor at its end. Everything from the break on
        // is cut, leaving "line1" with the cursor at 5.
        QTest::newRow("pasted into an empty box") << "line1\nline2" << 11 << "line1" << 5;
        // The box held "abcd" and "X\nY" was inserted after "ab", so the cursor is at 5. Cutting
        // "\nY" leaves "abXcd" with the cursor at 3, just after X.
        QTest::newRow("pasted between old text") << "abX\nYcd" << 5 << "abXcd" << 3;
        QTest::newRow("CR LF") << "a\r\nb" << 4 << "a" << 1;
        QTest::newRow("break first") << "\nabc" << 4 << "" << 0;
        QTest::newRow("paragraph separator") << "x\u2029y" << 3 << "x" << 1;
        // The break at index 2 is after the cursor at 1, yet it is still removed, leaving "abcd"
        // with the cursor unchanged.
        QTest::newRow("a break after the cursor goes too") << "ab\ncd" << 1 << "abcd" << 1;
        // Neither a tab nor the full-width space U+3000 counts as a line break.
        QTest::newRow("tab and full-width space stay") << "a\tb\u3000c" << 5 << "a\tb\u3000c" << 5;
    }
    void oneLinePerBox()
    {
        QFETCH(QString, text);
        QFETCH(int, cursor);
        QFETCH(QString, kept);
        QFETCH(int, keptCursor);
        int at = -1;
        // TakeFirstLine returns the kept text and writes the new cursor through its third
        // argument. at starts at -1, so a call that does not write it fails the second compare.
        QCOMPARE(SingleLineBoxes::TakeFirstLine(text, cursor, &at), kept);
        QCOMPARE(at, keptCursor);
    }

    // Text set by the program stays as it is; only the user's edits are cut.
    void programTextIsLeftAlone()
    {
        SingleLineBoxes::Install();
        QLineEdit box;
        box.show();
        box.setText(QStringLiteral("stored\nvalue"));
        QCOMPARE(box.text(), QStringLiteral("stored\nvalue"));
        // With everything selected, the insert replaces "stored\nvalue" completely, so the result
        // is only the first line of the inserted text.
        box.selectAll();
        box.insert(QStringLiteral("typed\nmore"));
        QCOMPARE(box.text(), QStringLiteral("typed"));
    }
};

QTEST_MAIN(TstFormHelpers)
#include "tst_formhelpers.moc"
