// 库存总账 driven through its controls over goods with packing units and approved, unapproved and
// other-account bills: the figures, the header, the filters, the sort, the export, the print, the
// stock-out check's reading and the main window's entry.
#include "ProcessFuntion.h"
#include "ReportFixture.h"
#include "ReportPrint.h"
#include "ReportsScreens.h"
#include "ScreenRegistry.h"
#include "TestSupport.h"
#include "TestSupportUi.h"
#include "VSFlexGrid.h"
#include "XlsxCells.h"
#include "dal_rpt_stock.h"
#include "frm_Main.h"
#include "frm_rpt_stock.h"
#include "m_SysVar.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>

using namespace TestSupport;
using namespace ReportFixture;

namespace {

// The print command handed to the launcher must begin with this prefix; printWritesTheListedRows
// takes everything after it as the name of the XML file written under qvPrint/generateXml.
const QString kStockBill = QStringLiteral("obrPrint:TypeId=1002&BillCode=qv_stock_bill&FileName=");

// Overwrites one goods head's status after addGoods. The fixture uses it to give 雪碧 and 薯片 their
// statuses and 饼干 an empty one, while 可乐 keeps what addGoods gave it, which the figures test
// expects as 启用.
void setStatus(int id, const QString& status)
{
    exec(QStringLiteral("update tb_goods_head set status=@s where id=@id"),
         {{QStringLiteral("@s"), status}, {QStringLiteral("@id"), id}});
}

// Four items of two types. Account 9 is none of the department's; bills of it and unapproved ones
// count nowhere.
void fixture()
{
    addType(20, QStringLiteral("饮料"));
    addType(21, QStringLiteral("零食"));
    // 可乐: in 2 boxes of 12 (1.5 a box), out 1 pack of 6 (0.5 a pack); default unit the pack of 6
    addGoods(1, QStringLiteral("AB12"), QStringLiteral("可乐"), 20, QStringLiteral("kl"));
    addUnit(1, false, 12, QStringLiteral("箱"));
    addUnit(1, true, 6);
    // Approved, account 3: 2 boxes of 12 pieces at 1.5 a box is 24 pieces and weight 3.0 in. At
    // the default 6 a pack that is 4.0 packs.
    addBill(QStringLiteral("rk"), 3, 1, {{1, 2, 12, 1.5}});
    // 1 pack of 6 at 0.5 out leaves 18 pieces, weight 2.5 and 3 default units, the figures checked
    // for AB12.
    addBill(QStringLiteral("ck"), 3, 1, {{1, 1, 6, 0.5}});
    // The 50 here and the 70 below would show in 可乐's figures if they were counted; the expected
    // 24 pieces in shows they are not.
    addBill(QStringLiteral("rk"), 3, 0, {{1, 50, 1, 1}});
    addBill(QStringLiteral("rk"), 9, 1, {{1, 70, 1, 1}});
    // 雪碧: no pinyin; one piece in, a default unit of 3
    addGoods(2, QStringLiteral("C2"), QStringLiteral("雪碧"), 20, QVariant());
    setStatus(2, QStringLiteral("替代"));
    addUnit(2, true, 3);
    // One piece against a default unit of 3 gives 1/3, shown as 0.333. Its zero weight shows as a
    // bare 0.
    addBill(QStringLiteral("rk"), 3, 1, {{2, 1, 1, 0}});
    // 薯片: 29 out against 24 in
    addGoods(3, QStringLiteral("C3"), QStringLiteral("薯片"), 21, QStringLiteral("sp"));
    setStatus(3, QStringLiteral("禁用"));
    addUnit(3, true, 1);
    addBill(QStringLiteral("rk"), 3, 1, {{3, 24, 1, 0}});
    // 24 in and 29 out give a balance of -5. The filters test keeps this row with the zero box
    // cleared, so only an exact zero is dropped.
    addBill(QStringLiteral("ck"), 3, 1, {{3, 29, 1, 0}});
    // 饼干: a blank status; only an unapproved bill and one of account 9
    addGoods(4, QStringLiteral("C4"), QStringLiteral("饼干"), 21, QStringLiteral("bg"));
    setStatus(4, QString());
    addUnit(4, true, 1);
    // Both of 饼干's bills are excluded, so all nine of its figures are 0. It is the one row the
    // cleared zero box removes.
    addBill(QStringLiteral("rk"), 3, 0, {{4, 5, 1, 1}});
    addBill(QStringLiteral("ck"), 9, 1, {{4, 5, 1, 1}});
}

VSFlexGrid* grid(QWidget* f) { return Child<VSFlexGrid>(f, "dg_List"); }

// Column `col` of every data row.
QStringList column(QWidget* f, int col)
{
    QStringList out;
    // Starts at FixedRows so the two header rows are skipped. For an empty result the grid still
    // holds one blank data row, which is why filters expects a single empty string.
    for (int r = grid(f)->FixedRows(); r < grid(f)->Rows(); ++r)
        out << grid(f)->TextMatrix(r, col);
    return out;
}

// Columns from..to of the data row showing `code` (column 5).
QStringList rowCells(QWidget* f, const QString& code, int from, int to)
{
    VSFlexGrid* g = grid(f);
    for (int r = g->FixedRows(); r < g->Rows(); ++r)
        if (g->TextMatrix(r, 5) == code) {
            QStringList out;
            for (int c = from; c <= to; ++c)
                out << g->TextMatrix(r, c);
            return out;
        }
    // An unknown code yields an empty list, so a comparison fails on its values rather than
    // indexing past the grid.
    return {};
}

QString countText(QWidget* f) { return Child<QLabel>(f, "lab_recordCount")->text(); }

void headerClick(QWidget* f, int col)
{
    // Emits sectionClicked on each horizontal header view under the grid, so the screen's sort
    // handler runs without any mouse events.
    for (QHeaderView* h : grid(f)->findChildren<QHeaderView*>())
        if (h->orientation() == Qt::Horizontal)
            emit h->sectionClicked(col);
}

QStringList filesIn(const QString& folder)
{
    // Lists only files, sorted by name, below the program folder, so a test can check that exactly
    // one export or print file appeared.
    return QDir(ProcessFuntion::AppFolder() + folder).entryList(QDir::Files, QDir::Name);
}

}  // namespace

class TstFrmRptStock : public QObject {
    Q_OBJECT

    std::unique_ptr<ProgramFolder> folder;
    // Records the message boxes the screen raises. Tests compare their texts and titles, or expect
    // none at all.
    std::unique_ptr<MessageRecorder> messages;
    QStringList started;  // the print programs started

    // Sizes and shows the form before calling LoadData, since the grid is filled only by LoadData.
    // goodsTypeBox skips this helper to see the controls as construction leaves them.
    std::unique_ptr<frm_rpt_stock> open()
    {
        auto f = std::make_unique<frm_rpt_stock>();
        f->resize(1200, 700);
        f->show();
        f->LoadData();
        return f;
    }

private slots:
    void init()
    {
        folder = std::make_unique<ProgramFolder>();
        messages = std::make_unique<MessageRecorder>();
        // Fixes the department the screen reports for; account 9 in the fixture lies outside it.
        ActAsDepartment(1);
        // Zeroed before fixture() runs, so every test starts with the same values in these two
        // globals.
        g_billId = g_rowId = 0;
        fixture();
        started.clear();
        // Swaps in a launcher that only records the command. Printing then starts no program, and
        // the tests can read the file name it was given.
        ReportPrint::SetLauncher([this](const QString& command) { started << command; });
    }
    void cleanup()
    {
        // Cleared first, since the installed lambda captures this test object.
        ReportPrint::SetLauncher(nullptr);
        // Drops the screens mainWindowEntry registered, so later tests begin with an empty
        // registry.
        ScreenRegistry::Clear();
        messages.reset();
        folder.reset();
    }

    // The nine figures of each item in columns 11 to 19 (pieces, weight, default units: in, out,
    // balance), balances as plain numbers and totals as stored; the status with its picture.
    void figuresAndStatus_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("picture");
        QTest::addColumn<QStringList>("figures");
        QTest::newRow("可乐") << "AB12" << "启用" << "flg.ico"
                            << QStringList{"24.0", "6.0", "18", "3.0", "0.5", "2.5", "4.0", "1.0", "3"};
        QTest::newRow("雪碧") << "C2" << "替代" << "flg2.ico"
                            << QStringList{"1.0", "0", "1", "0", "0", "0", "0.333", "0", "0.333"};
        QTest::newRow("薯片") << "C3" << "禁用" << "flg3.ico"
                            << QStringList{"24.0", "29.0", "-5", "0", "0", "0", "24.0", "29.0", "-5"};
        // A blank status carries no picture.
        QTest::newRow("饼干") << "C4" << "" << ""
                            << QStringList{"0", "0", "0", "0", "0", "0", "0", "0", "0"};
    }
    void figuresAndStatus()
    {
        QFETCH(QString, code);
        QFETCH(QString, status);
        QFETCH(QString, picture);
        QFETCH(QStringList, figures);
        // The status pictures are copied into the program's Ico folder before the grid is filled.
        // The same files serve below as the expected pixmaps.
        for (const char* file : {"flg.ico", "flg2.ico", "flg3.ico"})
            QVERIFY(CopyBuilt(BuiltProgramDir(), QStringLiteral("Ico/") + QLatin1String(file)));
        auto f = open();
        QVERIFY(messages->messages.isEmpty());
        // With rows found there is no space after the colon. The empty case in filters has one.
        QCOMPARE(countText(f.get()), QStringLiteral("记录数:4 条"));
        // On opening, the fixture's four goods come in this order, C4 first and AB12 last.
        QCOMPARE(column(f.get(), 5), (QStringList{"C4", "C3", "C2", "AB12"}));
        QCOMPARE(rowCells(f.get(), code, 11, 19), figures);
        QCOMPARE(rowCells(f.get(), code, 3, 3), QStringList{status});
        VSFlexGrid* g = grid(f.get());
        // The picture is read from the code's row: the fixed row count plus the code's place in
        // column 5.
        const int row = g->FixedRows() + int(column(f.get(), 5).indexOf(code));
        const QPixmap shown = g->Cell(flexcpPicture, row, 3).value<QPixmap>();
        if (picture.isEmpty()) {
            QVERIFY(shown.isNull());
        } else {
            const QPixmap expected = VSFlexGrid::LoadPicture(folder->path() + QStringLiteral("Ico/") + picture);
            QVERIFY(!expected.isNull());
            // Compared as images, since QPixmap has no equality operator.
            QCOMPARE(shown.toImage(), expected.toImage());
        }
    }

    // Two header rows: captions merged over both rows in 0 to 10, the group captions across their
    // three columns, the group colours; the focus on the first row's goods code; the pager.
    void headerAndSetUp()
    {
        auto f = open();
        VSFlexGrid* g = grid(f.get());
        // 20 columns: 0 to 10 with their own captions, 11 to 19 in three groups of three.
        QCOMPARE(g->Cols(), 20);
        QCOMPARE(g->FixedRows(), 2);
        // Only fixed cells merge. Row 0 merges equal neighbours, so each group caption spans three
        // columns. Columns 0 to 10 merge down, so each caption covers both header rows.
        QCOMPARE(g->MergeCells(), int(flexMergeFixedOnly));
        QVERIFY(g->MergeRow(0));
        QVERIFY(!g->MergeRow(1));
        const QStringList own = {"序号", "选中", "ID", "状态", "货品类别", "货品编码", "货品名称", "描述", "上限", "下限", "单位"};
        for (int c = 0; c <= 10; ++c) {
            QCOMPARE(g->TextMatrix(0, c), own[c]);
            QCOMPARE(g->TextMatrix(1, c), own[c]);
            QVERIFY(g->MergeCol(c));
        }
        const QStringList groups = {"小件汇总", "重量汇总", "默认件数"};
        const QStringList moves = {"入库", "出库", "库存"};
        for (int c = 11; c <= 19; ++c) {
            QCOMPARE(g->TextMatrix(0, c), groups[(c - 11) / 3]);
            QCOMPARE(g->TextMatrix(1, c), moves[(c - 11) % 3]);
            QVERIFY(!g->MergeCol(c));
        }
        for (int r = 0; r <= 1; ++r) {
            for (int c = 11; c <= 13; ++c) {
                QCOMPARE(g->Cell(flexcpBackColor, r, c).toLongLong(), ReportRgb(255, 224, 192));
                QCOMPARE(g->Cell(flexcpForeColor, r, c).toLongLong(), ReportRgb(0, 0, 0));
            }
            for (int c = 17; c <= 19; ++c) {
                QCOMPARE(g->Cell(flexcpBackColor, r, c).toLongLong(), ReportRgb(0, 128, 128));
                QCOMPARE(g->Cell(flexcpForeColor, r, c).toLongLong(), ReportRgb(255, 255, 255));
            }
            // The weight group keeps the plain header colour of column 4; only the pieces and
            // default-unit groups are coloured.
            QCOMPARE(g->Cell(flexcpBackColor, r, 14), g->Cell(flexcpBackColor, r, 4));
        }
        // 选中 and ID stay hidden.
        QVERIFY(g->ColHidden(1));
        QVERIFY(g->ColHidden(2));
        // The cursor sits on the first data row (row 2, below the two header rows) in the goods
        // code column.
        QCOMPARE(g->Row(), 2);
        QCOMPARE(g->Col(), 5);
        QCOMPARE(column(f.get(), 0), (QStringList{"1", "2", "3", "4"}));
        QCOMPARE(Child<QLineEdit>(f.get(), "txt_PageIndex")->text(), QStringLiteral("1"));
        QCOMPARE(Child<QLineEdit>(f.get(), "txt_MaxPageIndex")->text(), QStringLiteral("1"));
        // The toolbar: 导出, 打印, 关闭.
        for (const char* key : {"export", "print", "close"})
            QVERIFY2(Child<QAction>(f.get(), key)->isVisible(), key);
        // Toolbar actions this screen does not use stay hidden.
        for (const char* key : {"addNew", "operation", "op"})
            QVERIFY2(!Child<QAction>(f.get(), key)->isVisible(), key);
        QCOMPARE(Child<QLabel>(f.get(), "lab_title")->text(), QStringLiteral("库存总账"));
        QCOMPARE(f->windowTitle(), QStringLiteral("库存总账"));
    }

    // Columns 4 to 19 take their base plus their share of the width above 16470 twips; 0 to 3 keep
    // the format string's widths.
    void widths()
    {
        auto f = open();
        VSFlexGrid* g = grid(f.get());
        // 16470 twips at 15 twips a pixel is 1098 pixels, the width at which columns keep their
        // base: 1440 for 货品名称, 810 for a figure column.
        f->resize(16470 / 15, 700);
        QCoreApplication::processEvents();
        const int statusWidth = g->ColWidth(3);
        QCOMPARE(g->ColWidth(6), 1440);
        QCOMPARE(g->ColWidth(13), 810);
        // 400 pixels at 15 twips is 6000 twips. Columns 6 and 12 each take a tenth of it (600) and
        // column 19 a twentieth (300).
        f->resize(16470 / 15 + 400, 700);  // 6000 twips more
        QCoreApplication::processEvents();
        QCOMPARE(g->ColWidth(6), 1440 + 600);
        QCOMPARE(g->ColWidth(12), 810 + 600);
        QCOMPARE(g->ColWidth(19), 810 + 300);
        // The status column's width does not follow the form's width.
        QCOMPARE(g->ColWidth(3), statusWidth);
    }

    // The goods type box: the enabled types in order, starting blank and editable.
    void goodsTypeBox()
    {
        // A disabled type (isstart=0) that must stay out of the box.
        exec(QStringLiteral("insert into tb_dictionary (id,utype,uname,parentId,orderBy,isstart) values (22,'goodsType','停用类',0,22,0)"));
        auto f = std::make_unique<frm_rpt_stock>();
        QComboBox* box = Child<QComboBox>(f.get(), "cobo_goodsTypeName");
        QVERIFY(box->isEditable());
        QCOMPARE(box->currentText(), QString());
        QStringList items;
        for (int i = 0; i < box->count(); ++i)
            items << box->itemText(i);
        // The box must list exactly the enabled goodsType entries, in id order, read straight from
        // the dictionary table.
        QCOMPARE(items, FirstColumn(QStringLiteral("select uname from tb_dictionary where utype='goodsType' and isstart=1 order by id")));
        QVERIFY(items.contains(QStringLiteral("饮料")));
        QVERIFY(!items.contains(QStringLiteral("停用类")));
        // The zero box starts ticked, which is why open() shows zero-balance goods such as 饼干.
        QVERIFY(Child<QCheckBox>(f.get(), "Chk_ContainerZero")->isChecked());
        QCOMPARE(Child<QCheckBox>(f.get(), "Chk_ContainerZero")->text(), QStringLiteral("包括库存为0的货品"));
    }

    // The goods type as typed, the keyword across the joined fields, the zero box.
    void filters_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("keyword");
        QTest::addColumn<bool>("includeZero");
        QTest::addColumn<QStringList>("codes");
        // Only 饼干 has a zero balance, so only it goes; 薯片 at -5 stays.
        QTest::newRow("zero box cleared: 0 gone, negative stays") << "" << "" << false << QStringList{"C3", "C2", "AB12"};
        // "12可" lies in no single field. It matches only where the code's end runs into the name's
        // start, so the keyword is searched across the fields joined together.
        QTest::newRow("code end + name start") << "" << "12可" << true << QStringList{"AB12"};
        QTest::newRow("no pinyin, by name") << "" << "雪碧" << true << QStringList{"C2"};
        QTest::newRow("by pinyin") << "" << "sp" << true << QStringList{"C3"};
        QTest::newRow("a listed type") << "饮料" << "" << true << QStringList{"C2", "AB12"};
        // The type is matched whole, not as a prefix: "饮" finds nothing though 饮料 starts with it.
        QTest::newRow("a typed type not in the list") << "饮" << "" << true << QStringList{};
        // A quote in the type simply finds nothing and raises no message, as filters checks
        // through the empty message list.
        QTest::newRow("a typed type with a quote") << "饮料'" << "" << true << QStringList{};
        QTest::newRow("a typed N: type") << "N:0" << "" << true << QStringList{};
    }
    void filters()
    {
        QFETCH(QString, type);
        QFETCH(QString, keyword);
        QFETCH(bool, includeZero);
        QFETCH(QStringList, codes);
        auto f = open();
        Child<QComboBox>(f.get(), "cobo_goodsTypeName")->setEditText(type);
        Child<QLineEdit>(f.get(), "txt_KeyWord")->setText(keyword);
        Child<QCheckBox>(f.get(), "Chk_ContainerZero")->setChecked(includeZero);
        Child<QPushButton>(f.get(), "btn_search")->click();
        QVERIFY(messages->messages.isEmpty());
        if (codes.isEmpty()) {
            // With no rows the count text has a space after the colon, and the grid keeps one
            // blank data row.
            QCOMPARE(countText(f.get()), QStringLiteral("记录数: 0 条"));
            QCOMPARE(column(f.get(), 5), QStringList{QString()});
        } else {
            QCOMPARE(countText(f.get()), QStringLiteral("记录数:%1 条").arg(codes.size()));
            QCOMPARE(column(f.get(), 5), codes);
        }
    }

    // 序号 reads nothing again; the first click on 货品名称 sorts ascending in the text order.
    void headerSort()
    {
        auto f = open();
        // Goods 5 is added after the grid was read, so it can appear only if a click reads the
        // database again.
        addGoods(5, QStringLiteral("C5"), QStringLiteral("啊"), 21);
        addUnit(5, true, 1);
        headerClick(f.get(), 0);
        // Clicking 序号 leaves the four rows and their order as they were.
        QCOMPARE(countText(f.get()), QStringLiteral("记录数:4 条"));
        QCOMPARE(column(f.get(), 5), (QStringList{"C4", "C3", "C2", "AB12"}));
        // Goods 5's unit rows are deleted before the name sort. The four names expected are the
        // fixture's, in their text order.
        exec(QStringLiteral("delete from tb_goods_detail where headId=5"));
        headerClick(f.get(), 6);
        QCOMPARE(column(f.get(), 6), (QStringList{"饼干", "可乐", "薯片", "雪碧"}));
        // The click on 6 sorted ascending, so this click on 13 sorts descending. In
        // exportAfterSearchAndSort a first click on 13 sorts ascending.
        headerClick(f.get(), 13);  // the balance by value, descending now
        QCOMPARE(column(f.get(), 13), (QStringList{"18", "1", "0", "-5"}));
    }

    // The export after a keyword search and a sort: every matching row in the screen's order.
    void exportAfterSearchAndSort()
    {
        auto f = open();
        // "C" matches C2, C3 and C4 but nothing in AB12's fields, so three rows remain.
        Child<QLineEdit>(f.get(), "txt_KeyWord")->setText(QStringLiteral("C"));
        Child<QPushButton>(f.get(), "btn_search")->click();
        headerClick(f.get(), 13);  // ascending
        QCOMPARE(column(f.get(), 5), (QStringList{"C3", "C4", "C2"}));
        Trigger(f.get(), "export");
        QCOMPARE(messages->texts(), QStringList{QStringLiteral("导出完成！")});
        const QStringList files = filesIn(QStringLiteral("qvPrint/generateXls"));
        QCOMPARE(files.size(), 1);
        const QMap<QString, QString> cells =
            ReadXlsxCells(ProcessFuntion::AppFolder() + QStringLiteral("qvPrint/generateXls/") + files.first());
        // The sheet's title in A1 is 货品总账, not the screen's 库存总账.
        QCOMPARE(cells.value(QStringLiteral("A1")), QStringLiteral("货品总账"));
        const QStringList captions = QStringLiteral(
            "状态,货品类别,货品编码,货品名称,描述,上限,下限,单位,小件入库,小件出库,小件库存,入库重量,出库重量,库存重量,"
            "默认件数入库,默认件数出库,默认件数库存").split(QLatin1Char(','));
        QCOMPARE(captions.size(), 17);
        // Row 2 holds the captions of grid columns 3 to 19 in A to Q. 序号, 选中 and ID are not
        // exported, and nothing lies beyond Q.
        for (int i = 0; i < 17; ++i)
            QCOMPARE(cells.value(QChar('A' + i) + QStringLiteral("2")), captions[i]);
        QVERIFY(!cells.contains(QStringLiteral("R2")));
        QStringList codes, balances, statuses;
        // Rows 3 to 5 hold the three listed rows in the grid's sorted order. Row 6 is read to show
        // that no fourth row was written.
        for (int r = 3; r <= 6; ++r) {
            codes << cells.value(QStringLiteral("C%1").arg(r));
            balances << cells.value(QStringLiteral("K%1").arg(r));
            statuses << cells.value(QStringLiteral("A%1").arg(r));
        }
        QCOMPARE(codes, (QStringList{"C3", "C4", "C2", ""}));
        QCOMPARE(balances, (QStringList{"-5", "0", "1", ""}));
        QCOMPARE(statuses, (QStringList{"禁用", "", "替代", ""}));
    }

    // A balance shows and exports as the decimal difference of its totals: the grid's text, and a
    // number in the workbook, as the totals beside it are (a text cell drops out of a sheet's SUM).
    void balancesShowAndExportAsDecimals()
    {
        addGoods(5, QStringLiteral("D5"), QStringLiteral("面包"), 21, QStringLiteral("mb"));
        addUnit(5, true, 1);
        // One unit of 5230.7 pieces with weight 1234567.12 in.
        addBill(QStringLiteral("rk"), 3, 1, {{5, 1, 5230.7, 1234567.12}});
        addBill(QStringLiteral("ck"), 3, 1, {{5, 1, 5000.35, 1234285.17}});
        addGoods(6, QStringLiteral("D6"), QStringLiteral("牛奶"), 21, QStringLiteral("nn"));
        addUnit(6, true, 1);
        addBill(QStringLiteral("rk"), 3, 1, {{6, 1, 1234567.12, 0}});
        // The out total has three decimals, so the balance does too: 1234567.12 − 1234285.165 =
        // 281.955.
        addBill(QStringLiteral("ck"), 3, 1, {{6, 1, 1234285.165, 0}});
        auto f = open();
        // D5: 5230.7 − 5000.35 = 230.35 pieces and 1234567.12 − 1234285.17 = 281.95 weight. With a
        // default unit of 1, the default counts repeat the pieces.
        QCOMPARE(rowCells(f.get(), QStringLiteral("D5"), 11, 19),
                 (QStringList{"5230.7", "5000.35", "230.35", "1234567.12", "1234285.17", "281.95", "5230.7",
                              "5000.35", "230.35"}));
        QCOMPARE(rowCells(f.get(), QStringLiteral("D6"), 11, 19),
                 (QStringList{"1234567.12", "1234285.165", "281.955", "0", "0", "0", "1234567.12", "1234285.165",
                              "281.955"}));
        Trigger(f.get(), "export");
        QCOMPARE(messages->texts(), QStringList{QStringLiteral("导出完成！")});
        const QStringList files = filesIn(QStringLiteral("qvPrint/generateXls"));
        QCOMPARE(files.size(), 1);
        QSet<QString> numbers;
        const QString path = ProcessFuntion::AppFolder() + QStringLiteral("qvPrint/generateXls/") + files.first();
        // ReadXlsxCells fills numbers with the addresses of the cells stored as numbers.
        const QMap<QString, QString> cells = ReadXlsxCells(path, &numbers);
        // 小件库存, 库存重量 and 默认件数库存 of each row, by its goods code
        const QMap<QString, QStringList> expected{{QStringLiteral("D5"), {"230.35", "281.95", "230.35"}},
                                                  {QStringLiteral("D6"), {"281.955", "0", "281.955"}}};
        int found = 0;
        // Scans data rows from row 3 while column C holds a goods code, skipping the fixture's
        // goods.
        for (int r = 3; cells.contains(QStringLiteral("C%1").arg(r)); ++r) {
            const QStringList balances = expected.value(cells.value(QStringLiteral("C%1").arg(r)));
            if (balances.isEmpty())
                continue;
            ++found;
            for (int i = 0; i < 3; ++i) {
                // K, N and Q are the sheet columns of grid columns 13, 16 and 19, the three
                // balances.
                const QString address = QStringLiteral("%1%2").arg(QLatin1String("KNQ").at(i)).arg(r);
                QVERIFY2(numbers.contains(address), qPrintable(address + QStringLiteral(": ") + cells.value(address)));
                // Compared as doubles, so the test does not depend on how the workbook writes the
                // number.
                QVERIFY2(cells.value(address).toDouble() == balances[i].toDouble(), qPrintable(cells.value(address)));
            }
        }
        QCOMPARE(found, 2);
    }

    // 打印: one DataRow per listed row in the screen's order with the template's 14 elements, and
    // the print program started on the file.
    void printWritesTheListedRows()
    {
        // Printing needs the shipped template; each DataRow must carry its 14 elements in order.
        QVERIFY(CopyBuilt(ShippedDir(), QStringLiteral("qvPrint/templeteXml/qv_stock_bill.xml")));
        auto f = open();
        // Clearing the zero box drops 饼干, leaving three rows to print.
        Child<QCheckBox>(f.get(), "Chk_ContainerZero")->setChecked(false);
        Child<QPushButton>(f.get(), "btn_search")->click();
        headerClick(f.get(), 6);  // by name, ascending
        // By name: 可乐, 薯片, 雪碧.
        QCOMPARE(column(f.get(), 5), (QStringList{"AB12", "C3", "C2"}));
        Trigger(f.get(), "print");
        QVERIFY(messages->messages.isEmpty());
        QCOMPARE(started.size(), 1);
        QVERIFY(started.first().startsWith(kStockBill));
        const QString name = started.first().mid(kStockBill.size());
        // Exactly one file is written, and it is the one the command names.
        QCOMPARE(filesIn(QStringLiteral("qvPrint/generateXml")), QStringList{name});
        QFile data(ProcessFuntion::AppFolder() + QStringLiteral("qvPrint/generateXml/") + name);
        QVERIFY(data.open(QIODevice::ReadOnly));
        QDomDocument doc;
        QVERIFY(doc.setContent(&data));
        const QDomElement record = doc.documentElement()
                                       .firstChildElement(QStringLiteral("DataDetail"))
                                       .firstChildElement(QStringLiteral("DataRecord"));
        const QStringList elements = {"goodsTypeName", "goodsCode", "goodsName", "goodsDesc", "unit",
                                      "totalImportQty", "totalExportQty", "totalBlanceQty", "totalImportWeight",
                                      "totalExportWeight", "totalBlanceWeight", "totalImportDefaultQty",
                                      "totalExportDefaultQty", "totalBlanceDefaultQty"};
        QStringList rows;
        // Every child of DataRecord must be a DataRow. Each row's element texts are joined with
        // '|' so all rows can be compared at once.
        for (QDomElement row = record.firstChildElement(); !row.isNull(); row = row.nextSiblingElement()) {
            QCOMPARE(row.tagName(), QStringLiteral("DataRow"));
            QStringList names, values;
            for (QDomElement e = row.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
                names << e.tagName();
                values << e.text();
            }
            QCOMPARE(names, elements);
            rows << values.join(QLatin1Char('|'));
        }
        // The figures are the ones the grid shows for the same goods, in the grid's order after
        // the sort.
        QCOMPARE(rows, (QStringList{"饮料|AB12|可乐|500ml|包|24.0|6.0|18|3.0|0.5|2.5|4.0|1.0|3",
                                    "零食|C3|薯片|500ml|包|24.0|29.0|-5|0|0|0|24.0|29.0|-5",
                                    "饮料|C2|雪碧|500ml|包|1.0|0|1|0|0|0|0.333|0|0.333"}));
    }

    // Nothing found: its message and no file; no print right: the permission message and no file.
    void printRefusals()
    {
        QVERIFY(CopyBuilt(ShippedDir(), QStringLiteral("qvPrint/templeteXml/qv_stock_bill.xml")));
        auto f = open();
        // A keyword that matches no goods.
        Child<QLineEdit>(f.get(), "txt_KeyWord")->setText(QStringLiteral("无此货品"));
        Child<QPushButton>(f.get(), "btn_search")->click();
        Trigger(f.get(), "print");
        QCOMPARE(messages->texts(), QStringList{QStringLiteral("当前库存表信息不存在!")});
        // The message carries the screen's caption as its title.
        QCOMPARE(messages->messages.last().title, QStringLiteral("库存总账"));
        QVERIFY(filesIn(QStringLiteral("qvPrint/generateXml")).isEmpty());

        // Searching again without the keyword brings the rows back, so the second refusal below
        // comes from the rights list alone.
        Child<QLineEdit>(f.get(), "txt_KeyWord")->clear();
        Child<QPushButton>(f.get(), "btn_search")->click();
        // With this rights list the print is refused before any file is written or any program
        // started.
        SysVar.Sys_funJoinCode = QStringLiteral("rpt_kczz,rpt_kczz_export,0");
        messages->clear();
        Trigger(f.get(), "print");
        QCOMPARE(messages->texts(), QStringList{QStringLiteral("功能受限,请与系统管理联系!")});
        QVERIFY(filesIn(QStringLiteral("qvPrint/generateXml")).isEmpty());
        QVERIFY(started.isEmpty());
    }

    // The stock-out check reads the balances the screen shows after a fresh search.
    void stockOutCheckReadsTheScreensBalances()
    {
        auto f = open();
        // Approved, on account 4, with weight 2.
        addBill(QStringLiteral("ck"), 4, 1, {{1, 1, 12, 2}});  // 12 pieces more out of 可乐
        Child<QPushButton>(f.get(), "btn_search")->click();
        // 18 − 12 leaves 6 pieces once the search reads the new bill, so account 4's bills count
        // along with account 3's.
        QCOMPARE(rowCells(f.get(), QStringLiteral("AB12"), 13, 13), QStringList{"6"});
        // A separate data object reads goods 1 for the same account list the screen uses.
        dal_rpt_stock other;
        const RecordsetPtr rs = other.GetStockQtyForGoodCode(SysVar.Sys_accountJoinId, 1);
        QCOMPARE(rs->RecordCount(), 1);
        const QStringList shown = rowCells(f.get(), QStringLiteral("AB12"), 11, 19);
        // Its three balance fields must read exactly as the screen's columns 13, 16 and 19, which
        // are positions 2, 5 and 8 of columns 11 to 19.
        QCOMPARE((QStringList{rs->Text(QStringLiteral("totalBlanceQty")), rs->Text(QStringLiteral("totalBlanceWeight")),
                              rs->Text(QStringLiteral("totalBlanceDefaultQty"))}),
                 (QStringList{shown[2], shown[5], shown[8]}));
    }

    // 库存总账 of the main window opens one window; choosing it again runs LoadData on that window:
    // every account ticked, page size 20, the list read again with the filters as they stand.
    void mainWindowEntry()
    {
        ScreenRegistry::Clear();
        // Registration lets the menu action open 库存总账.
        ReportsScreens::Register();
        std::unique_ptr<frm_Main> w(new frm_Main);
        w->show();
        // The screen opens already filled, with four rows, since the zero box starts ticked.
        w->findChild<QAction*>(QStringLiteral("menu_kcbill"))->trigger();
        auto* area = w->findChild<QMdiArea*>();
        QVERIFY(area);
        QCOMPARE(area->subWindowList().size(), 1);
        QWidget* screen = area->activeSubWindow()->widget();
        QCOMPARE(screen->objectName(), QStringLiteral("frm_rpt_stock"));
        QCOMPARE(countText(screen), QStringLiteral("记录数:4 条"));

        // Moves the filters away from what LoadData sets: zero box cleared, page size 50, no
        // account ticked.
        Child<QCheckBox>(screen, "Chk_ContainerZero")->setChecked(false);
        Child<QComboBox>(screen, "comb_pageSize")->setCurrentText(QStringLiteral("50"));
        Child<QPushButton>(screen, "btn_NoneSelectAccountType")->click();
        Child<QPushButton>(screen, "btn_SelectBath")->click();
        // A second trigger reuses the open window rather than adding one.
        w->findChild<QAction*>(QStringLiteral("menu_kcbill"))->trigger();
        QCOMPARE(area->subWindowList().size(), 1);
        QCOMPARE(area->activeSubWindow()->widget(), screen);
        // LoadData ticks accounts 3 and 4 again and resets the page size. The zero box stays
        // cleared, so 饼干 is left out and three rows show.
        QCOMPARE(Child<QLineEdit>(screen, "txt_accountType")->property("Tag").toString(), QStringLiteral("3,4,"));
        QCOMPARE(Child<QComboBox>(screen, "comb_pageSize")->currentText(), QStringLiteral("20"));
        QCOMPARE(countText(screen), QStringLiteral("记录数:3 条"));
        QVERIFY(messages->messages.isEmpty());
    }
};

// QTEST_MAIN gives the program a main that creates the application and runs each private slot of
// this class, with init before and cleanup after each test.
QTEST_MAIN(TstFrmRptStock)
#include "tst_frm_rpt_stock.moc"
