// The form helpers that work on windows, controls and grids.
#include "FormHelpers.h"
#include "TestSupport.h"
#include "VSFlexGrid.h"
#include "VbUi.h"
#include "sqlHelper.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <QVBoxLayout>

using namespace TestSupport;

class TstFormHelpers : public QObject {
    Q_OBJECT

private slots:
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
        QCOMPARE(second->selectedText(), QStringLiteral("two words"));
        ProcessFuntion::MoveFocusByKey(VbUi::vbKeyDown, false, false);
        QCOMPARE(QApplication::focusWidget(), combo);
        ProcessFuntion::MoveFocusByKey(VbUi::vbKeyDown, false, false);  // a combo keeps its arrows
        ProcessFuntion::MoveFocusByKey(VbUi::vbKeyUp, false, false);
        QCOMPARE(QApplication::focusWidget(), combo);
        ProcessFuntion::MoveFocusByKey(VbUi::vbKeyReturn, false, false);
        QCOMPARE(QApplication::focusWidget(), last);
        ProcessFuntion::MoveFocusByKey(VbUi::vbKeyUp, false, false);
        QCOMPARE(QApplication::focusWidget(), combo);
        second->setFocus();
        ProcessFuntion::MoveFocusByKey(VbUi::vbKeyReturn, true, false);  // noEnterDown
        ProcessFuntion::MoveFocusByKey(VbUi::vbKeyUp, false, true);      // noUp
        ProcessFuntion::MoveFocusByKey(VbUi::vbKeyF2, false, false);     // not a moving key
        QCOMPARE(QApplication::focusWidget(), second);
        ProcessFuntion::MoveFocusByKey(VbUi::vbKeyUp, false, false);
        QCOMPARE(QApplication::focusWidget(), first);
        QCOMPARE(first->selectedText(), QStringLiteral("one"));
    }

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
        QTest::newRow("chinese") << int(QChar(u'货').unicode()) << 0 << int(QChar(u'货').unicode());
    }
    void keyFilters()
    {
        QFETCH(int, key);
        QFETCH(int, numeric);
        QFETCH(int, quote);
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
        grid.SetColHidden(1, true);
        QCOMPARE(ProcessFuntion::GetGridWidth(&grid), 2600L);
        ProcessFuntion::CenterGridCells(&grid, 0, 0, 0);
        for (int c = 0; c < 3; ++c)
            QCOMPARE(grid.Cell(flexcpAlignment, 0, c).toInt(), int(flexAlignCenterCenter));
        QCOMPARE(grid.Cell(flexcpAlignment, 1, 1).toInt(), int(flexAlignGeneral));
    }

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
        int enter = 13, letter = 'a';
        ProcessFuntion::SwallowEnter(enter);
        ProcessFuntion::SwallowEnter(letter);
        QCOMPARE(enter, 0);
        QCOMPARE(letter, int('a'));
    }

    void bindGridAndFillListFromTheDatabase()
    {
        ProgramFolder folder;
        MessageRecorder recorder;
        sqlHelper::ExecuteNonQuery("create table t_unit (id INTEGER, uname TEXT, qty REAL)");
        sqlHelper::ExecuteNonQuery("insert into t_unit values (1,'箱',12.0),(2,null,0.5),(3,'件',1)");

        VSFlexGrid grid;
        grid.SetRows(1);
        grid.SetRows(2);
        grid.SetCols(4);
        RecordsetPtr rs = sqlHelper::ExecuteSql("select id,uname,qty from t_unit order by id");
        sqlHelper::BindGrid(&grid, rs);
        QVERIFY(!rs);
        QCOMPARE(grid.Rows(), 4);
        QCOMPARE(grid.TextMatrix(1, 2), QStringLiteral("箱"));
        QCOMPARE(grid.TextMatrix(1, 3), QStringLiteral("12"));
        QCOMPARE(grid.TextMatrix(2, 2), QString());
        QCOMPARE(grid.TextMatrix(2, 3), QStringLiteral("0.5"));

        rs = sqlHelper::ExecuteSql("select id,uname,qty from t_unit where id>@id", {{"@id", 9}});
        grid.SetRows(1);
        grid.SetRows(2);
        sqlHelper::BindGrid(&grid, rs);  // nothing found: the one blank row stays
        QCOMPARE(grid.Rows(), 2);
        QVERIFY(!rs);
        QVERIFY(recorder.messages.isEmpty());

        QComboBox combo;
        combo.addItem(QStringLiteral("old"));
        GetvalueFunction::FillListFromSql(&combo, "select uname from t_unit where id<@id order by id", "uname", {{"@id", 9}});
        QCOMPARE(combo.count(), 3);
        QCOMPARE(combo.itemText(0), QStringLiteral("箱"));
        QCOMPARE(combo.itemText(1), QString());
        QListWidget list;
        GetvalueFunction::FillListFromSql(&list, "select uname from t_unit order by id desc", "uname");
        QCOMPARE(list.count(), 3);
        QCOMPARE(list.item(0)->text(), QStringLiteral("件"));
        QVERIFY(!sqlHelper::rs1);
    }
};

QTEST_MAIN(TstFormHelpers)
#include "tst_formhelpers.moc"
