// The goods screen's list side, driven by its controls on a small fixture: the category tree,
// the keyword, sorting, the export of the last search and the widening of the columns.
#include "RecordList.h"
#include "TestSupport.h"
#include "TestSupportUi.h"
#include "TreeNodes.h"
#include "VSFlexGrid.h"
#include "XlsxCells.h"
#include "dal_dictionary.h"
#include "dal_goods_head.h"
#include "frmGoods.h"
#include "frm_dictionary.h"
#include "m_SysVar.h"
#include "ProcessFuntion.h"
#include "dal_goods_detail.h"
#include "sqlHelper.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

using namespace TestSupport;

namespace {

const QString kRights =
    QStringLiteral("goodsInfor,goodsInfor_save,goodsInfor_update,goodsInfor_delete,goodsInfor_export,0");

int addType(const QString& name, int parentId = 0)
{
    m_dictionary m;
    m.utype = QStringLiteral("goodsType");
    m.uname = name;
    m.parentId = parentId;
    m.isstart = 1;
    return dal_dictionary().Add(m);
}

int addGoods(const QString& code, const QString& name, int typeId, const QString& status = QStringLiteral("启用"),
             const QString& barCode = QString(), const QString& desc = QStringLiteral("规格"))
{
    m_goods_head h;
    h.goodsTypeId = typeId;
    h.goodsCode = code;
    h.goodsName = name;
    h.goodsDesc = desc;
    h.status = status;
    h.creator = QStringLiteral("admin");
    h.createTime = QStringLiteral("2024-03-05 08:09:10");
    m_goods_detail d;
    d.isDefault = 1;
    d.unit = QStringLiteral("个");
    d.packQty = 1;
    d.goodsDetailCode = barCode;
    const m_DBresult r = dal_goods_head().Add(h, d);
    if (!r.isResult)
        qFatal("goods not added: %s", qPrintable(r.str_MsgBox));
    return r.drawn.value(QStringLiteral("tb_goods_head")).toInt();
}

VSFlexGrid* list(QWidget* form) { return Child<VSFlexGrid>(form, "vsGoodsList"); }

// The goods codes of the list, top to bottom.
QStringList codes(QWidget* form)
{
    QStringList out;
    VSFlexGrid* grid = list(form);
    for (int r = 1; r < grid->Rows(); ++r)
        out << grid->TextMatrix(r, 4);
    return out;
}

QStringList numbers(QWidget* form)
{
    QStringList out;
    VSFlexGrid* grid = list(form);
    for (int r = 1; r < grid->Rows(); ++r)
        out << grid->TextMatrix(r, 0);
    return out;
}

// A click on the list's 货品编码 cell of the goods item, as a user opens it in the panel.
bool clickCode(QWidget* form, const QString& code)
{
    VSFlexGrid* grid = list(form);
    for (int r = 1; r < grid->Rows(); ++r)
        if (grid->TextMatrix(r, 4) == code) {
            const QRect cell = grid->visualRect(grid->model()->index(r - grid->FixedRows(), 4 - grid->FixedCols()));
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
            return grid->Row() == r;
        }
    return false;
}

QString rowCount(QWidget* form) { return Child<QLabel>(form, "lb_rowCount")->text(); }

void search(QWidget* form, const QString& keyword) { Search(form, keyword); }

bool clickNode(QWidget* form, int typeId)
{
    auto* tree = Child<QTreeWidget>(form, "tv_type");
    return ClickItem(tree, TreeNodes::Find(tree, QStringLiteral("key_") + QString::number(typeId)));
}

QLineEdit* box(QWidget* form, const char* name) { return Child<QLineEdit>(form, name); }

// Fills the panel as a user types a new goods item.
void typeGoods(QWidget* form, const QString& code, const QString& barCode = QString())
{
    QTest::mouseClick(Child<QPushButton>(form, "btn_GoodsAdd"), Qt::LeftButton);
    box(form, "txt_goodsCode")->setText(code);
    box(form, "txt_goodsName")->setText(QStringLiteral("名称"));
    box(form, "txt_unit")->setText(QStringLiteral("个"));
    box(form, "txt_goodsDetailCode")->setText(barCode);
}

void save(QWidget* form) { QTest::mouseClick(Child<QPushButton>(form, "btn_GoodsSave"), Qt::LeftButton); }

int goodsCount() { return FirstColumn(QStringLiteral("select count(*) from tb_goods_head")).first().toInt(); }

QStringList exportedFiles()
{
    return QDir(ProcessFuntion::AppFolder() + QStringLiteral("qvPrint/generateXls")).entryList(QDir::Files, QDir::Name);
}

}  // namespace

class TstGoodsScreen : public QObject {
    Q_OBJECT

    std::unique_ptr<ProgramFolder> folder;
    std::unique_ptr<MessageRecorder> messages;

private slots:
    void init()
    {
        folder = std::make_unique<ProgramFolder>();
        QVERIFY(folder->isValid());
        messages = std::make_unique<MessageRecorder>();
        SysVar.Sys_funJoinCode = kRights;
    }
    void cleanup()
    {
        messages.reset();
        folder.reset();
    }

    // At load the root is selected and every goods item is listed, numbered, with the goods code
    // current and the count in the label.
    void listsAllGoodsAtLoad()
    {
        const int type = addType(QStringLiteral("五金"));
        addGoods(QStringLiteral("G1"), QStringLiteral("螺丝"), type);
        addGoods(QStringLiteral("G2"), QStringLiteral("螺母"), type, QStringLiteral("禁用"));
        addGoods(QStringLiteral("G3"), QStringLiteral("垫片"), type, QStringLiteral("替代"));
        // The pictures of the program folder, drawn by the build.
        QDir().mkpath(folder->path() + QStringLiteral("Ico"));
        for (const char* file : {"flg.ico", "flg2.ico", "flg3.ico"})
            QVERIFY(QFile::copy(BuiltProgramDir() + QStringLiteral("Ico/") + QLatin1String(file),
                                folder->path() + QStringLiteral("Ico/") + QLatin1String(file)));
        frmGoods form;
        QCOMPARE(codes(&form), (QStringList{"G1", "G2", "G3"}));
        QCOMPARE(numbers(&form), (QStringList{"1", "2", "3"}));
        QCOMPARE(rowCount(&form), QStringLiteral("找到[3]条信息"));
        QCOMPARE(list(&form)->Row(), 1);
        QCOMPARE(list(&form)->Col(), 4);
        QCOMPARE(list(&form)->TextMatrix(0, 5).trimmed(), QStringLiteral("货品名称"));
        QCOMPARE(list(&form)->TextMatrix(2, 3), QStringLiteral("禁用"));
        QCOMPARE(list(&form)->TextMatrix(1, 11), QStringLiteral("2024-03-05"));
        QVERIFY(list(&form)->ColHidden(1));
        QVERIFY(list(&form)->ColHidden(2));
        auto* tree = Child<QTreeWidget>(&form, "tv_type");
        QCOMPARE(TreeNodes::Key(tree->currentItem()), QStringLiteral("key_0"));
        QCOMPARE(tree->currentItem()->text(0), QStringLiteral("货品类别"));
        // The status pictures stand beside their texts.
        for (int r = 1; r <= 3; ++r)
            QVERIFY2(!list(&form)->Cell(flexcpPicture, r, 3).value<QPixmap>().isNull(), qPrintable(QString::number(r)));
        // A missing picture file shows no picture.
        QVERIFY(QFile::remove(folder->path() + QStringLiteral("Ico/flg3.ico")));
        Trigger(&form, "refresh");
        QVERIFY(list(&form)->Cell(flexcpPicture, 2, 3).value<QPixmap>().isNull());
        QVERIFY(!list(&form)->Cell(flexcpPicture, 1, 3).value<QPixmap>().isNull());
    }

    // A category node lists the goods of its whole subtree, grandchildren included; its child
    // categories are read at its first click.
    void categoryNodeListsItsSubtree()
    {
        const int tools = addType(QStringLiteral("工具"));
        const int hand = addType(QStringLiteral("手工具"), tools);
        const int small = addType(QStringLiteral("小手工具"), hand);
        const int other = addType(QStringLiteral("其他"));
        addGoods(QStringLiteral("T1"), QStringLiteral("工具箱"), tools);
        addGoods(QStringLiteral("H1"), QStringLiteral("锤子"), hand);
        addGoods(QStringLiteral("S1"), QStringLiteral("螺丝刀"), small);
        addGoods(QStringLiteral("O1"), QStringLiteral("别的"), other);
        frmGoods form;
        form.resize(1000, 700);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        auto* tree = Child<QTreeWidget>(&form, "tv_type");
        QCOMPARE(TreeNodes::Image(TreeNodes::Find(tree, QStringLiteral("key_%1").arg(tools))), QStringLiteral("close"));
        QVERIFY(!TreeNodes::Find(tree, QStringLiteral("key_%1").arg(hand)));
        QVERIFY(clickNode(&form, tools));
        QCOMPARE(codes(&form), (QStringList{"T1", "H1", "S1"}));
        QCOMPARE(rowCount(&form), QStringLiteral("找到[3]条信息"));
        QVERIFY(TreeNodes::Find(tree, QStringLiteral("key_%1").arg(hand)));
        QCOMPARE(TreeNodes::Image(TreeNodes::Find(tree, QStringLiteral("key_%1").arg(tools))), QStringLiteral("open"));
        QVERIFY(clickNode(&form, hand));
        QCOMPARE(codes(&form), (QStringList{"H1", "S1"}));
        // The keyword narrows within the node.
        search(&form, QStringLiteral("锤"));
        QCOMPARE(codes(&form), (QStringList{"H1"}));
        QVERIFY(clickNode(&form, other));
        QCOMPARE(codes(&form), QStringList{QString()});
        QCOMPARE(rowCount(&form), QStringLiteral("找到[0]条信息"));
    }

    // No match leaves one blank row numbered 1.
    void noMatchLeavesOneBlankRow()
    {
        addGoods(QStringLiteral("G1"), QStringLiteral("螺丝"), addType(QStringLiteral("五金")));
        frmGoods form;
        search(&form, QStringLiteral("没有这个"));
        QCOMPARE(list(&form)->Rows(), 2);
        QCOMPARE(list(&form)->TextMatrix(1, 0), QStringLiteral("1"));
        QCOMPARE(list(&form)->TextMatrix(1, 4), QString());
        QCOMPARE(list(&form)->TextMatrix(1, 2), QString());
        QCOMPARE(rowCount(&form), QStringLiteral("找到[0]条信息"));
    }

    // A header click sorts; the numbers read 1..n from the top again.
    void headerSortRenumbers()
    {
        const int type = addType(QStringLiteral("五金"));
        for (const char* code : {"B", "C", "A"})
            addGoods(QString::fromLatin1(code), QStringLiteral("名称"), type);
        frmGoods form;
        form.resize(1000, 700);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        VSFlexGrid* grid = list(&form);
        QHeaderView* header = grid->horizontalHeader();
        const int section = 4 - grid->FixedCols();
        const QPoint at(header->sectionViewportPosition(section) + header->sectionSize(section) / 2, 5);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        QCOMPARE(codes(&form), (QStringList{"A", "B", "C"}));
        QCOMPARE(numbers(&form), (QStringList{"1", "2", "3"}));
        QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        QCOMPARE(codes(&form), (QStringList{"C", "B", "A"}));
        QCOMPARE(numbers(&form), (QStringList{"1", "2", "3"}));
    }

    // The export writes the rows of the last search under its title and captions, also after the
    // keyword box has changed without a search.
    void exportWritesTheLastSearch()
    {
        const int type = addType(QStringLiteral("五金"));
        addGoods(QStringLiteral("G1"), QStringLiteral("螺丝"), type);
        addGoods(QStringLiteral("G2"), QStringLiteral("螺母"), type);
        frmGoods form;
        search(&form, QStringLiteral("螺母"));
        Child<QLineEdit>(&form, "txt_KeyWord")->setText(QStringLiteral("螺丝"));
        Trigger(&form, "export");
        const QStringList files = exportedFiles();
        QCOMPARE(files.size(), 1);
        const QMap<QString, QString> cells =
            ReadXlsxCells(ProcessFuntion::AppFolder() + QStringLiteral("qvPrint/generateXls/") + files.first());
        QCOMPARE(cells.value(QStringLiteral("A1")), QStringLiteral("货品信息"));
        const QStringList captions =
            QStringLiteral("货品类别,货品编码,货品名称,规格,库存上限,库存下限,状态,创建人,创建时间").split(QLatin1Char(','));
        for (int c = 0; c < captions.size(); ++c)
            QCOMPARE(cells.value(QString(QChar('A' + c)) + QStringLiteral("2")), captions[c]);
        QCOMPARE(cells.value(QStringLiteral("B3")), QStringLiteral("G2"));
        QVERIFY(!cells.contains(QStringLiteral("B4")));
    }

    // Texts a record can hold reach the workbook whole: a name with U+FFFF reads back as stored, a
    // code that looks like the format's escape as typed, and a description past a cell's limit is
    // cut there, named before "导出完成！"; the next row is there.
    void exportCarriesAnyStoredText()
    {
        const int type = addType(QStringLiteral("五金"));
        const QString name = QStringLiteral("名") + QChar(0xFFFF) + QStringLiteral("称");
        const QString desc(33000, QChar(0x957F));
        addGoods(QStringLiteral("_x0041_"), name, type, QStringLiteral("启用"), QString(), desc);
        addGoods(QStringLiteral("G2"), QStringLiteral("螺母"), type);
        QCOMPARE(FirstColumn(QStringLiteral("select goodsName from tb_goods_head order by id")).first(), name);
        frmGoods form;
        Trigger(&form, "export");
        const QStringList files = exportedFiles();
        QCOMPARE(files.size(), 1);
        const QString path = ProcessFuntion::AppFolder() + QStringLiteral("qvPrint/generateXls/") + files.first();
        QCOMPARE(XlsxPartErrors(path), QStringList());
        const QMap<QString, QString> cells = ReadXlsxCells(path);
        const int row = DecodeXlsxText(cells.value(QStringLiteral("B3"))) == QStringLiteral("_x0041_") ? 3 : 4;
        QCOMPARE(DecodeXlsxText(cells.value(QStringLiteral("B%1").arg(row))), QStringLiteral("_x0041_"));
        QCOMPARE(DecodeXlsxText(cells.value(QStringLiteral("C%1").arg(row))), name);
        QVERIFY(DecodeXlsxText(cells.value(QStringLiteral("D%1").arg(row))) == desc.left(32767));
        const int other = 7 - row;
        QCOMPARE(cells.value(QStringLiteral("B%1").arg(other)), QStringLiteral("G2"));
        QCOMPARE(cells.value(QStringLiteral("C%1").arg(other)), QStringLiteral("螺母"));
        QCOMPARE(messages->texts(), (QStringList{QStringLiteral("第%1行[规格]的内容超过32767个字符,已截断!").arg(row),
                                                 QStringLiteral("导出完成！")}));
        QCOMPARE(messages->messages.first().title, QStringLiteral("System"));
    }

    // Without the right: the refusal, and no file.
    void exportWithoutTheRightIsRefused()
    {
        addGoods(QStringLiteral("G1"), QStringLiteral("螺丝"), addType(QStringLiteral("五金")));
        SysVar.Sys_funJoinCode = QStringLiteral("goodsInfor,0");
        frmGoods form;
        Trigger(&form, "export");
        QCOMPARE(messages->lastText(), QStringLiteral("功能受限,请与系统管理联系!"));
        QCOMPARE(exportedFiles(), QStringList());
    }

    // Keywords that look like SQL, quotes, backslashes and characters outside the basic plane
    // match only the rows that hold them, and raise no error.
    void keywordsMatchLiterally_data()
    {
        QTest::addColumn<QString>("keyword");
        QTest::addColumn<QString>("code");
        const QString emoji = QString(48, QLatin1Char('x')) + QStringLiteral("😀");
        QTest::newRow("sql-like") << QStringLiteral("N:1) or (1=1") << "K1";
        QTest::newRow("quote") << QStringLiteral("'") << "K2";
        QTest::newRow("backslash") << QStringLiteral("\\") << "K3";
        QTest::newRow("50 with emoji") << emoji << "K4";
    }
    void keywordsMatchLiterally()
    {
        QFETCH(QString, keyword);
        QFETCH(QString, code);
        const int type = addType(QStringLiteral("五金"));
        addGoods(QStringLiteral("K1"), QStringLiteral("前N:1) or (1=1后"), type);
        addGoods(QStringLiteral("K2"), QStringLiteral("it's"), type);
        addGoods(QStringLiteral("K3"), QStringLiteral("a\\b"), type);
        addGoods(QStringLiteral("K4"), QStringLiteral("y") + QString(48, QLatin1Char('x')) + QStringLiteral("😀z"), type);
        addGoods(QStringLiteral("K5"), QStringLiteral("plain"), type);
        frmGoods form;
        QCOMPARE(keyword.size(), keyword.size() > 40 ? 50 : keyword.size());
        search(&form, keyword);
        QCOMPARE(Child<QLineEdit>(&form, "txt_KeyWord")->text(), keyword);
        QCOMPARE(codes(&form), QStringList{code});
        QCOMPARE(messages->messages.size(), 0);
    }

    // The widening rule: columns keep their base width up to the threshold and take their shares
    // of the extra width beyond it, halves to even.
    void widensWithTheForm_data()
    {
        QTest::addColumn<double>("formWidth");
        QTest::addColumn<QList<int>>("widths");
        QTest::newRow("below") << 12000.0 << QList<int>{1440, 2340, 1080};
        QTest::newRow("threshold") << 13620.0 << QList<int>{1440, 2340, 1080};
        QTest::newRow("+1000") << 14620.0 << QList<int>{1740, 2840, 1280};
        QTest::newRow("+5: halves to even") << 13625.0 << QList<int>{1442, 2342, 1081};
        QTest::newRow("+1005") << 14625.0 << QList<int>{1742, 2842, 1281};
        QTest::newRow("extra 0.5 rounds to 0") << 13620.5 << QList<int>{1440, 2340, 1080};
        QTest::newRow("extra 1.5 rounds to 2") << 13621.5 << QList<int>{1441, 2341, 1080};
    }
    void widensWithTheForm()
    {
        QFETCH(double, formWidth);
        QFETCH(QList<int>, widths);
        frmGoods form;
        QCOMPARE(form.WidenedWidths(formWidth), widths);
    }

    // The list's columns follow the form's width, and so do the packing-unit grid's.
    void resizeSetsTheWidths()
    {
        frmGoods form;
        form.resize(975, 700);  // 14625 twips
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QCOMPARE(form.FormWidthTwips(), 14625.0);
        QCOMPARE(list(&form)->ColWidth(4), 1742);
        QCOMPARE(list(&form)->ColWidth(5), 2842);
        QCOMPARE(list(&form)->ColWidth(6), 1281);
        QCOMPARE(frmGoods::DetailWidths(14620), (QList<int>{2120, 640, 730, 820, 910, 1090}));
        QCOMPARE(frmGoods::DetailWidths(13000), (QList<int>{1620, 540, 630, 720, 810, 990}));
    }

    // The hidden check operations: tick, invert, remove the ticked rows and renumber.
    void checkOperations()
    {
        const int type = addType(QStringLiteral("五金"));
        for (const char* code : {"A", "B", "C", "D"})
            addGoods(QString::fromLatin1(code), QStringLiteral("名称"), type);
        frmGoods form;
        VSFlexGrid* grid = list(&form);
        grid->Select(2, 4, 3);
        form.set_CheckCol(1);
        grid->Select(1, 4, 2);
        form.set_CheckCol(-1);
        QCOMPARE(grid->TextMatrix(1, 1), QStringLiteral("True"));
        QCOMPARE(grid->TextMatrix(2, 1), QStringLiteral("False"));
        QCOMPARE(grid->TextMatrix(3, 1), QStringLiteral("True"));
        form.delete_CheckRows();
        QCOMPARE(codes(&form), (QStringList{"B", "D"}));
        QCOMPARE(numbers(&form), (QStringList{"1", "2"}));
    }

    // Refusals of the save in order, each with its text and focus; nothing written.
    void saveRefusals_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        QTest::newRow("code") << "txt_goodsCode" << " " << "货品编码不能为空!" << "txt_goodsCode";
        QTest::newRow("name") << "txt_goodsName" << "" << "货品名称不能为空!" << "txt_goodsName";
        QTest::newRow("type") << "cobo_goodsTypeName" << "" << "货品类别不能为空!" << "cobo_goodsTypeName";
        QTest::newRow("unit") << "txt_unit" << " " << "单位不能为空!" << "txt_unit";
        QTest::newRow("pack empty") << "txt_packQty" << "" << "内装数不能小于1!" << "txt_packQty";
        QTest::newRow("pack 0.5") << "txt_packQty" << "0.5" << "内装数不能小于1!" << "txt_packQty";
        QTest::newRow("other's code") << "txt_goodsCode" << "OLD" << "货品编码[OLD]存在,请重新输入!" << "txt_goodsCode";
        QTest::newRow("other's code, other case") << "txt_goodsCode" << "old" << "货品编码[old]存在,请重新输入!"
                                                  << "txt_goodsCode";
    }
    void saveRefusals()
    {
        QFETCH(QString, field);
        QFETCH(QString, value);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        addGoods(QStringLiteral("OLD"), QStringLiteral("旧"), addType(QStringLiteral("五金")));
        frmGoods form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        typeGoods(&form, QStringLiteral("NEW"));
        if (field == QLatin1String("cobo_goodsTypeName"))
            Child<QComboBox>(&form, "cobo_goodsTypeName")->setCurrentIndex(-1);
        else
            box(&form, field.toLatin1().constData())->setText(value);
        messages->clear();
        save(&form);
        QCOMPARE(messages->messages.size(), 1);
        QCOMPARE(messages->lastText(), message);
        QCOMPARE(QApplication::focusWidget()->objectName(), focus);
        QCOMPARE(goodsCount(), 1);
    }

    // "1" passes; the new item is stored with its default unit, selected and loaded.
    void saveNewItem()
    {
        addType(QStringLiteral("五金"));
        frmGoods form;
        typeGoods(&form, QStringLiteral("NEW"), QStringLiteral("6901"));
        box(&form, "txt_packQty")->setText(QStringLiteral("1"));
        box(&form, "txt_inPrice")->setText(QStringLiteral("2.5"));
        save(&form);
        QCOMPARE(messages->lastText(), QStringLiteral("保存成功!"));
        QCOMPARE(goodsCount(), 1);
        const int id = box(&form, "txt_id")->text().toInt();
        QVERIFY(id > 0);
        QCOMPARE(dal_goods_head().GetModel(id).goodsCode, QStringLiteral("NEW"));
        QCOMPARE(dal_goods_detail().GetModelForDefault(id).goodsDetailCode, QStringLiteral("6901"));
        QCOMPARE(box(&form, "txt_inPrice")->text(), QStringLiteral("2.5"));
        QCOMPARE(list(&form)->TextMatrix(list(&form)->Row(), 4), QStringLiteral("NEW"));
    }

    // Goods codes and bar codes are one namespace.
    void oneNamespaceOfCodes()
    {
        const int type = addType(QStringLiteral("五金"));
        const int stored = addGoods(QStringLiteral("G1"), QStringLiteral("螺丝"), type, QStringLiteral("启用"),
                                    QStringLiteral("BAR1"));
        frmGoods form;
        // A new code equal to a stored bar code.
        typeGoods(&form, QStringLiteral("BAR1"));
        save(&form);
        QCOMPARE(messages->lastText(), QStringLiteral("有以下条码重复:\r\nBAR1,\r\n请重新设置!"));
        // A new code equal to its own bar code.
        typeGoods(&form, QStringLiteral("X9"), QStringLiteral("X9"));
        save(&form);
        QCOMPARE(messages->lastText(), QStringLiteral("有以下条码重复:\r\nX9,\r\n请重新设置!"));
        QCOMPARE(goodsCount(), 1);
        // Two duplicates read "A1,B2,".
        QCOMPARE(form.check_GoodsCode({QStringLiteral("A1"), QStringLiteral("A1"), QStringLiteral("B2"),
                                       QStringLiteral("b2")}, {})
                     .str_MsgBox,
                 QStringLiteral("有以下条码重复:\r\nA1,B2,\r\n请重新设置!"));
        // Stored units: an unchanged bar code is no candidate, a changed one is; an id that is no
        // number is no stored unit.
        const QString unitId = QString::number(dal_goods_detail().GetModelForDefault(stored).id);
        QVERIFY(form.check_GoodsCode({}, {{unitId, QStringLiteral(" bar1 ")}}).isResult);
        QCOMPARE(form.check_GoodsCode({}, {{unitId, QStringLiteral("G1")}}).str_MsgBox,
                 QStringLiteral("有以下条码重复:\r\nG1,\r\n请重新设置!"));
        QCOMPARE(form.check_GoodsCode({}, {{QStringLiteral("x"), QStringLiteral("BAR1")}}).str_MsgBox,
                 QStringLiteral("有以下条码重复:\r\nBAR1,\r\n请重新设置!"));
        // Stored duplicates: a stored item saved unchanged passes without a query.
        sqlHelper::ExecuteNonQuery(QStringLiteral("update tb_goods_detail set goodsDetailCode='G1' where headId=@h"),
                                   {{QStringLiteral("@h"), stored}});
        list(&form)->Select(1, 4);
        form.vsGoodsList_Click();
        QCOMPARE(box(&form, "txt_id")->text(), QString::number(stored));
        box(&form, "txt_goodsName")->setText(QStringLiteral("新名字"));
        save(&form);
        QCOMPARE(messages->lastText(), QStringLiteral("保存成功!"));
        QCOMPARE(dal_goods_head().GetModel(stored).goodsName, QStringLiteral("新名字"));
        // A cleared bar code passes (once the database holds no duplicate).
        sqlHelper::ExecuteNonQuery(QStringLiteral("update tb_goods_detail set goodsDetailCode='BAR1' where headId=@h"),
                                   {{QStringLiteral("@h"), stored}});
        form.vsGoodsList_Click();
        QCOMPARE(box(&form, "txt_goodsDetailCode")->text(), QStringLiteral("BAR1"));
        box(&form, "txt_goodsDetailCode")->clear();
        save(&form);
        QCOMPARE(messages->lastText(), QStringLiteral("保存成功!"));
        QCOMPARE(dal_goods_detail().GetModelForDefault(stored).goodsDetailCode, QString());
        // A copy with a new goods code keeps the bar code and is refused.
        box(&form, "txt_goodsDetailCode")->setText(QStringLiteral("BAR2"));
        save(&form);
        QTest::mouseClick(Child<QPushButton>(&form, "btn_GoodsCopy"), Qt::LeftButton);
        QCOMPARE(box(&form, "txt_goodsDetailCode")->text(), QStringLiteral("BAR2"));
        box(&form, "txt_goodsCode")->setText(QStringLiteral("G2"));
        save(&form);
        QCOMPARE(messages->lastText(), QStringLiteral("有以下条码重复:\r\nBAR2,\r\n请重新设置!"));
        QCOMPARE(goodsCount(), 1);
    }

    // Without the right the question comes first, then the refusal; nothing stored.
    void saveWithoutTheRight()
    {
        addType(QStringLiteral("五金"));
        SysVar.Sys_funJoinCode = QStringLiteral("goodsInfor,0");
        frmGoods form;
        typeGoods(&form, QStringLiteral("NEW"));
        save(&form);
        QCOMPARE(messages->texts(), (QStringList{"确定保存当前货品?", "功能受限,请与系统管理联系!"}));
        QCOMPARE(goodsCount(), 0);
    }

    // The delete guards in order: stock-in rows first, also when stock-out rows hold the item too.
    void deleteGuards_data()
    {
        QTest::addColumn<bool>("inRows");
        QTest::addColumn<bool>("outRows");
        QTest::addColumn<QString>("message");
        QTest::newRow("stock-in") << true << false << "当前货品在入库表已经建账,不能删除!";
        QTest::newRow("both") << true << true << "当前货品在入库表已经建账,不能删除!";
        QTest::newRow("stock-out") << false << true << "当前货品在出库表已经建账,不能删除!";
        QTest::newRow("none") << false << false << "删除成功!";
    }
    void deleteGuards()
    {
        QFETCH(bool, inRows);
        QFETCH(bool, outRows);
        QFETCH(QString, message);
        const int id = addGoods(QStringLiteral("G1"), QStringLiteral("螺丝"), addType(QStringLiteral("五金")));
        if (inRows)
            sqlHelper::ExecuteNonQuery(QStringLiteral("insert into tb_rk_detail (id,headId,goodsId) values (1,1,@g)"),
                                       {{QStringLiteral("@g"), id}});
        if (outRows)
            sqlHelper::ExecuteNonQuery(QStringLiteral("insert into tb_ck_detail (id,headId,goodsId) values (1,1,@g)"),
                                       {{QStringLiteral("@g"), id}});
        frmGoods form;
        QCOMPARE(box(&form, "txt_id")->text(), QString::number(id));
        QTest::mouseClick(Child<QPushButton>(&form, "btn_GoodsDeleteList"), Qt::LeftButton);
        QCOMPARE(messages->messages.first().text, QStringLiteral("删除后将不能恢复,确定删除当前货品?"));
        QCOMPARE(messages->lastText(), message);
        QCOMPARE(goodsCount(), inRows || outRows ? 1 : 0);
    }

    // Number boxes take digits, Backspace and "." only.
    void numberBoxesFilterKeys()
    {
        frmGoods form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QLineEdit* price = box(&form, "txt_inPrice");
        price->setFocus();
        QTest::keyClicks(price, QStringLiteral("1a2.5-"));
        QCOMPARE(price->text(), QStringLiteral("12.5"));
    }

    // A new goods type under the selected node: stored as typed (blanks kept), shown in the tree
    // and chosen in the type list; a name used under another parent brings the input box back.
    void newGoodsType()
    {
        const int tools = addType(QStringLiteral("工具"));
        addType(QStringLiteral("已有"), tools);
        SysVar.Sys_funJoinCode = QStringLiteral("dictionary_save,") + kRights;
        frmGoods form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QVERIFY(clickNode(&form, tools));
        messages->clear();
        messages->inputs = {QStringLiteral("已有"), QStringLiteral("  新类 ")};
        Trigger(&form, "addnew_type");
        QCOMPARE(messages->texts().size(), 3);
        QCOMPARE(messages->messages[0].text, QStringLiteral("请输入货品类别名称:"));
        QCOMPARE(messages->messages[0].title, QStringLiteral("新增货品类别"));
        QCOMPARE(messages->messages[1].text, QStringLiteral("货品类别[已有]存在,请重新输入!"));
        QCOMPARE(messages->messages[2].text, QStringLiteral("请输入货品类别名称:"));
        const m_dictionary stored = dal_dictionary().GetModelForName(QStringLiteral("goodsType"), QStringLiteral("  新类 "));
        QVERIFY(stored.id > 0);
        QCOMPARE(stored.parentId, tools);
        auto* tree = Child<QTreeWidget>(&form, "tv_type");
        QTreeWidgetItem* node = TreeNodes::Find(tree, QStringLiteral("key_%1").arg(stored.id));
        QVERIFY(node);
        QCOMPARE(TreeNodes::Key(node->parent()), QStringLiteral("key_%1").arg(tools));
        QCOMPARE(TreeNodes::Image(node), QStringLiteral("open"));
        QCOMPARE(Child<QComboBox>(&form, "cobo_goodsTypeName")->currentText(), QStringLiteral("  新类 "));
        // Cancel ends without a message; without the dictionary right nothing is written.
        messages->clear();
        Trigger(&form, "addnew_type");
        QCOMPARE(messages->messages.size(), 1);
        SysVar.Sys_funJoinCode = kRights;
        messages->inputs = {QStringLiteral("另一个")};
        Trigger(&form, "addnew_type");
        QCOMPARE(messages->lastText(), QStringLiteral("功能受限,请与系统管理联系!"));
        QCOMPARE(dal_dictionary().GetModelForName(QStringLiteral("goodsType"), QStringLiteral("另一个")).id, 0);
    }

    // 新增类别 under a node of the category tree finds that category, inside its write, under the
    // node's name: 电工 deleted elsewhere since the tree read it (the new category would draw its
    // id), or deleted and made anew under its id as another category or as an item of another
    // kind, refuses, and nothing is stored. 电工 there, and the root, add as before.
    void newGoodsTypeUnderAParentAsShown_data()
    {
        QTest::addColumn<QString>("elsewhere");  // another workstation's write after the tree read it (@id: 电工)
        QTest::addColumn<bool>("underRoot");
        QTest::addColumn<QString>("refusal");  // empty: added
        const QString gone = QStringLiteral("上级类别[电工]不存在,请刷新后再保存!");
        const QString remove = QStringLiteral("delete from tb_dictionary where id=@id");
        const QString insert = QStringLiteral(";insert into tb_dictionary (id,utype,uname,parentId,orderBy,isstart,"
                                              "isSystemSet) values (@id,'%1','%2',0,0,1,0)");
        QTest::newRow("parent deleted") << remove << false << gone;
        QTest::newRow("parent made anew as 电器") << remove + insert.arg("goodsType", "电器") << false << gone;
        QTest::newRow("parent made anew as a department 电工") << remove + insert.arg("department", "电工") << false
                                                            << gone;
        QTest::newRow("parent there") << QString() << false << QString();
        QTest::newRow("under the root") << remove << true << QString();
    }
    void newGoodsTypeUnderAParentAsShown()
    {
        QFETCH(QString, elsewhere);
        QFETCH(bool, underRoot);
        QFETCH(QString, refusal);
        const int electric = addType(QStringLiteral("电工"));
        SysVar.Sys_funJoinCode = QStringLiteral("dictionary_save,") + kRights;
        frmGoods form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QVERIFY(clickNode(&form, underRoot ? 0 : electric));
        ExecEach(elsewhere, {{QStringLiteral("@id"), electric}});
        const QString items = QStringLiteral("select group_concat(id||utype||uname||parentId) from tb_dictionary");
        const QStringList before = FirstColumn(items);
        messages->clear();
        messages->inputs = {QStringLiteral("插座")};
        Trigger(&form, "addnew_type");
        const m_dictionary added =
            dal_dictionary().GetModelForName(QStringLiteral("goodsType"), QStringLiteral("插座"));
        if (!refusal.isEmpty()) {
            QCOMPARE(messages->texts(), (QStringList{QStringLiteral("请输入货品类别名称:"), refusal}));
            QCOMPARE(messages->messages.last().title, QStringLiteral("货品信息"));
            QCOMPARE(messages->messages.last().icon, MsgBox::Exclamation);
            QCOMPARE(FirstColumn(items), before);
            QCOMPARE(Child<QComboBox>(&form, "cobo_goodsTypeName")->findText(QStringLiteral("插座")), -1);
            return;
        }
        QCOMPARE(messages->texts(), QStringList{QStringLiteral("请输入货品类别名称:")});
        QVERIFY(added.id > 0);
        QCOMPARE(added.parentId, underRoot ? 0 : electric);
        QCOMPARE(Child<QComboBox>(&form, "cobo_goodsTypeName")->currentText(), QStringLiteral("插座"));
    }

    // A stock-in row stored by another workstation after the delete's question, before its write:
    // the guard counted inside the write keeps the goods item.
    void deleteGuardStoredWhileTheDeleteWaits()
    {
        const int id = addGoods(QStringLiteral("G1"), QStringLiteral("螺丝"), addType(QStringLiteral("五金")));
        frmGoods form;
        QCOMPARE(box(&form, "txt_id")->text(), QString::number(id));
        {
            WriteBeforeNextWrite other(
                folder->dbPath(), QStringLiteral("insert into tb_rk_detail (id,headId,goodsId) values (1,1,@id)"), id);
            QVERIFY(other.isHeld());
            QTest::mouseClick(Child<QPushButton>(&form, "btn_GoodsDeleteList"), Qt::LeftButton);
            QCOMPARE(other.outcome(), QString());
        }
        QCOMPARE(messages->texts(), (QStringList{QStringLiteral("删除后将不能恢复,确定删除当前货品?"),
                                                 QStringLiteral("当前货品在入库表已经建账,不能删除!")}));
        QCOMPARE(messages->messages.last().title, QStringLiteral("货品信息"));
        QCOMPARE(goodsCount(), 1);
    }

    // The toolbar's 新增, 保存 and 删除 run the panel's new, save and delete; texts reach the table
    // exactly as typed.
    void toolbarRunsThePanel()
    {
        addType(QStringLiteral("五金"));
        frmGoods form;
        const QStringList texts{QStringLiteral("it's"), QStringLiteral("N:1) or (1=1"), QStringLiteral("A@tel"),
                                QStringLiteral("%_\\"), QStringLiteral("😀")};
        for (const QString& text : texts) {
            Trigger(&form, "add");
            QCOMPARE(box(&form, "txt_packQty")->text(), QStringLiteral("1"));
            for (const char* name : {"txt_goodsCode", "txt_goodsName", "txt_goodsDesc", "txt_unit", "txt_goodsDetailCode"})
                box(&form, name)->setText(text == QStringLiteral("N:1) or (1=1") && QByteArray(name) == "txt_unit"
                                              ? QStringLiteral("N:1)") : text);
            box(&form, "txt_goodsDetailCode")->setText(text + QStringLiteral("#bar"));
            Trigger(&form, "save");
            QCOMPARE(messages->lastText(), QStringLiteral("保存成功!"));
            const int id = box(&form, "txt_id")->text().toInt();
            const m_goods_head h = dal_goods_head().GetModel(id);
            QCOMPARE(h.goodsCode, text);
            QCOMPARE(h.goodsName, text);
            QCOMPARE(h.goodsDesc, text);
            QCOMPARE(dal_goods_detail().GetModelForDefault(id).goodsDetailCode, text + QStringLiteral("#bar"));
        }
        QCOMPARE(goodsCount(), texts.size());
        Trigger(&form, "delete");
        QCOMPARE(messages->lastText(), QStringLiteral("删除成功!"));
        QCOMPARE(goodsCount(), texts.size() - 1);
    }

    // An item deleted by another user meanwhile: its save says so, writes nothing, searches again.
    void saveOfAnItemDeletedMeanwhile()
    {
        const int id = addGoods(QStringLiteral("G1"), QStringLiteral("螺丝"), addType(QStringLiteral("五金")));
        frmGoods form;
        QCOMPARE(box(&form, "txt_id")->text(), QString::number(id));
        QVERIFY(dal_goods_head().Delete(id, dal_goods_head::Seen(id)).isResult);
        box(&form, "txt_goodsName")->setText(QStringLiteral("改名"));
        save(&form);
        QVERIFY(messages->messages.size() >= 2);
        QCOMPARE(messages->messages[1].text, QStringLiteral("当前货品信息不存在!"));
        QCOMPARE(goodsCount(), 0);
        QCOMPARE(codes(&form), QStringList{QString()});
    }

    // A goods type chosen by a name that no goods type has any longer when the save writes (renamed
    // or deleted elsewhere after the type list was read): the save is refused with that name and
    // stores nothing, the panel keeps what was typed, the goods list is not searched again, and the
    // type list is read anew with no type chosen. A type disabled meanwhile is still a goods type;
    // an untouched one saves as before. The goods item's own refusals come first.
    void saveOfATypeGoneMeanwhile_data()
    {
        QTest::addColumn<bool>("isNew");        // a new goods item typed into the panel, else A100 shown
        QTest::addColumn<QString>("chosen");     // the goods type chosen in the panel
        QTest::addColumn<QString>("elsewhere");  // statements joined by ";", after the screen read its lists
        QTest::addColumn<QString>("refusal");    // empty: the save goes through
        QTest::addColumn<QStringList>("listed"); // the type list after a refusal of the type
        const QString renameHardware = QStringLiteral("update tb_dictionary set uname='五金件' where uname='五金'");
        const QString deleteElectric = QStringLiteral("delete from tb_dictionary where uname='电工'");
        const QString hardwareGone = QStringLiteral("货品类别[五金]不存在,请重新选择!");
        const QString electricGone = QStringLiteral("货品类别[电工]不存在,请重新选择!");
        QTest::newRow("its type renamed") << false << "五金" << renameHardware << hardwareGone
                                          << QStringList{"五金件", "电工"};
        QTest::newRow("another type chosen, then deleted")
            << false << "电工" << deleteElectric << electricGone << QStringList{"五金"};
        QTest::newRow("new item, its type deleted") << true << "电工" << deleteElectric << electricGone
                                                    << QStringList{"五金"};
        QTest::newRow("new item, its type renamed") << true << "五金" << renameHardware << hardwareGone
                                                    << QStringList{"五金件", "电工"};
        QTest::newRow("untouched") << false << "五金" << QString() << QString() << QStringList();
        QTest::newRow("new item, untouched") << true << "电工" << QString() << QString() << QStringList();
        QTest::newRow("its type disabled")
            << false << "五金" << "update tb_dictionary set isstart=0 where uname='五金'" << QString() << QStringList();
        QTest::newRow("its type renamed, the item changed")
            << false << "五金"
            << renameHardware + QStringLiteral(";update tb_goods_head set goodsName='他人改名' where goodsCode='A100'")
            << "当前货品信息已被其他用户修改,请重新打开后再保存!" << QStringList();
        QTest::newRow("its type renamed, the item deleted")
            << false << "五金"
            << renameHardware
                   + QStringLiteral(";delete from tb_goods_detail where headId=(select id from tb_goods_head where"
                                    " goodsCode='A100');delete from tb_goods_head where goodsCode='A100'")
            << "当前货品信息不存在!" << QStringList();
    }
    void saveOfATypeGoneMeanwhile()
    {
        QFETCH(bool, isNew);
        QFETCH(QString, chosen);
        QFETCH(QString, elsewhere);
        QFETCH(QString, refusal);
        QFETCH(QStringList, listed);
        const int hardware = addType(QStringLiteral("五金"));
        const int electric = addType(QStringLiteral("电工"));
        const int id = addGoods(QStringLiteral("A100"), QStringLiteral("螺丝"), hardware);
        frmGoods form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QCOMPARE(box(&form, "txt_id")->text(), QString::number(id));
        if (isNew)
            typeGoods(&form, QStringLiteral("N1"));
        auto* types = Child<QComboBox>(&form, "cobo_goodsTypeName");
        types->setCurrentIndex(types->findText(chosen));
        box(&form, "txt_inPrice")->setText(QStringLiteral("99"));
        // Added elsewhere too: a search would list it.
        addGoods(QStringLiteral("B200"), QStringLiteral("另一个"), hardware);
        for (const QString& statement : elsewhere.split(QLatin1Char(';'), Qt::SkipEmptyParts))
            sqlHelper::ExecuteNonQuery(statement);
        messages->clear();
        save(&form);
        QCOMPARE(messages->messages.first().text, QStringLiteral("确定保存当前货品?"));
        QCOMPARE(messages->messages.last().title, QStringLiteral("货品信息"));
        const QString storedType = QStringLiteral("select goodsTypeId||'/'||inPrice from tb_goods_head h"
                                                  " join tb_goods_detail d on d.headId=h.id and d.isDefault=1"
                                                  " where goodsCode=@code");
        const auto stored = [&storedType](const char* code) {
            return FirstColumn(storedType, {{QStringLiteral("@code"), QString::fromLatin1(code)}}).value(0);
        };
        if (refusal.isEmpty()) {
            QCOMPARE(messages->lastText(), QStringLiteral("保存成功!"));
            const int typeId = chosen == QStringLiteral("五金") ? hardware : electric;
            QCOMPARE(stored(isNew ? "N1" : "A100"), QString::number(typeId) + QStringLiteral("/99.0"));
            return;
        }
        QCOMPARE(messages->texts(), (QStringList{QStringLiteral("确定保存当前货品?"), refusal}));
        QCOMPARE(messages->messages.last().icon, MsgBox::Exclamation);
        QCOMPARE(goodsCount(), elsewhere.contains(QLatin1String("delete from tb_goods_head")) ? 1 : 2);
        QCOMPARE(stored("N1"), QString());
        if (!elsewhere.contains(QLatin1String("delete from tb_goods_head")))
            QCOMPARE(stored("A100"), QString::number(hardware) + QStringLiteral("/0.0"));
        QCOMPARE(box(&form, "txt_inPrice")->text(), QStringLiteral("99"));
        if (listed.isEmpty())
            return;  // the item's own refusal: the type list is left alone
        QCOMPARE(codes(&form), QStringList{QStringLiteral("A100")});
        QCOMPARE(box(&form, "txt_goodsCode")->text(), isNew ? QStringLiteral("N1") : QStringLiteral("A100"));
        QCOMPARE(types->currentIndex(), -1);
        QCOMPARE(Items(types), listed);
    }

    // 刷新 (the toolbar's or the tree menu's) on D400 of 日用品, not the first category: the list is
    // read anew, the panel keeps D400 and its category while that name is still listed, and a save
    // stores it unchanged. A category renamed, deleted or disabled elsewhere before 刷新 leaves no
    // category chosen: the save asks for one and stores nothing.
    void refreshKeepsTheCategoryShown_data()
    {
        QTest::addColumn<QString>("refresh");    // the action pressed
        QTest::addColumn<QString>("elsewhere");  // written before 刷新; empty: nothing
        QTest::newRow("toolbar") << "refresh" << QString();
        QTest::newRow("tree menu") << "menu_refresh" << QString();
        QTest::newRow("another category added") << "refresh"
                                                << "insert into tb_dictionary (id,utype,uname,parentId,orderBy,isstart,"
                                                   "isSystemSet) values (99,'goodsType','工具',0,0,1,0)";
        QTest::newRow("renamed") << "refresh"
                                 << "update tb_dictionary set uname='日用百货' where uname='日用品'";
        QTest::newRow("deleted") << "menu_refresh"
                                 << "delete from tb_dictionary where uname='日用品'";
        QTest::newRow("disabled") << "refresh"
                                  << "update tb_dictionary set isstart=0 where uname='日用品'";
    }
    void refreshKeepsTheCategoryShown()
    {
        QFETCH(QString, refresh);
        QFETCH(QString, elsewhere);
        const int hardware = addType(QStringLiteral("五金件"));
        const int daily = addType(QStringLiteral("日用品"));
        addGoods(QStringLiteral("A100"), QStringLiteral("螺丝"), hardware);
        const int id = addGoods(QStringLiteral("D400"), QStringLiteral("牙刷"), daily);
        frmGoods form;
        form.resize(1100, 800);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QVERIFY(clickCode(&form, QStringLiteral("D400")));
        auto* types = Child<QComboBox>(&form, "cobo_goodsTypeName");
        QCOMPARE(types->currentText(), QStringLiteral("日用品"));
        if (!elsewhere.isEmpty())
            sqlHelper::ExecuteNonQuery(elsewhere);
        Trigger(&form, refresh.toLatin1().constData());
        QCOMPARE(codes(&form), (QStringList{"A100", "D400"}));
        QCOMPARE(box(&form, "txt_id")->text(), QString::number(id));
        QCOMPARE(box(&form, "txt_goodsCode")->text(), QStringLiteral("D400"));
        const bool listed = elsewhere.isEmpty() || elsewhere.contains(QStringLiteral("工具"));
        QCOMPARE(types->currentText(), listed ? QStringLiteral("日用品") : QString());
        QCOMPARE(types->currentIndex(), listed ? types->findText(QStringLiteral("日用品")) : -1);
        messages->clear();
        save(&form);
        if (listed) {
            QCOMPARE(messages->lastText(), QStringLiteral("保存成功!"));
        } else {
            QCOMPARE(messages->texts(), QStringList{QStringLiteral("货品类别不能为空!")});
            QCOMPARE(QApplication::focusWidget(), types);
        }
        QCOMPARE(dal_goods_head().GetModel(id).goodsTypeId, daily);
    }

    // Two windows on G001, whose default unit 个 has the bar code BAR-1; window A makes 盒 the
    // default. Window B, which read G001 before, saves its 进货价: with the bar code as it read it,
    // the save is refused as changed by another user, not as a duplicate of that bar code; a bar
    // code typed anew is checked first, as always. Nothing is written.
    void staleSaveOfTheBarCodeAsRead_data()
    {
        QTest::addColumn<QString>("barCode");  // window B's bar code when it saves
        QTest::addColumn<QString>("refusal");
        const QString changed = QStringLiteral("当前货品信息已被其他用户修改,请重新打开后再保存!");
        QTest::newRow("as read") << "BAR-1" << changed;
        QTest::newRow("as read, other letter case") << "bar-1" << changed;
        QTest::newRow("typed anew, another item's") << "BAR-9"
                                                    << "有以下条码重复:\r\nBAR-9,\r\n请重新设置!";
        QTest::newRow("typed anew, free") << "BAR-2" << changed;
    }
    void staleSaveOfTheBarCodeAsRead()
    {
        QFETCH(QString, barCode);
        QFETCH(QString, refusal);
        const int type = addType(QStringLiteral("五金"));
        const int id = addGoods(QStringLiteral("G001"), QStringLiteral("螺丝"), type, QStringLiteral("启用"),
                                QStringLiteral("BAR-1"));
        addGoods(QStringLiteral("G009"), QStringLiteral("垫片"), type, QStringLiteral("启用"), QStringLiteral("BAR-9"));
        m_goods_detail box2;
        box2.headId = id;
        box2.rowNo = 2;
        box2.unit = QStringLiteral("盒");
        box2.packQty = 10;
        dal_goods_detail().Add(box2);
        const QString stored = QStringLiteral(
            "select group_concat(unit||':'||ifnull(goodsDetailCode,'')||':'||isDefault"
            "||':'||inPrice,',') from (select * from tb_goods_detail where headId=@id"
            " order by rowNo)");
        frmGoods windowA, windowB;
        for (frmGoods* w : {&windowA, &windowB}) {
            w->resize(1100, 800);
            w->show();
            QVERIFY(QTest::qWaitForWindowExposed(w));
            QVERIFY(clickCode(w, QStringLiteral("G001")));
        }
        QCOMPARE(box(&windowB, "txt_goodsDetailCode")->text(), QStringLiteral("BAR-1"));
        auto* units = Child<VSFlexGrid>(&windowA, "vsflg_Detail");
        units->Select(2, 5);
        QCOMPARE(units->TextMatrix(2, 6), QStringLiteral("盒"));
        QTest::mouseClick(Child<QPushButton>(&windowA, "btn_setDefault"), Qt::LeftButton);
        QCOMPARE(messages->lastText(), QStringLiteral("设置成功!"));
        const QString before = FirstColumn(stored, {{QStringLiteral("@id"), id}}).value(0);
        QCOMPARE(before, QStringLiteral("个:BAR-1:0:0.0,盒::1:0.0"));

        box(&windowB, "txt_inPrice")->setText(QStringLiteral("9"));
        box(&windowB, "txt_goodsDetailCode")->setText(barCode);
        messages->clear();
        save(&windowB);
        QCOMPARE(messages->texts(), (QStringList{QStringLiteral("确定保存当前货品?"), refusal}));
        QCOMPARE(messages->messages.last().title, QStringLiteral("货品信息"));
        QCOMPARE(FirstColumn(stored, {{QStringLiteral("@id"), id}}).value(0), before);
        QCOMPARE(box(&windowB, "txt_inPrice")->text(), QStringLiteral("9"));
        QCOMPARE(box(&windowB, "txt_goodsDetailCode")->text(), barCode);
    }

    // A bar code typed anew stays new after a refused write: the save refused for its goods type
    // renamed elsewhere, another item stored with that bar code meanwhile, the next save is refused
    // as a duplicate and the stored bar code stays.
    void barCodeTypedAnewAfterARefusedWrite()
    {
        const int hardware = addType(QStringLiteral("五金"));
        const int id = addGoods(QStringLiteral("A100"), QStringLiteral("螺丝"), hardware, QStringLiteral("启用"),
                                QStringLiteral("BAR-1"));
        frmGoods form;
        auto* types = Child<QComboBox>(&form, "cobo_goodsTypeName");
        QCOMPARE(types->currentText(), QStringLiteral("五金"));
        box(&form, "txt_goodsDetailCode")->setText(QStringLiteral("NEW-1"));
        sqlHelper::ExecuteNonQuery(QStringLiteral("update tb_dictionary set uname='五金件' where uname='五金'"));
        save(&form);
        QCOMPARE(messages->lastText(), QStringLiteral("货品类别[五金]不存在,请重新选择!"));
        addGoods(QStringLiteral("B200"), QStringLiteral("另一个"), hardware, QStringLiteral("启用"),
                 QStringLiteral("NEW-1"));
        types->setCurrentIndex(types->findText(QStringLiteral("五金件")));
        messages->clear();
        save(&form);
        QCOMPARE(messages->texts(), (QStringList{QStringLiteral("确定保存当前货品?"),
                                                 QStringLiteral("有以下条码重复:\r\nNEW-1,\r\n请重新设置!")}));
        QCOMPARE(dal_goods_detail().GetModelForDefault(id).goodsDetailCode, QStringLiteral("BAR-1"));
    }

    // The clerk renames the goods type 五金 to 五金件 on the dictionary screen of the same program
    // while the goods screen shows A100 of 五金: the goods save is refused until the type is chosen
    // again under its new name; then the type's id and the 进货价 as typed are stored.
    void typeRenamedOnTheDictionaryScreen()
    {
        const int hardware = addType(QStringLiteral("五金"));
        const int id = addGoods(QStringLiteral("A100"), QStringLiteral("螺丝"), hardware);
        SysVar.Sys_funJoinCode = QStringLiteral("dictionary,dictionary_save,dictionary_update,") + kRights;
        frmGoods form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        auto* types = Child<QComboBox>(&form, "cobo_goodsTypeName");
        QCOMPARE(types->currentText(), QStringLiteral("五金"));
        {
            frm_dictionary dictionary;
            dictionary.show();
            dictionary.init(0);
            auto* tree = Child<QTreeWidget>(&dictionary, "tv_dictionary");
            QVERIFY(ClickItem(tree, TreeNodes::Find(tree, QStringLiteral("key_%1").arg(hardware))));
            Child<QLineEdit>(&dictionary, "txt_name")->setText(QStringLiteral("五金件"));
            Trigger(&dictionary, "save");
            QCOMPARE(dal_dictionary().GetModel(hardware).uname, QStringLiteral("五金件"));
        }
        box(&form, "txt_inPrice")->setText(QStringLiteral("99"));
        messages->clear();
        save(&form);
        QCOMPARE(messages->lastText(), QStringLiteral("货品类别[五金]不存在,请重新选择!"));
        QCOMPARE(messages->messages.last().title, QStringLiteral("货品信息"));
        QCOMPARE(dal_goods_head().GetModel(id).goodsTypeId, hardware);
        QCOMPARE(dal_goods_detail().GetModelForDefault(id).inPrice, 0.0);
        QCOMPARE(types->currentIndex(), -1);
        QCOMPARE(types->findText(QStringLiteral("五金件")), 0);

        types->setCurrentIndex(types->findText(QStringLiteral("五金件")));
        messages->clear();
        save(&form);
        QCOMPARE(messages->lastText(), QStringLiteral("保存成功!"));
        QCOMPARE(dal_goods_head().GetModel(id).goodsTypeId, hardware);
        QCOMPARE(dal_goods_detail().GetModelForDefault(id).inPrice, 99.0);
        QCOMPARE(box(&form, "txt_inPrice")->text(), QStringLiteral("99"));
    }

    // A long paste into a goods box is cut at its limit between whole characters.
    void pasteIsCutBetweenCharacters()
    {
        frmGoods form;
        QLineEdit* code = box(&form, "txt_goodsCode");
        QString text = QStringLiteral("x");
        for (int i = 0; i < 150; ++i)
            text += QStringLiteral("😀");
        QApplication::clipboard()->setText(text);
        code->paste();
        QCOMPARE(code->text(), text.left(49));
    }

    // Keys: Backspace in the list goes to the keyword box, Enter to the goods code; Enter in the
    // keyword box searches.
    void listAndKeywordKeys()
    {
        const int type = addType(QStringLiteral("五金"));
        addGoods(QStringLiteral("G1"), QStringLiteral("螺丝"), type);
        addGoods(QStringLiteral("G2"), QStringLiteral("螺母"), type);
        frmGoods form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        list(&form)->setFocus();
        QTest::keyClick(list(&form), Qt::Key_Backspace);
        QCOMPARE(QApplication::focusWidget(), box(&form, "txt_KeyWord"));
        box(&form, "txt_KeyWord")->setText(QStringLiteral("螺母"));
        QTest::keyClick(box(&form, "txt_KeyWord"), Qt::Key_Return);
        QCOMPARE(codes(&form), QStringList{"G2"});
        list(&form)->setFocus();
        QTest::keyClick(list(&form), Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), box(&form, "txt_goodsCode"));
    }

    // The toolbar's print only asks for the label printer.
    void printAsksForTheLabelPrinter()
    {
        frmGoods form;
        Trigger(&form, "print");
        QCOMPARE(messages->lastText(), QStringLiteral("请连接条码打印机!"));
        QCOMPARE(messages->messages.last().title, QStringLiteral("货品信息"));
    }
};

QTEST_MAIN(TstGoodsScreen)
#include "tst_goods_screen.moc"
