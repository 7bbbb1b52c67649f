// The packing units of a goods item in the goods screen's unit grid, driven by its buttons and
// keys on a small fixture: adding, deleting, the default unit and the save of the whole set.
#include "TestSupport.h"
#include "TestSupportUi.h"
#include "VSFlexGrid.h"
#include "dal_dictionary.h"
#include "dal_goods_detail.h"
#include "dal_goods_head.h"
#include "frmGoods.h"
#include "m_SysVar.h"
#include "sqlHelper.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace TestSupport;

namespace {

const QString kRights =
    QStringLiteral("goodsInfor,goodsInfor_save,goodsInfor_update,goodsInfor_delete,goodsInfor_export,0");

int addGoods(const QString& code, const QString& barCode)
{
    m_dictionary t;
    t.utype = QStringLiteral("goodsType");
    t.uname = QStringLiteral("五金") + code;
    t.isstart = 1;
    m_goods_head h;
    h.goodsTypeId = dal_dictionary().Add(t);
    h.goodsCode = code;
    h.goodsName = QStringLiteral("名称");
    h.status = QStringLiteral("启用");
    m_goods_detail d;
    d.isDefault = 1;
    d.unit = QStringLiteral("个");
    d.packQty = 1;
    d.goodsDetailCode = barCode;
    const m_DBresult r = dal_goods_head().Add(h, d);
    if (!r.isResult)
        qFatal("goods not added: %s", qPrintable(r.str_MsgBox));
    const int id = r.drawn.value(QStringLiteral("tb_goods_head")).toInt();
    sqlHelper::ExecuteNonQuery(QStringLiteral("update tb_goods_detail set rowNo = 1 where headId = @h"),
                               Params{{QStringLiteral("@h"), id}});
    return id;
}

void addUnit(int headId, int rowNo, const QString& unit, const QString& barCode)
{
    m_goods_detail d;
    d.headId = headId;
    d.rowNo = rowNo;
    d.unit = unit;
    d.packQty = rowNo * 6;
    d.goodsDetailCode = barCode;
    dal_goods_detail().Add(d);
}

// The goods item G1: its default unit 个 with the bar code B1, and 盒 with B2.
int addGoodsWithTwoUnits()
{
    const int id = addGoods(QStringLiteral("G1"), QStringLiteral("B1"));
    addUnit(id, 2, QStringLiteral("盒"), QStringLiteral("B2"));
    return id;
}

// The stored units of the goods item: "rowNo unit code default" in rowNo order.
QStringList storedUnits(int headId)
{
    return FirstColumn(QStringLiteral("select rowNo || ' ' || unit || ' ' || ifnull(goodsDetailCode, '') || ' ' || isDefault "
                                      "from tb_goods_detail where headId = @h order by rowNo, id"),
                       Params{{QStringLiteral("@h"), headId}});
}

VSFlexGrid* units(QWidget* form) { return Child<VSFlexGrid>(form, "vsflg_Detail"); }

QStringList column(QWidget* form, int col)
{
    QStringList out;
    for (int r = 1; r < units(form)->Rows(); ++r)
        out << units(form)->TextMatrix(r, col);
    return out;
}

void click(QWidget* form, const char* name) { QTest::mouseClick(Child<QPushButton>(form, name), Qt::LeftButton); }

// Leaves an editor that the Enter walk opened, unused: Escape, which a number cell refuses (it
// takes digits only), else Up, which ends the edit with the text unchanged.
void leaveEditor(VSFlexGrid* g)
{
    if (QWidget* editor = g->EditWindow())
        QTest::keyClick(editor, Qt::Key_Escape);
    if (QWidget* editor = g->EditWindow())
        QTest::keyClick(editor, Qt::Key_Up);
}

// Types the text into the cell: the first key opens the editor, Enter ends the edit and walks on
// to the next cell, whose editor (where it opens) is left unused.
void typeCell(QWidget* form, int row, int col, const QString& text)
{
    VSFlexGrid* g = units(form);
    g->Select(row, col);
    QTest::keyClicks(g, text.left(1));
    QWidget* editor = g->EditWindow();
    QVERIFY(editor);
    QTest::keyClicks(editor, text.mid(1));
    QTest::keyClick(editor, Qt::Key_Return);
    if (g->EditWindow() != editor)
        leaveEditor(g);
    QTRY_VERIFY(!g->EditWindow());
}

struct Screen {
    frmGoods form;
    Screen()
    {
        form.resize(1100, 800);
        form.show();
        (void)QTest::qWaitForWindowExposed(&form);
    }
    // Loads the list row of the goods item into the panel.
    void load(int id)
    {
        auto* list = Child<VSFlexGrid>(&form, "vsGoodsList");
        for (int r = 1; r < list->Rows(); ++r)
            if (list->TextMatrix(r, 2) == QString::number(id))
                list->Select(r, 4);
        form.vsGoodsList_Click();
    }
};

}  // namespace

class TstGoodsUnitsScreen : public QObject {
    Q_OBJECT

    std::unique_ptr<ProgramFolder> folder;
    std::unique_ptr<MessageRecorder> messages;

private slots:
    void init()
    {
        folder = std::make_unique<ProgramFolder>();
        QVERIFY(folder->isValid());
        QDir().mkpath(folder->path() + QStringLiteral("Ico"));
        QVERIFY(QFile::copy(BuiltProgramDir() + QStringLiteral("Ico/ok.ico"), folder->path() + QStringLiteral("Ico/ok.ico")));
        messages = std::make_unique<MessageRecorder>();
        SysVar.Sys_funJoinCode = kRights;
    }
    void cleanup()
    {
        messages.reset();
        folder.reset();
    }

    // Loading: the default unit first with its picture, the others by row number, numbered, the
    // hidden columns and the required colour in place.
    void loadShowsTheUnits()
    {
        const int id = addGoods(QStringLiteral("G1"), QStringLiteral("B1"));
        addUnit(id, 3, QStringLiteral("箱"), QStringLiteral("B3"));
        addUnit(id, 2, QStringLiteral("盒"), QString());
        Screen s;
        s.load(id);
        VSFlexGrid* g = units(&s.form);
        QCOMPARE(column(&s.form, 6), (QStringList{"个", "盒", "箱"}));
        QCOMPARE(column(&s.form, 0), (QStringList{"1", "2", "3"}));
        QCOMPARE(column(&s.form, 3), (QStringList{"1", "0", "0"}));
        QCOMPARE(column(&s.form, 4), (QStringList{"", "", ""}));
        QVERIFY(!g->Cell(flexcpPicture, 1, 4).value<QPixmap>().isNull());
        QVERIFY(g->Cell(flexcpPicture, 2, 4).value<QPixmap>().isNull());
        for (int c : {1, 2, 3})
            QVERIFY(g->ColHidden(c));
        QCOMPARE(g->ColDataType(1), int(flexDTBoolean));
        QCOMPARE(g->Cell(flexcpBackColor, 3, 7).toLongLong(), qint64(SysVar.Sys_NotNullColor));
        QCOMPARE(g->Row(), 1);
        QCOMPARE(g->Col(), 5);
        QCOMPARE(g->TextMatrix(0, 7).trimmed(), QStringLiteral("内装数"));
        // "新建" empties the grid to one blank row.
        click(&s.form, "btn_GoodsAdd");
        QCOMPARE(g->Rows(), 2);
        QCOMPARE(column(&s.form, 6), QStringList{QString()});
    }

    // An unsaved goods item: "新增" adds rows; the three other buttons warn and the rows stay.
    void unsavedItemOnlyAddsRows()
    {
        Screen s;
        click(&s.form, "btn_GoodsAdd");
        click(&s.form, "btn_addBarCode");
        QCOMPARE(column(&s.form, 0), (QStringList{"1", "2"}));
        QCOMPARE(units(&s.form)->Cell(flexcpBackColor, 2, 6).toLongLong(), qint64(SysVar.Sys_NotNullColor));
        typeCell(&s.form, 2, 6, QStringLiteral("BOX"));
        const struct {
            const char* button;
            const char* text;
        } cases[] = {{"btn_DetailDelete", "当前货品信息未保存,不能删除包装单位!"},
                     {"btn_setDefault", "当前货品信息未保存,不能设置默认单位!"},
                     {"btn_DetailSave", "当前货品信息未保存,不能保存包装单位!"}};
        for (const auto& c : cases) {
            messages->clear();
            click(&s.form, c.button);
            QCOMPARE(messages->lastText(), QString::fromUtf8(c.text));
            QCOMPARE(messages->messages.size(), 1);
        }
        QCOMPARE(column(&s.form, 6), (QStringList{"", "BOX"}));
    }

    // "删除" of row 2 of four leaves a gap; the save stores it, the reload renumbers.
    void deleteLeavesAGap()
    {
        const int id = addGoods(QStringLiteral("G1"), QStringLiteral("B1"));
        addUnit(id, 2, QStringLiteral("盒"), QStringLiteral("B2"));
        addUnit(id, 3, QStringLiteral("箱"), QStringLiteral("B3"));
        addUnit(id, 4, QStringLiteral("件"), QString());
        Screen s;
        s.load(id);
        VSFlexGrid* g = units(&s.form);
        g->Select(2, 5);
        click(&s.form, "btn_DetailDelete");
        QCOMPARE(messages->lastText(), QStringLiteral("删除成功!"));
        QCOMPARE(column(&s.form, 0), (QStringList{"1", "3", "4"}));
        QCOMPARE(storedUnits(id), (QStringList{"1 个 B1 1", "3 箱 B3 0", "4 件  0"}));
        click(&s.form, "btn_DetailSave");
        QCOMPARE(messages->lastText(), QStringLiteral("保存成功!"));
        QCOMPARE(storedUnits(id), (QStringList{"1 个 B1 1", "3 箱 B3 0", "4 件  0"}));
        QCOMPARE(column(&s.form, 0), (QStringList{"1", "2", "3"}));
        // The default row is refused; an added row leaves the grid only.
        g->Select(1, 5);
        click(&s.form, "btn_DetailDelete");
        QCOMPARE(messages->lastText(), QStringLiteral("默认包装单位,不能删除!"));
        click(&s.form, "btn_addBarCode");
        g->Select(4, 5);
        click(&s.form, "btn_DetailDelete");
        QCOMPARE(messages->lastText(), QStringLiteral("删除成功!"));
        QCOMPARE(g->Rows(), 4);
        QCOMPARE(storedUnits(id).size(), 3);
    }

    // "默认" moves the mark: one default unit, shown first after the reload.
    void setDefault()
    {
        const int id = addGoodsWithTwoUnits();
        Screen s;
        s.load(id);
        VSFlexGrid* g = units(&s.form);
        g->Select(2, 5);
        click(&s.form, "btn_setDefault");
        QCOMPARE(messages->lastText(), QStringLiteral("设置成功!"));
        QCOMPARE(storedUnits(id), (QStringList{"1 个 B1 0", "2 盒 B2 1"}));
        QCOMPARE(column(&s.form, 6), (QStringList{"盒", "个"}));
        QCOMPARE(Child<QLineEdit>(&s.form, "txt_unit")->text(), QStringLiteral("盒"));
        // An added row is refused.
        click(&s.form, "btn_addBarCode");
        g->Select(3, 5);
        click(&s.form, "btn_setDefault");
        QCOMPARE(messages->lastText(), QStringLiteral("请先保存该包装单位后,才能设置默认单位!"));
        // A unit replaced by another user's save fails and no mark changes.
        g->Select(2, 5);
        QVERIFY(sqlHelper::ExecuteNonQuery(QStringLiteral("update tb_goods_detail set id = id + 1000 where headId = @h"),
                                           Params{{QStringLiteral("@h"), id}}) > 0);
        click(&s.form, "btn_setDefault");
        QCOMPARE(messages->lastText(), QStringLiteral("当前包装单位不存在,不能设置默认单位!"));
        QCOMPARE(storedUnits(id), (QStringList{"1 个 B1 0", "2 盒 B2 1"}));
        QCOMPARE(g->Rows(), 4);
    }

    // "保存": the kept rows stored as typed, the dropped ones gone, the limit and the duplicates.
    void saveStoresTheKeptRows()
    {
        const int id = addGoods(QStringLiteral("G1"), QStringLiteral("B1"));
        addGoods(QStringLiteral("OTHER"), QStringLiteral("OB"));
        addUnit(id, 2, QStringLiteral("盒"), QStringLiteral("B2"));
        Screen s;
        s.load(id);
        VSFlexGrid* g = units(&s.form);
        // Typed with the keyboard: a letter in the pack quantity beeps and is dropped.
        click(&s.form, "btn_addBarCode");
        typeCell(&s.form, 3, 5, QStringLiteral("N3"));
        typeCell(&s.form, 3, 6, QStringLiteral("it's"));
        typeCell(&s.form, 3, 7, QStringLiteral("1x2.5"));
        QCOMPARE(g->TextMatrix(3, 7), QStringLiteral("12.5"));
        const QStringList dropped = {"", "0", "-3", "x"};
        for (const QString& q : dropped) {
            click(&s.form, "btn_addBarCode");
            const int r = g->Rows() - 1;
            g->SetTextMatrix(r, 5, QStringLiteral("D") + q);
            g->SetTextMatrix(r, 6, QStringLiteral("件"));
            g->SetTextMatrix(r, 7, q);
        }
        click(&s.form, "btn_addBarCode");
        const int last = g->Rows() - 1;
        g->SetTextMatrix(last, 5, QStringLiteral("%_\\ "));
        g->SetTextMatrix(last, 6, QStringLiteral(" 箱😀"));
        g->SetTextMatrix(last, 7, QStringLiteral("6"));
        g->SetTextMatrix(2, 6, QStringLiteral("N:1) or (1=1"));
        const int maxBefore = FirstColumn(QStringLiteral("select max(id) from tb_goods_detail")).first().toInt();
        click(&s.form, "btn_DetailSave");
        QCOMPARE(messages->lastText(), QStringLiteral("保存成功!"));
        QCOMPARE(storedUnits(id), (QStringList{"1 个 B1 1", "2 N:1) or (1=1 B2 0", "3 it's N3 0",
                                          "8  箱😀 %_\\  0"}));
        QCOMPARE(FirstColumn(QStringLiteral("select min(id) from tb_goods_detail where headId = %1").arg(id)).first().toInt(),
                 maxBefore + 1);
        QCOMPARE(FirstColumn(QStringLiteral("select packQty from tb_goods_detail where unit = 'it''s'")).first().toDouble(), 12.5);

        const struct {
            const char* name;
            QString code1, code2;
        } duplicates[] = {{"a stored goods code", QStringLiteral("other"), QString()},
                          {"a stored bar code of another item", QStringLiteral("OB"), QString()},
                          {"a bar code of this item", QStringLiteral("b2"), QString()},
                          {"two new rows", QStringLiteral("NEW"), QStringLiteral("NEW")}};
        for (const auto& d : duplicates) {
            s.load(id);
            messages->clear();
            const QStringList before = storedUnits(id);
            for (const QString& code : {d.code1, d.code2}) {
                if (code.isNull())
                    continue;
                click(&s.form, "btn_addBarCode");
                const int r = g->Rows() - 1;
                g->SetTextMatrix(r, 5, code);
                g->SetTextMatrix(r, 6, QStringLiteral("件"));
                g->SetTextMatrix(r, 7, QStringLiteral("2"));
            }
            click(&s.form, "btn_DetailSave");
            QVERIFY2(messages->lastText().startsWith(QStringLiteral("有以下条码重复:")), d.name);
            QCOMPARE(storedUnits(id), before);
        }
    }

    void saveLimitOfThirty_data()
    {
        QTest::addColumn<int>("added");
        QTest::addColumn<bool>("stored");
        QTest::newRow("30 kept and blank rows") << 29 << true;
        QTest::newRow("31 kept") << 30 << false;
    }
    void saveLimitOfThirty()
    {
        QFETCH(int, added);
        QFETCH(bool, stored);
        const int id = addGoods(QStringLiteral("G1"), QStringLiteral("B1"));
        Screen s;
        s.load(id);
        VSFlexGrid* g = units(&s.form);
        for (int i = 0; i < added; ++i) {
            click(&s.form, "btn_addBarCode");
            g->SetTextMatrix(g->Rows() - 1, 6, QStringLiteral("件"));
            g->SetTextMatrix(g->Rows() - 1, 7, QStringLiteral("1"));
        }
        click(&s.form, "btn_addBarCode");  // a blank row, dropped
        click(&s.form, "btn_DetailSave");
        QCOMPARE(messages->lastText(), stored ? QStringLiteral("保存成功!")
                                              : QStringLiteral("最多只能保存30个包装单位,请适当调整到30个包装单位!"));
        QCOMPARE(storedUnits(id).size(), stored ? 30 : 1);
    }

    // The grid's keyboard commands can neither store the default unit twice nor drop it.
    void keyboardCommandsKeepOneDefault()
    {
        const int id = addGoods(QStringLiteral("G1"), QStringLiteral("B1"));
        addUnit(id, 2, QStringLiteral("盒"), QString());
        Screen s;
        s.load(id);
        VSFlexGrid* g = units(&s.form);
        const QStringList before = storedUnits(id);
        // Ctrl+I: a copy of the default row, bar code and all.
        g->Select(1, 5);
        QTest::keyClick(g, Qt::Key_I, Qt::ControlModifier);
        QCOMPARE(g->Rows(), 4);
        click(&s.form, "btn_DetailSave");
        QVERIFY(messages->lastText().startsWith(QStringLiteral("有以下条码重复:")));
        QCOMPARE(storedUnits(id), before);
        // Ctrl+D of the default row.
        s.load(id);
        g->Select(1, 5);
        QTest::keyClick(g, Qt::Key_D, Qt::ControlModifier);
        QCOMPARE(g->Rows(), 2);
        click(&s.form, "btn_DetailSave");
        QCOMPARE(messages->lastText(), QStringLiteral("必须保留一个默认包装单位!"));
        QCOMPARE(storedUnits(id), before);
    }

    // Ctrl+I inserts the copy above the row it copies. A new code typed into either of the two
    // rows is stored as the grid shows it, and the default mark stays on the row showing it.
    void copyTakesANewCode_data()
    {
        QTest::addColumn<int>("copied");     // the row Ctrl+I copies
        QTest::addColumn<int>("typedInto");  // the row given the new code afterwards
        QTest::addColumn<QStringList>("stored");
        QTest::newRow("code in the copy") << 2 << 2 << QStringList{"1 个 B1 1", "2 盒 B9 0", "3 盒 B2 0"};
        QTest::newRow("code in the stored row") << 2 << 3 << QStringList{"1 个 B1 1", "2 盒 B2 0", "3 盒 B9 0"};
        QTest::newRow("default row, code in the copy") << 1 << 1 << QStringList{"1 个 B9 0", "2 个 B1 1", "3 盒 B2 0"};
        QTest::newRow("default row, code in the stored row") << 1 << 2 << QStringList{"1 个 B1 0", "2 个 B9 1", "3 盒 B2 0"};
    }
    void copyTakesANewCode()
    {
        QFETCH(int, copied);
        QFETCH(int, typedInto);
        QFETCH(QStringList, stored);
        const int id = addGoodsWithTwoUnits();
        Screen s;
        s.load(id);
        VSFlexGrid* g = units(&s.form);
        g->Select(copied, 5);
        QTest::keyClick(g, Qt::Key_I, Qt::ControlModifier);
        QCOMPARE(g->Rows(), 4);
        QCOMPARE(g->Row(), copied + 1);
        typeCell(&s.form, typedInto, 5, QStringLiteral("B9"));
        click(&s.form, "btn_DetailSave");
        QCOMPARE(messages->lastText(), QStringLiteral("保存成功!"));
        QCOMPARE(storedUnits(id), stored);
        QCOMPARE(column(&s.form, 3), (QStringList{"1", "0", "0"}));
    }

    // The copy is a new row for "删除" and "默认" too: it leaves the grid only, the copy of the
    // default row included, and cannot be made the default unit before it is saved.
    void deleteAndDefaultOnACopy()
    {
        const int id = addGoodsWithTwoUnits();
        Screen s;
        s.load(id);
        VSFlexGrid* g = units(&s.form);
        const QStringList before = storedUnits(id);
        for (int copied : {2, 1}) {
            g->Select(copied, 5);
            QTest::keyClick(g, Qt::Key_I, Qt::ControlModifier);
            g->Select(copied, 5);
            click(&s.form, "btn_setDefault");
            QCOMPARE(messages->lastText(), QStringLiteral("请先保存该包装单位后,才能设置默认单位!"));
            click(&s.form, "btn_DetailDelete");
            QCOMPARE(messages->lastText(), QStringLiteral("删除成功!"));
            QCOMPARE(g->Rows(), 3);
            QCOMPARE(storedUnits(id), before);
        }
    }

    // Without the right to change goods items the three buttons refuse and nothing changes.
    void withoutTheRight()
    {
        const int id = addGoods(QStringLiteral("G1"), QStringLiteral("B1"));
        addUnit(id, 2, QStringLiteral("盒"), QString());
        Screen s;
        s.load(id);
        SysVar.Sys_funJoinCode = QStringLiteral("goodsInfor,goodsInfor_save,0");
        units(&s.form)->Select(2, 5);
        const QStringList before = storedUnits(id);
        for (const char* button : {"btn_DetailDelete", "btn_setDefault", "btn_DetailSave"}) {
            messages->clear();
            click(&s.form, button);
            QCOMPARE(messages->lastText(), QStringLiteral("功能受限,请与系统管理联系!"));
            QCOMPARE(messages->messages.size(), 1);
        }
        QCOMPARE(storedUnits(id), before);
        QCOMPARE(units(&s.form)->Rows(), 3);
    }

    // Enter walks the cells; the number columns take numeric keys only; 默认 is not edited.
    void gridKeys()
    {
        const int id = addGoods(QStringLiteral("G1"), QStringLiteral("B1"));
        Screen s;
        s.load(id);
        VSFlexGrid* g = units(&s.form);
        g->Select(1, 5);
        QTest::keyClick(g, Qt::Key_Return);
        QCOMPARE(g->Col(), 6);
        if (QWidget* editor = g->EditWindow())
            QTest::keyClick(editor, Qt::Key_Escape);
        QTRY_VERIFY(!g->EditWindow());
        g->Select(1, 4);
        QTest::keyClicks(g, QStringLiteral("a"));
        QVERIFY(!g->EditWindow());
        typeCell(&s.form, 1, 8, QStringLiteral("-1a.5"));
        QCOMPARE(g->TextMatrix(1, 8), QStringLiteral("-1.5"));
        typeCell(&s.form, 1, 5, QStringLiteral("a-Z"));
        QCOMPARE(g->TextMatrix(1, 5), QStringLiteral("a-Z"));
    }

    // Enter that ends the edit of a cell walks on as the Enter walk does (Tab only ends it): to the
    // next cell with its editor open, and from the last cell to the first of the next row.
    void enterAfterTypingWalksOn_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("col");
        QTest::addColumn<int>("newRow");
        QTest::addColumn<int>("newCol");
        QTest::addColumn<bool>("editor");
        QTest::newRow("Enter in 条码") << int(Qt::Key_Return) << 5 << 1 << 6 << true;
        QTest::newRow("keypad Enter in 重量") << int(Qt::Key_Enter) << 8 << 1 << 9 << true;
        QTest::newRow("Enter in the last cell: the next row's first shown cell") << int(Qt::Key_Return) << 10 << 2 << 4 << false;
        QTest::newRow("Tab only ends the edit") << int(Qt::Key_Tab) << 5 << 1 << 5 << false;
    }
    void enterAfterTypingWalksOn()
    {
        QFETCH(int, key);
        QFETCH(int, col);
        QFETCH(int, newRow);
        QFETCH(int, newCol);
        QFETCH(bool, editor);
        const int id = addGoods(QStringLiteral("G1"), QStringLiteral("B1"));
        Screen s;
        s.load(id);
        VSFlexGrid* g = units(&s.form);
        QCOMPARE(g->Cols(), 11);
        g->Select(1, col);
        QTest::keyClicks(g, QStringLiteral("7"));
        QWidget* typing = g->EditWindow();
        QVERIFY(typing);
        QTest::keyClick(typing, Qt::Key(key));
        QCOMPARE(g->TextMatrix(1, col), QStringLiteral("7"));
        QCOMPARE(g->Row(), newRow);
        QCOMPARE(g->Col(), newCol);
        QWidget* next = g->EditWindow();
        QCOMPARE(next != nullptr && next != typing, editor);
        if (next != typing)
            leaveEditor(g);
        QTRY_VERIFY(!g->EditWindow());
    }
};

QTEST_MAIN(TstGoodsUnitsScreen)
#include "tst_goods_units_screen.moc"
