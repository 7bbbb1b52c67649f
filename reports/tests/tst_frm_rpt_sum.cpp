// The stock-in and stock-out summary screens, both directions on one fixture: the bill type panel,
// the partner text, the two-row header, export, print and the zero box.
#include "ProcessFuntion.h"
#include "ReportFixture.h"
#include "ReportPrint.h"
#include "ReportsScreens.h"
#include "ScreenRegistry.h"
#include "TestSupport.h"
#include "TestSupportUi.h"
#include "VSFlexGrid.h"
#include "XlsxCells.h"
#include "frm_rpt_sum.h"
#include "m_SysVar.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <functional>

using namespace TestSupport;
using namespace ReportFixture;

namespace {

// What a test needs to know of a direction's screen.
struct Screen {
    bool stockIn;
    QString caption;
    QString partnerBox;
    QString typeBox;
    QString typeName;  // ImportType / ExportType
    int typeA;         // the shipped enabled bill types of the direction
    QString typeAName;
    int typeB;
    QString templateName;
    QString exportRight;
};

const Screen kIn{true, "入库汇总", "txt_supplierName", "txt_importType", "ImportType", 5, "采购入库", 6,
                 "qv_rpt_rkSum", "rpt_rksum_export"};
const Screen kOut{false, "出库汇总", "txt_customerName", "txt_ExportType", "ExportType", 7, "销售出库", 8,
                  "qv_rpt_ckSum", "rpt_cksum_export"};

const QString kPartner = QStringLiteral("甲|乙'丙");

// 25 goods items G01..G25 of one default unit. G01: a bill of type A from kPartner on 2024-05-10 of
// 2 units of 12 pieces, weight 1.5 (24 pieces), and one of type B from another partner on
// 2024-05-20 of 5 pieces, weight 1 (29 pieces together); G02: 3 pieces of type B on 2024-04-01.
void fixture(const Screen& s)
{
    const QString dir = s.stockIn ? QStringLiteral("rk") : QStringLiteral("ck");
    addType(20, QStringLiteral("饮料"));
    for (int i = 1; i <= 25; ++i) {
        addGoods(i, QStringLiteral("G%1").arg(i, 2, 10, QLatin1Char('0')), QStringLiteral("货品%1").arg(i), 20);
        addUnit(i, true, 1);
    }
    addBill(dir, 3, 1, {{1, 2, 12, 1.5}}, {s.typeA, kPartner, QStringLiteral("2024-05-10")});
    addBill(dir, 3, 1, {{1, 5, 1, 1}}, {s.typeB, QStringLiteral("别家"), QStringLiteral("2024-05-20")});
    addBill(dir, 3, 1, {{2, 3, 1, 1}}, {s.typeB, QStringLiteral("别家"), QStringLiteral("2024-04-01")});
}

VSFlexGrid* grid(QWidget* f) { return Child<VSFlexGrid>(f, "dg_List"); }

// A column of the data rows.
QStringList column(QWidget* f, int col)
{
    QStringList out;
    for (int r = 2; r < grid(f)->Rows(); ++r)
        out << grid(f)->TextMatrix(r, col);
    return out;
}

QLineEdit* box(QWidget* f, const QString& name) { return f->findChild<QLineEdit*>(name); }
QPushButton* button(QWidget* f, const QString& name) { return f->findChild<QPushButton*>(name); }
QString tag(QWidget* f, const Screen& s) { return box(f, s.typeBox)->property("Tag").toString(); }
QString countText(QWidget* f) { return Child<QLabel>(f, "lab_recordCount")->text(); }

// G01's totals: pieces, weight, default units.
QStringList totals(QWidget* f)
{
    Child<QLineEdit>(f, "txt_KeyWord")->setText(QStringLiteral("G01"));
    Child<QPushButton>(f, "btn_search")->click();
    if (grid(f)->Rows() != 3 || grid(f)->TextMatrix(2, 5) != QLatin1String("G01"))
        return {};
    return {grid(f)->TextMatrix(2, 11), grid(f)->TextMatrix(2, 12), grid(f)->TextMatrix(2, 13)};
}

void clickAt(QTreeWidget* tree, const QPoint& at)
{
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, at);
}

}  // namespace

class tst_frm_rpt_sum : public QObject {
    Q_OBJECT

    std::unique_ptr<ProgramFolder> folder;
    std::unique_ptr<MessageRecorder> messages;

    // The direction's screen over May 2024, shown and loaded.
    std::unique_ptr<frm_rpt_sum> open(const Screen& s)
    {
        std::unique_ptr<frm_rpt_sum> f;
        if (s.stockIn)
            f = std::make_unique<frm_rpt_rkSum>();
        else
            f = std::make_unique<frm_rpt_ckSum>();
        f->resize(1200, 700);
        f->show();
        Child<QDateEdit>(f.get(), "dt_createDateFrom")->setDate(QDate(2024, 5, 1));
        Child<QDateEdit>(f.get(), "dt_createDateTo")->setDate(QDate(2024, 5, 31));
        f->LoadData();
        return f;
    }

    static void addDirections()
    {
        QTest::addColumn<bool>("stockIn");
        QTest::newRow("入库汇总") << true;
        QTest::newRow("出库汇总") << false;
    }

private slots:
    void init()
    {
        folder = std::make_unique<ProgramFolder>();
        messages = std::make_unique<MessageRecorder>();
        ActAsDepartment(1);
        SysVar.Sys_funJoinCode = QStringLiteral("rpt_rksum,rpt_cksum,rpt_rksum_export,rpt_cksum_export,0");
        g_billId = 0;
        g_rowId = 0;
    }
    void cleanup()
    {
        ReportPrint::SetLauncher(nullptr);
        messages.reset();
        folder.reset();
    }

    // The type panel: a node's click chooses the type (its Tag filters, typed text does not), 取消
    // and "X" only hide, a click with no node selected clears the type and leaves the panel open,
    // 清空 clears and hides. A partner text with "|" and a quote is searched as it stands.
    void typePanelAndPartner_data() { addDirections(); }
    void typePanelAndPartner()
    {
        QFETCH(bool, stockIn);
        const Screen& s = stockIn ? kIn : kOut;
        fixture(s);
        exec(QStringLiteral("insert into tb_dictionary (id,utype,uname,isstart) values (90,@t,'停用类别',0)"),
             {{QStringLiteral("@t"), stockIn ? QStringLiteral("importType") : QStringLiteral("exportType")}});
        auto f = open(s);
        QWidget* panel = f->findChild<QWidget*>(QStringLiteral("pic_Box_") + s.typeName);
        QTreeWidget* tree = f->findChild<QTreeWidget*>(QStringLiteral("tv_") + s.typeName);
        QVERIFY(panel && tree);
        QVERIFY(panel->isHidden());
        QCOMPARE(totals(f.get()), (QStringList{"29.0", "8.0", "29.0"}));

        // Every enabled type of the direction, and only those.
        QCOMPARE(tree->topLevelItemCount(), 2);
        QCOMPARE(tree->topLevelItem(0)->text(0), s.typeAName);
        button(f.get(), QStringLiteral("btn_select") + s.typeName)->click();
        QVERIFY(panel->isVisible());
        clickAt(tree, tree->visualItemRect(tree->topLevelItem(0)).center());
        QCOMPARE(box(f.get(), s.typeBox)->text(), s.typeAName);
        QCOMPARE(tag(f.get(), s), QString::number(s.typeA));
        QVERIFY(panel->isHidden());
        QCOMPARE(totals(f.get()), (QStringList{"24.0", "3.0", "24.0"}));

        // Typed text changes nothing: the Tag filters.
        box(f.get(), s.typeBox)->setText(tree->topLevelItem(1)->text(0));
        QCOMPARE(totals(f.get()), (QStringList{"24.0", "3.0", "24.0"}));

        // 取消 and the label "X" only hide.
        QPushButton* cancel = button(f.get(), QStringLiteral("btn_") + s.typeName + QStringLiteral("Cancel"));
        auto* close = Child<QLabel>(f.get(), QStringLiteral("lb_Close") + s.typeName);
        QVERIFY(cancel && close);
        const std::function<void()> hides[] = {[cancel] { cancel->click(); },
                                               [close] { QTest::mouseClick(close, Qt::LeftButton); }};
        for (const auto& hide : hides) {
            button(f.get(), QStringLiteral("btn_select") + s.typeName)->click();
            QVERIFY(panel->isVisible());
            hide();
            QVERIFY(panel->isHidden());
            QCOMPARE(tag(f.get(), s), QString::number(s.typeA));
        }

        // A click with no node selected: no type, the panel stays open.
        button(f.get(), QStringLiteral("btn_select") + s.typeName)->click();
        tree->clearSelection();
        tree->setCurrentItem(nullptr);
        clickAt(tree, QPoint(5, tree->viewport()->height() - 5));
        QCOMPARE(box(f.get(), s.typeBox)->text(), QString());
        QCOMPARE(tag(f.get(), s), QString());
        QVERIFY(panel->isVisible());
        QCOMPARE(totals(f.get()), (QStringList{"29.0", "8.0", "29.0"}));

        // 清空 removes a chosen type and hides the panel.
        clickAt(tree, tree->visualItemRect(tree->topLevelItem(1)).center());
        QCOMPARE(tag(f.get(), s), QString::number(s.typeB));
        QCOMPARE(totals(f.get()), (QStringList{"5.0", "5.0", "5.0"}));
        button(f.get(), QStringLiteral("btn_select") + s.typeName)->click();
        button(f.get(), QStringLiteral("btn_Clear") + s.typeName)->click();
        QVERIFY(panel->isHidden());
        QCOMPARE(box(f.get(), s.typeBox)->text(), QString());
        QCOMPARE(tag(f.get(), s), QString());
        QCOMPARE(totals(f.get()), (QStringList{"29.0", "8.0", "29.0"}));

        // The partner text with "|" and a quote matches literally.
        box(f.get(), s.partnerBox)->setText(QStringLiteral("|乙'"));
        QCOMPARE(totals(f.get()), (QStringList{"24.0", "3.0", "24.0"}));
        box(f.get(), s.partnerBox)->setText(QStringLiteral("a|b'c"));
        QCOMPARE(totals(f.get()), (QStringList{"0", "0", "0"}));
        QVERIFY2(messages->messages.isEmpty(), qPrintable(messages->lastText()));
    }

    // Two header rows: one caption over both in 0 to 10, the direction's caption across the three
    // totals over their own; the group colour on the top of 11 to 13 and the bottom of 11 and 13.
    // The focus, the widths, the toolbar and the registration.
    void header_data() { addDirections(); }
    void header()
    {
        QFETCH(bool, stockIn);
        const Screen& s = stockIn ? kIn : kOut;
        fixture(s);
        auto f = open(s);
        VSFlexGrid* g = grid(f.get());
        QCOMPARE(g->FixedRows(), 2);
        QCOMPARE(g->Cols(), 14);
        const QStringList captions{"序号", "选中", "ID", "状态", "货品类别", "货品编码", "货品名称",
                                   "描述", "上限", "下限", "单位"};
        for (int c = 0; c <= 10; ++c) {
            QCOMPARE(g->TextMatrix(0, c), captions[c]);
            QCOMPARE(g->TextMatrix(1, c), captions[c]);
            QVERIFY(g->MergeCol(c));
        }
        QCOMPARE((QStringList{g->TextMatrix(0, 11), g->TextMatrix(0, 12), g->TextMatrix(0, 13)}),
                 (QStringList{s.caption, s.caption, s.caption}));
        QCOMPARE((QStringList{g->TextMatrix(1, 11), g->TextMatrix(1, 12), g->TextMatrix(1, 13)}),
                 (QStringList{"小件汇总", "重量汇总", "默认件数"}));
        QVERIFY(g->MergeRow(0));
        QVERIFY(!g->MergeRow(1));
        QCOMPARE(g->MergeCells(), int(flexMergeFixedOnly));
        const qint64 group = ReportRgb(255, 224, 192);
        for (const QPoint& cell : {QPoint(11, 0), QPoint(12, 0), QPoint(13, 0), QPoint(11, 1), QPoint(13, 1)})
            QCOMPARE(g->Cell(flexcpBackColor, cell.y(), cell.x()).toLongLong(), group);
        QCOMPARE(g->Cell(flexcpBackColor, 1, 12), g->Cell(flexcpBackColor, 1, 10));
        QVERIFY(g->Cell(flexcpBackColor, 1, 12).toLongLong() != group);
        QVERIFY(g->ColHidden(1) && g->ColHidden(2));
        QCOMPARE(g->Row(), 2);
        QCOMPARE(g->Col(), 5);
        // Sorted by goods code descending.
        QCOMPARE(column(f.get(), 5).mid(0, 2), (QStringList{"G25", "G24"}));

        // 18000 twips wide: 4380 beyond the threshold shared out; 3, 4 and 10 keep their base.
        QCOMPARE(f->width(), 1200);
        const QList<int> widths{810, 1170, 1440 + 438, 1710 + 1314, 1710 + 876, 810 + 219, 810 + 219, 540,
                                1170 + 438, 1170 + 438, 1170 + 438};
        for (int c = 3; c <= 13; ++c)
            QCOMPARE(g->ColWidth(c), widths[c - 3]);

        QVERIFY(Child<QAction>(f.get(), "export")->isVisible());
        QVERIFY(Child<QAction>(f.get(), "close")->isVisible());
        QCOMPARE(Child<QAction>(f.get(), "print")->isVisible(), !stockIn);
        QCOMPARE(Child<QAction>(f.get(), "op")->isVisible(), !stockIn);
        QVERIFY(!Child<QAction>(f.get(), "addNew")->isVisible());
        QVERIFY(Child<QCheckBox>(f.get(), "Chk_ContainerZero")->isChecked());

        ScreenRegistry::Clear();
        ReportsScreens::Register();
        const QString entry = stockIn ? QStringLiteral("menu_rksum") : QStringLiteral("menu_cksum");
        std::unique_ptr<QWidget> made(ScreenRegistry::Create(entry));
        QVERIFY(made);
        QCOMPARE(made->windowTitle(), s.caption);
        ScreenRegistry::Clear();
    }

    // The export's title and captions, under the direction's own right.
    void exportTitles_data() { addDirections(); }
    void exportTitles()
    {
        QFETCH(bool, stockIn);
        const Screen& s = stockIn ? kIn : kOut;
        fixture(s);
        auto f = open(s);
        const QDir out(ProcessFuntion::AppFolder() + QStringLiteral("qvPrint/generateXls"));
        // The other direction's right is not this one's.
        SysVar.Sys_funJoinCode = (stockIn ? kOut : kIn).exportRight + QStringLiteral(",0");
        messages->clear();
        Trigger(f.get(), "export");
        QCOMPARE(messages->messages.size(), 1);
        QVERIFY(out.entryList(QDir::Files).isEmpty());

        SysVar.Sys_funJoinCode = s.exportRight + QStringLiteral(",0");
        Trigger(f.get(), "export");
        const QStringList files = out.entryList(QDir::Files);
        QCOMPARE(files.size(), 1);
        const QMap<QString, QString> cells = ReadXlsxCells(out.filePath(files.first()));
        QCOMPARE(cells.value(QStringLiteral("A1")), s.caption);
        QStringList captions;
        for (char col = 'A'; col <= 'K'; ++col)
            captions << cells.value(QString(QLatin1Char(col)) + QStringLiteral("2"));
        QCOMPARE(captions.join(QLatin1Char(',')),
                 stockIn ? QStringLiteral("状态,货品类别,货品编码,货品名称,规格,上限,下限,单位,小件汇总,重量汇总,默认件数")
                         : QStringLiteral("状态,货品类别,货品编码,货品名称,规格,上限,下库,单位,小件汇总,重量汇总,默认件数"));
        QCOMPARE(cells.value(QStringLiteral("L2")), QString());
    }

    // 出库汇总's 打印 and 入库汇总's print operation (its key hidden): one DataRow per listed row, all
    // pages, in the screen's order, and the print program started on the file; nothing listed gives
    // the direction's message and no file.
    void print_data() { addDirections(); }
    void print()
    {
        QFETCH(bool, stockIn);
        const Screen& s = stockIn ? kIn : kOut;
        fixture(s);
        const QString tplFolder = ProcessFuntion::AppFolder() + QStringLiteral("qvPrint/templeteXml/");
        QVERIFY(QDir().mkpath(tplFolder));
        const QString file = s.templateName + QStringLiteral(".xml");
        QVERIFY(QFile::copy(SourceDir() + QStringLiteral("print/templeteXml/") + file, tplFolder + file));
        QStringList started;
        ReportPrint::SetLauncher([&started](const QString& command) { started << command; });
        auto f = open(s);
        // The screen's order: goods code ascending after one header click; 25 rows over two pages.
        f->HeaderClick(5);
        QCOMPARE(countText(f.get()), QStringLiteral("记录数:25 条"));
        QCOMPARE(grid(f.get())->TextMatrix(2, 5), QStringLiteral("G01"));
        // 操作 does nothing.
        Trigger(f.get(), "op");
        QVERIFY(started.isEmpty());
        if (stockIn)
            f->PrintList();
        else
            Trigger(f.get(), "print");
        QVERIFY2(messages->messages.isEmpty(), qPrintable(messages->lastText()));
        QCOMPARE(started.size(), 1);
        const QString prefix =
            QStringLiteral("obrPrint:TypeId=1002&BillCode=") + s.templateName + QStringLiteral("&FileName=");
        QVERIFY(started.first().startsWith(prefix));
        const QString dataFolder = ProcessFuntion::AppFolder() + QStringLiteral("qvPrint/generateXml/");
        QFile data(dataFolder + started.first().mid(prefix.size()));
        QVERIFY(data.open(QIODevice::ReadOnly));
        const QString xml = QString::fromUtf8(data.readAll());
        QCOMPARE(xml.count(QStringLiteral("<DataRow>")), 25);
        QStringList codes;
        for (qsizetype at = xml.indexOf(QStringLiteral("<goodsCode>")); at >= 0;
             at = xml.indexOf(QStringLiteral("<goodsCode>"), at + 1))
            codes << xml.mid(at + 11, 3);
        QStringList expected;
        for (int i = 1; i <= 25; ++i)
            expected << QStringLiteral("G%1").arg(i, 2, 10, QLatin1Char('0'));
        QCOMPARE(codes, expected);

        Child<QLineEdit>(f.get(), "txt_KeyWord")->setText(QStringLiteral("nothing"));
        Child<QPushButton>(f.get(), "btn_search")->click();
        if (stockIn)
            f->PrintList();
        else
            Trigger(f.get(), "print");
        QCOMPARE(messages->lastText(), stockIn ? QStringLiteral("当前入库汇总信息不存在!")
                                               : QStringLiteral("当前出库汇总信息不存在!"));
        QCOMPARE(messages->messages.last().title, s.caption);
        QCOMPARE(started.size(), 1);
        QCOMPARE(QDir(dataFolder).entryList(QDir::Files).size(), 1);
    }

    // With the zero box ticked, partner, type and dates change the totals and never the listed
    // items; cleared, the items whose pieces total is 0 go.
    void zeroBox()
    {
        fixture(kOut);
        auto f = open(kOut);
        const auto listed = [&f] {
            Child<QLineEdit>(f.get(), "txt_KeyWord")->clear();
            Child<QPushButton>(f.get(), "btn_search")->click();
            return countText(f.get());
        };
        QCOMPARE(listed(), QStringLiteral("记录数:25 条"));
        box(f.get(), kOut.partnerBox)->setText(QStringLiteral("别家"));
        QCOMPARE(totals(f.get()), (QStringList{"5.0", "5.0", "5.0"}));
        QCOMPARE(listed(), QStringLiteral("记录数:25 条"));
        box(f.get(), kOut.partnerBox)->clear();
        Child<QDateEdit>(f.get(), "dt_createDateFrom")->setDate(QDate(2024, 4, 1));
        Child<QDateEdit>(f.get(), "dt_createDateTo")->setDate(QDate(2024, 4, 30));
        QCOMPARE(totals(f.get()), (QStringList{"0", "0", "0"}));
        QCOMPARE(listed(), QStringLiteral("记录数:25 条"));
        // Cleared: only G02 has April's pieces.
        Child<QCheckBox>(f.get(), "Chk_ContainerZero")->setChecked(false);
        QCOMPARE(listed(), QStringLiteral("记录数:1 条"));
        QCOMPARE(column(f.get(), 5), QStringList{QStringLiteral("G02")});
        QCOMPARE(grid(f.get())->TextMatrix(2, 11), QStringLiteral("3.0"));
    }

    // The goods type list in the order of the types' ids, also where the type index (utype,
    // parentId) would read them in another order: 甲类 stands under parent 0, 乙类 under parent 9.
    void goodsTypesInIdOrder_data() { addDirections(); }
    void goodsTypesInIdOrder()
    {
        QFETCH(bool, stockIn);
        exec(QStringLiteral("insert into tb_dictionary (id,utype,uname,parentId,orderBy,isstart) values "
                            "(40,'goodsType','甲类',0,1,1),(30,'goodsType','乙类',9,2,1),(35,'goodsType','停用类',0,3,0)"));
        auto f = open(stockIn ? kIn : kOut);
        auto* types = Child<QComboBox>(f.get(), "cobo_goodsTypeName");
        QStringList listed;
        for (int i = 0; i < types->count(); ++i)
            listed << types->itemText(i);
        QCOMPARE(listed, (QStringList{"乙类", "甲类"}));
        QCOMPARE(types->currentText(), QString());
    }

    // The keyword and the partner text go into the conditions as typed: a trailing blank is part
    // of what is looked for. G01 is named "甲 乙" and G02 "甲乙"; G01 has 2 pieces from "甲 乙" and
    // 5 from "甲乙".
    void textsAsTyped_data() { addDirections(); }
    void textsAsTyped()
    {
        QFETCH(bool, stockIn);
        const Screen& s = stockIn ? kIn : kOut;
        const QString dir = stockIn ? QStringLiteral("rk") : QStringLiteral("ck");
        addType(20, QStringLiteral("饮料"));
        addGoods(1, QStringLiteral("G01"), QStringLiteral("甲 乙"), 20);
        addGoods(2, QStringLiteral("G02"), QStringLiteral("甲乙"), 20);
        addUnit(1, true, 1);
        addUnit(2, true, 1);
        addBill(dir, 3, 1, {{1, 2, 1, 1}}, {s.typeA, QStringLiteral("甲 乙"), QStringLiteral("2024-05-10")});
        addBill(dir, 3, 1, {{1, 5, 1, 1}}, {s.typeA, QStringLiteral("甲乙"), QStringLiteral("2024-05-11")});
        auto f = open(s);
        QCOMPARE(countText(f.get()), QStringLiteral("记录数:2 条"));

        Child<QLineEdit>(f.get(), "txt_KeyWord")->setText(QStringLiteral("甲 "));
        Child<QPushButton>(f.get(), "btn_search")->click();
        QCOMPARE(column(f.get(), 5), QStringList{QStringLiteral("G01")});
        QCOMPARE(grid(f.get())->TextMatrix(2, 11), QStringLiteral("7.0"));

        box(f.get(), s.partnerBox)->setText(QStringLiteral("甲 "));
        Child<QPushButton>(f.get(), "btn_search")->click();
        QCOMPARE(column(f.get(), 5), QStringList{QStringLiteral("G01")});
        QCOMPARE(grid(f.get())->TextMatrix(2, 11), QStringLiteral("2.0"));
        QVERIFY2(messages->messages.isEmpty(), qPrintable(messages->lastText()));
    }

    // A failed rebuild: the engine's text, titled with the screen's caption, and an empty list.
    void failedSearch()
    {
        fixture(kOut);
        auto f = open(kOut);
        QCOMPARE(countText(f.get()), QStringLiteral("记录数:25 条"));
        exec(QStringLiteral("alter table tb_ck_detail rename column weight to weightGone"));
        Child<QPushButton>(f.get(), "btn_search")->click();
        QCOMPARE(messages->messages.size(), 1);
        QVERIFY2(messages->lastText().contains(QStringLiteral("weight")), qPrintable(messages->lastText()));
        QCOMPARE(messages->messages.last().title, kOut.caption);
        QCOMPARE(messages->messages.last().icon, MsgBox::Critical);
        QCOMPARE(countText(f.get()), QStringLiteral("记录数: 0 条"));
    }
};

QTEST_MAIN(tst_frm_rpt_sum)
#include "tst_frm_rpt_sum.moc"
