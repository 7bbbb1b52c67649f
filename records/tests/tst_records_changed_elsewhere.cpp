// Writes of a stored record that another workstation changed after the screen showed it. The saves:
// the goods save, 设为默认 and the packing-unit save of the goods screen, and the location save. A
// change to what the save writes refuses it (the other's change is kept, nothing of the save is
// stored, the screen keeps what was typed or picked); a change to what it does not write refuses
// nothing. The screen's own next save, and a save after reopening the record, go through. One change
// is another workstation's save on its own goods screen: this test started again with --workstation.
// The deletes: a packing unit's 删除 in the unit grid, 删除 of the goods item and of the location,
// refused the same way once what they guard no longer reads as the screen holds it. A unit's 删除
// and 设为默认 compare every column of every unit of the item: a unit made default, deleted, saved
// again under new ids or rewritten in place by a goods save, and an item deleted and made anew under
// its id, whose units repeat their ids and default marks (once with the other workstation a program
// of its own: this test started again with --delete-and-enter-anew). A record deleted elsewhere and
// not made anew ends as before ("删除成功!"), and the screen's own write just before refuses nothing.
#include "ProcessFuntion.h"
#include "TestSupport.h"
#include "TestSupportUi.h"
#include "TreeNodes.h"
#include "VSFlexGrid.h"
#include "dal_dictionary.h"
#include "dal_goods_detail.h"
#include "dal_goods_head.h"
#include "dal_location.h"
#include "frmGoods.h"
#include "frmLocation.h"
#include "m_SysVar.h"
#include "sqlHelper.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <cstdio>
#include <memory>

using namespace TestSupport;

namespace {

const QString kRights = QStringLiteral(
    "goodsInfor,goodsInfor_save,goodsInfor_update,goodsInfor_delete,"
    "locationInfor,locationInfor_save,locationInfor_update,locationInfor_delete,0");
const QString kGoodsChanged = QStringLiteral("当前货品信息已被其他用户修改,请重新打开后再保存!");
const QString kChanged = QStringLiteral("当前记录已被其他用户修改,请重新打开后再保存!");
const QString kGoodsChangedDelete = QStringLiteral("当前货品信息已被其他用户修改,请重新打开后再删除!");
const QString kChangedDelete = QStringLiteral("当前记录已被其他用户修改,请重新打开后再删除!");

QString firstValue(const QString& sql, int id) { return FirstColumn(sql, {{QStringLiteral("@id"), id}}).value(0); }

// One editor of a stored record, worked as a user works it: the screen opened on the record, what
// is typed or picked for each save, the save, and where its input shows.
class Editor {
public:
    Editor(const QString& title) : title(title) {}
    virtual ~Editor() = default;
    // Opens the screen on the record; gives the record's id.
    virtual int open() = 0;
    virtual void reopen() = 0;
    virtual void type(int round) = 0;
    virtual void save() = 0;
    // The input of save `round` is stored; the screen shows it.
    virtual bool isStored(int round) = 0;
    virtual bool isShown(int round) = 0;
    // 删除 from the editor: `pick` chooses what round 1 or 2 deletes where the editor shows more
    // than its record, `remove` deletes it, `holds` tells whether the editor still shows it.
    virtual void pick(int round) { (void)round; }
    virtual void remove() {}
    virtual bool holds() { return false; }
    const QString title;
    int id = 0;
};

// The goods category 五金; its id.
int addGoodsType()
{
    m_dictionary t;
    t.utype = QStringLiteral("goodsType");
    t.uname = QStringLiteral("五金");
    t.isstart = 1;
    return dal_dictionary().Add(t);
}

// The goods item G001: its default unit 个 at 进货价 12, and the units 盒 and 箱.
int addGoods()
{
    m_goods_head h;
    h.goodsTypeId = addGoodsType();
    h.goodsCode = QStringLiteral("G001");
    h.goodsName = QStringLiteral("螺丝");
    h.goodsDesc = QStringLiteral("规格");
    h.status = QStringLiteral("启用");
    h.creator = QStringLiteral("admin");
    h.createTime = QStringLiteral("2024-03-05 08:09:10");
    m_goods_detail d;
    d.isDefault = 1;
    d.unit = QStringLiteral("个");
    d.packQty = 1;
    d.inPrice = 12;
    d.salePrice = 15;
    const m_DBresult r = dal_goods_head().Add(h, d);
    if (!r.isResult)
        qFatal("goods not added: %s", qPrintable(r.str_MsgBox));
    const int id = r.drawn.value(QStringLiteral("tb_goods_head")).toInt();
    sqlHelper::ExecuteNonQuery(QStringLiteral("update tb_goods_detail set rowNo=1 where headId=@id"),
                               {{QStringLiteral("@id"), id}});
    int rowNo = 2;
    for (const char* unit : {"盒", "箱"}) {
        m_goods_detail u;
        u.headId = id;
        u.rowNo = rowNo;
        u.unit = QString::fromUtf8(unit);
        u.packQty = rowNo * 10;
        u.inPrice = rowNo * 10;
        u.salePrice = rowNo * 15;
        dal_goods_detail().Add(u);
        ++rowNo;
    }
    return id;
}

class GoodsEditor : public Editor {
public:
    GoodsEditor() : Editor(QStringLiteral("货品信息")) {}
    int open() override
    {
        show(addGoods());
        return box("txt_inPrice")->text() == QLatin1String("12") ? id : 0;
    }
    // The goods screen shown on the stored item.
    void show(int goodsId)
    {
        id = goodsId;
        form = std::make_unique<frmGoods>();
        form->resize(1100, 800);
        form->show();
        reopen();
    }
    // The list row of the goods item clicked again.
    void reopen() override
    {
        auto* list = Child<VSFlexGrid>(form.get(), "vsGoodsList");
        for (int r = 1; r < list->Rows(); ++r)
            if (list->TextMatrix(r, 2) == QString::number(id))
                list->Select(r, 4);
        form->vsGoodsList_Click();
    }
    QLineEdit* box(const char* name) { return Child<QLineEdit>(form.get(), name); }
    // A goods item entered as a user enters it: on the panel with its default unit 个, then its
    // other units (bar code, unit, 内装数, 进货价) added in the unit grid and saved.
    struct Unit {
        const char *code, *unit, *packQty, *inPrice;
    };
    void enter(const QString& code, const QString& name, std::initializer_list<Unit> more)
    {
        if (!form) {
            form = std::make_unique<frmGoods>();
            form->resize(1100, 800);
            form->show();
        }
        click("btn_GoodsAdd");
        box("txt_goodsCode")->setText(code);
        box("txt_goodsName")->setText(name);
        box("txt_unit")->setText(QStringLiteral("个"));
        box("txt_inPrice")->setText(QStringLiteral("12"));
        click("btn_GoodsSave");
        id = box("txt_id")->text().toInt();
        for (const Unit& u : more) {
            click("btn_addBarCode");
            const int r = units()->Rows() - 1;
            units()->SetTextMatrix(r, 5, QString::fromUtf8(u.code));
            units()->SetTextMatrix(r, 6, QString::fromUtf8(u.unit));
            units()->SetTextMatrix(r, 7, QString::fromUtf8(u.packQty));
            units()->SetTextMatrix(r, 9, QString::fromUtf8(u.inPrice));
        }
        click("btn_DetailSave");
    }
    void remove() override { click("btn_GoodsDelete"); }
    bool holds() override { return box("txt_id")->text() == QString::number(id); }

protected:
    void click(const char* button) { QTest::mouseClick(Child<QPushButton>(form.get(), button), Qt::LeftButton); }
    VSFlexGrid* units() { return Child<VSFlexGrid>(form.get(), "vsflg_Detail"); }
    // 删除 of the unit 盒 in the unit grid, a write of the screen's own, unless it is gone already.
    void deleteBoxOnce()
    {
        if (unitRow(QStringLiteral("盒")) > 0) {
            units()->Select(unitRow(QStringLiteral("盒")), 5);
            click("btn_DetailDelete");
        }
    }
    int unitRow(const QString& unit)
    {
        for (int r = 1; r < units()->Rows(); ++r)
            if (units()->TextMatrix(r, 6) == unit)
                return r;
        return -1;
    }
    std::unique_ptr<frmGoods> form;
};

// The goods save: a description typed into the panel.
class GoodsSave : public GoodsEditor {
public:
    static QString typed(int round) { return QStringLiteral("A的描述%1").arg(round); }
    void type(int round) override { box("txt_goodsDesc")->setText(typed(round)); }
    void save() override { click("btn_GoodsSave"); }
    bool isStored(int round) override { return descStored(id, round); }
    static bool descStored(int goodsId, int round)
    {
        return firstValue(QStringLiteral("select goodsDesc from tb_goods_head where id=@id"), goodsId) == typed(round);
    }
    bool isShown(int round) override
    {
        return box("txt_goodsDesc")->text() == typed(round) && box("txt_inPrice")->text() == QLatin1String("12");
    }
};

// 设为默认: 盒, then 个, picked in the unit grid.
class SetDefault : public GoodsEditor {
public:
    static QString target(int round) { return round == 1 ? QStringLiteral("盒") : QStringLiteral("个"); }
    void type(int round) override { units()->Select(unitRow(target(round)), 5); }
    void save() override { click("btn_setDefault"); }
    bool isStored(int round) override
    {
        return firstValue(QStringLiteral("select unit from tb_goods_detail where headId=@id and isDefault=1"), id)
               == target(round);
    }
    bool isShown(int round) override { return units()->TextMatrix(units()->Row(), 6) == target(round); }
};

// The packing-unit save: the sale price of 盒 typed into the unit grid.
class UnitsSave : public GoodsEditor {
public:
    static QString typed(int round) { return QStringLiteral("5%1").arg(round); }
    void type(int round) override { units()->SetTextMatrix(unitRow(QStringLiteral("盒")), 10, typed(round)); }
    void save() override { click("btn_DetailSave"); }
    bool isStored(int round) override
    {
        return firstValue(QStringLiteral("select salePrice from tb_goods_detail where headId=@id and unit='盒'"), id)
               == typed(round);
    }
    bool isShown(int round) override { return units()->TextMatrix(unitRow(QStringLiteral("盒")), 10) == typed(round); }
};

// The packing-unit save after 删除 of the unit 盒 on the screen, a write of its own: the sale price
// of 个 typed into the unit grid.
class UnitsSaveAfterDelete : public GoodsEditor {
public:
    static QString typed(int round) { return QStringLiteral("6%1").arg(round); }
    void type(int round) override
    {
        deleteBoxOnce();
        units()->SetTextMatrix(unitRow(QStringLiteral("个")), 10, typed(round));
    }
    void save() override { click("btn_DetailSave"); }
    bool isStored(int round) override
    {
        return firstValue(QStringLiteral("select salePrice from tb_goods_detail where headId=@id and unit='个'"), id)
               == typed(round);
    }
    bool isShown(int round) override
    {
        return units()->TextMatrix(unitRow(QStringLiteral("个")), 10) == typed(round)
               && unitRow(QStringLiteral("盒")) < 0;
    }
};

// 删除 of a packing unit in the unit grid: 盒, then 箱.
class UnitDelete : public UnitsSave {
public:
    void pick(int round) override { pickUnit(round == 1 ? QStringLiteral("盒") : QStringLiteral("箱")); }
    void remove() override { click("btn_DetailDelete"); }
    bool holds() override { return unitRow(picked) > 0; }

protected:
    void pickUnit(const QString& unit)
    {
        picked = unit;
        units()->Select(unitRow(picked), 5);
    }

private:
    QString picked;
};

// The goods save after 删除 of the unit 盒 on the screen, a write of its own: a description typed
// into the panel.
class GoodsSaveAfterUnitDelete : public GoodsSave {
public:
    void type(int round) override
    {
        deleteBoxOnce();
        GoodsSave::type(round);
    }
    bool isShown(int round) override { return GoodsSave::isShown(round) && unitRow(QStringLiteral("盒")) < 0; }
};

// 删除 of 盒 in the unit grid, after the screen's own goods save (a description typed into the panel).
class UnitDeleteAfterGoodsSave : public UnitDelete {
public:
    void type(int round) override { box("txt_goodsDesc")->setText(GoodsSave::typed(round)); }
    void save() override { click("btn_GoodsSave"); }
    bool isStored(int round) override { return GoodsSave::descStored(id, round); }
};

// 删除 of 盒 in the unit grid, after the screen's own 设为默认 of 箱; the second 删除 takes 个, no
// longer the default unit.
class UnitDeleteAfterSetDefault : public UnitDelete {
public:
    void type(int) override { units()->Select(unitRow(QStringLiteral("箱")), 5); }
    void save() override { click("btn_setDefault"); }
    bool isStored(int) override
    {
        return firstValue(QStringLiteral("select unit from tb_goods_detail where headId=@id and isDefault=1"), id)
               == QStringLiteral("箱");
    }
    void pick(int round) override { pickUnit(round == 1 ? QStringLiteral("盒") : QStringLiteral("个")); }
};

// 删除 of 盒 in the unit grid, after the screen's own goods save of another code.
class UnitDeleteAfterCodeSave : public UnitDelete {
public:
    static QString typed(int round) { return QStringLiteral("G10%1").arg(round); }
    void type(int round) override { box("txt_goodsCode")->setText(typed(round)); }
    void save() override { click("btn_GoodsSave"); }
    bool isStored(int round) override
    {
        return firstValue(QStringLiteral("select goodsCode from tb_goods_head where id=@id"), id) == typed(round);
    }
};

// The goods save, of a goods item the screen has just added.
class NewGoodsSave : public GoodsSave {
public:
    int open() override
    {
        addGoodsType();
        form = std::make_unique<frmGoods>();
        form->resize(1100, 800);
        form->show();
        click("btn_GoodsAdd");
        box("txt_goodsCode")->setText(QStringLiteral("G002"));
        box("txt_goodsName")->setText(QStringLiteral("垫片"));
        box("txt_unit")->setText(QStringLiteral("个"));
        box("txt_inPrice")->setText(QStringLiteral("12"));
        save();
        id = box("txt_id")->text().toInt();
        return id;
    }
};

// The location save: a remark typed into the edit frame of the location L-1.
class LocationSave : public Editor {
public:
    LocationSave() : Editor(QStringLiteral("库位信息")) {}
    int open() override
    {
        m_location m;
        m.locationCode = QStringLiteral("L-1");
        m.uname = QStringLiteral("一号库");
        m.state = 1;
        id = dal_location().Add(m);
        openScreen();
        reopen();
        return Child<QLineEdit>(form.get(), "txt_id")->text().toInt();
    }
    // The location's node clicked again.
    void reopen() override
    {
        auto* tree = Child<QTreeWidget>(form.get(), "tv_Location");
        ClickItem(tree, TreeNodes::Find(tree, QStringLiteral("key_%1").arg(id)));
    }
    static QString typed(int round) { return QStringLiteral("A的备注%1").arg(round); }
    void type(int round) override { Child<QPlainTextEdit>(form.get(), "txt_remark")->setPlainText(typed(round)); }
    void save() override { Trigger(form.get(), "save_location"); }
    bool isStored(int round) override
    {
        return firstValue(QStringLiteral("select remark from tb_location where id=@id"), id) == typed(round);
    }
    bool isShown(int round) override
    {
        return Child<QPlainTextEdit>(form.get(), "txt_remark")->toPlainText() == typed(round);
    }
    void remove() override { Trigger(form.get(), "delete_location"); }
    bool holds() override
    {
        return Child<QLineEdit>(form.get(), "txt_id")->text() == QString::number(id)
               && TreeNodes::Find(Child<QTreeWidget>(form.get(), "tv_Location"), QStringLiteral("key_%1").arg(id));
    }

protected:
    void openScreen()
    {
        form = std::make_unique<frmLocation>();
        form->show();
    }
    std::unique_ptr<frmLocation> form;
};

// The same, on a location the screen has just added: its first save inserted it.
class NewLocationSave : public LocationSave {
public:
    int open() override
    {
        openScreen();
        Trigger(form.get(), "add_location");
        Child<QLineEdit>(form.get(), "txt_name")->setText(QStringLiteral("二号库"));
        Child<QLineEdit>(form.get(), "txt_locationCode")->setText(QStringLiteral("L-2"));
        save();
        id = Child<QLineEdit>(form.get(), "txt_id")->text().toInt();
        return id;
    }
};

enum Kind {
    kGoodsSave,
    kSetDefault,
    kUnitsSave,
    kUnitsSaveAfterDelete,
    kUnitDelete,
    kLocationSave,
    kNewLocationSave,
    kNewGoodsSave,
    kGoodsSaveAfterUnitDelete,
    kUnitDeleteAfterGoodsSave,
    kUnitDeleteAfterSetDefault,
    kUnitDeleteAfterCodeSave
};

std::unique_ptr<Editor> editor(int kind)
{
    switch (kind) {
    case kGoodsSave:
        return std::make_unique<GoodsSave>();
    case kSetDefault:
        return std::make_unique<SetDefault>();
    case kUnitsSave:
        return std::make_unique<UnitsSave>();
    case kUnitsSaveAfterDelete:
        return std::make_unique<UnitsSaveAfterDelete>();
    case kUnitDelete:
        return std::make_unique<UnitDelete>();
    case kLocationSave:
        return std::make_unique<LocationSave>();
    case kNewGoodsSave:
        return std::make_unique<NewGoodsSave>();
    case kGoodsSaveAfterUnitDelete:
        return std::make_unique<GoodsSaveAfterUnitDelete>();
    case kUnitDeleteAfterGoodsSave:
        return std::make_unique<UnitDeleteAfterGoodsSave>();
    case kUnitDeleteAfterSetDefault:
        return std::make_unique<UnitDeleteAfterSetDefault>();
    case kUnitDeleteAfterCodeSave:
        return std::make_unique<UnitDeleteAfterCodeSave>();
    default:
        return std::make_unique<NewLocationSave>();
    }
}

// Another workstation, a program of its own on the program folder: this test started again with
// one of the modes below, the folder and the goods item's id. It works its own goods screen on the
// item and tells each message shown, as "<title>|<text>".
const char* const kWorkstationMode = "--workstation";  // workstation B: 进货价 13 typed and saved
// The item deleted on the goods screen, and G002 垫片 entered in its place, panel then unit grid:
// with other bar codes and prices, or with units that repeat every column of G001's.
const char* const kDeleteAndEnterAnewMode = "--delete-and-enter-anew";
const char* const kDeleteAndEnterAgainMode = "--delete-and-enter-again";

int runWorkstation(const QByteArray& mode, const QString& folder, int id)
{
    ProcessFuntion::SetAppFolder(folder);
    SysVar.Sys_dbName = QStringLiteral("zdx.db");
    SysVar.Sys_funJoinCode = kRights;
    SysVar.Sys_locationJoinId = QStringLiteral("0");
    MessageRecorder messages;
    GoodsSave other;
    other.show(id);
    if (mode == kWorkstationMode) {
        other.box("txt_inPrice")->setText(QStringLiteral("13"));
        other.save();
    } else if (mode == kDeleteAndEnterAnewMode) {
        other.remove();
        other.enter(QStringLiteral("G002"), QStringLiteral("垫片"), {{"NEW-1", "盒", "10", "70"}, {"NEW-2", "箱", "20", "140"}});
    } else {
        other.remove();
        other.enter(QStringLiteral("G002"), QStringLiteral("垫片"), {{"OLD-1", "盒", "10", "20"}, {"OLD-2", "箱", "20", "40"}});
    }
    for (const Message& m : std::as_const(messages.messages))
        printf("%s\n", qPrintable(m.title + QLatin1Char('|') + m.text));
    return 0;
}

// Runs the other workstation in that mode on the item; the messages it showed.
QStringList otherWorkstation(const char* mode, const QString& folder, int id)
{
    QProcess other;
    other.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(mode), folder, QString::number(id)});
    if (!other.waitForFinished(60000) || other.exitCode() != 0)
        qWarning("%s: %s", mode, other.readAllStandardError().constData());
    return QString::fromUtf8(other.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

const QString kWorkstationB = QStringLiteral("workstation B saves 进货价 13");

// The goods item's units in row order, as "unit:bar code:default mark" joined by ",".
const QString kUnitsAndCodes = QStringLiteral(
    "select group_concat(unit||':'||ifnull(goodsDetailCode,'')||':'||isDefault,',') from"
    " (select unit,goodsDetailCode,isDefault from tb_goods_detail where headId=@id order by rowNo)");

// Not another workstation's write: the screen's own save of the record it shows.
const QString kOwnSave = QStringLiteral("the screen's own save");

// Another workstation's 保存 of the goods item's units as they are stored: every unit takes a new id.
const QString kUnitsSavedAgain = QStringLiteral("units saved again under new ids");
void saveUnitsAgain(int id)
{
    QList<m_goods_detail> units;
    for (const QString& unitId :
         FirstColumn(QStringLiteral("select id from tb_goods_detail where headId=@id order by rowNo"),
                     {{QStringLiteral("@id"), id}}))
        units << dal_goods_detail().GetModel(unitId.toInt());
    GoodsSeen seen = dal_goods_head::Seen(id);
    const m_DBresult r = dal_goods_detail().Batch_Update(id, units, seen);
    if (!r.isResult)
        qFatal("units not saved again: %s", qPrintable(r.str_MsgBox));
}

// Another workstation deletes the goods item and enters it again as 垫片: ids are the highest plus
// one, so the new item takes the same id and its units the same ids, rows and default marks. Its code
// is `code`, its creation time `createTime` and its creator `creator` (the old item's when empty); its
// units have other bar codes and prices when `otherUnits`, else every column as the old item's had.
const QString kGoodsMadeAnew = QStringLiteral("goods deleted and made anew under its id");
const QString kGoodsMadeAnewEqualUnits = QStringLiteral("goods made anew, equal units, another code");
const QString kGoodsMadeAnewLater = QStringLiteral("goods made anew, equal units and code, created later");
const QString kGoodsMadeAnewByAnother =
    QStringLiteral("goods made anew, equal units, code and creation time, another creator");
void makeGoodsAnew(int id, const QString& code, const QString& createTime, bool otherUnits,
                   const QString& creator = QString())
{
    const m_goods_head h = dal_goods_head().GetModel(id);
    const QList<QString> unitIds = FirstColumn(
        QStringLiteral("select id from tb_goods_detail where headId=@id order by id"), {{QStringLiteral("@id"), id}});
    QList<m_goods_detail> units;
    for (const QString& unitId : unitIds)
        units << dal_goods_detail().GetModel(unitId.toInt());
    const Params key{{QStringLiteral("@id"), id}};
    sqlHelper::ExecuteNonQuery(QStringLiteral("delete from tb_goods_detail where headId=@id"), key);
    sqlHelper::ExecuteNonQuery(QStringLiteral("delete from tb_goods_head where id=@id"), key);
    sqlHelper::ExecuteNonQuery(
        QStringLiteral("insert into tb_goods_head (id,goodsTypeId,goodsCode,goodsName,goodsDesc,pinyin,upqty,downqty,"
                       "status,imageUrl,creator,createTime,updateLastUser,updateLastTime) values (@id,@goodsTypeId,"
                       "@code,'垫片',@goodsDesc,'DP',@upqty,@downqty,@status,'',@creator,@createTime,@creator,"
                       "@createTime)"),
        {{QStringLiteral("@id"), id},
         {QStringLiteral("@goodsTypeId"), h.goodsTypeId},
         {QStringLiteral("@code"), code},
         {QStringLiteral("@goodsDesc"), h.goodsDesc},
         {QStringLiteral("@upqty"), h.upqty},
         {QStringLiteral("@downqty"), h.downqty},
         {QStringLiteral("@status"), h.status},
         {QStringLiteral("@creator"), creator.isEmpty() ? h.creator : creator},
         {QStringLiteral("@createTime"), createTime.isEmpty() ? h.createTime : createTime}});
    int n = 0;
    for (const m_goods_detail& u : std::as_const(units)) {
        ++n;
        sqlHelper::ExecuteNonQuery(
            QStringLiteral("insert into tb_goods_detail (id,headId,isDefault,rowNo,goodsDetailCode,unit,packQty,weight,"
                           "inPrice,salePrice) values (@id,@headId,@isDefault,@rowNo,@code,@unit,@packQty,@weight,"
                           "@inPrice,@salePrice)"),
            {{QStringLiteral("@id"), u.id},
             {QStringLiteral("@headId"), id},
             {QStringLiteral("@isDefault"), u.isDefault},
             {QStringLiteral("@rowNo"), u.rowNo},
             {QStringLiteral("@code"), otherUnits ? QStringLiteral("NEW-%1").arg(n) : u.goodsDetailCode},
             {QStringLiteral("@unit"), u.unit},
             {QStringLiteral("@packQty"), u.packQty},
             {QStringLiteral("@weight"), u.weight},
             {QStringLiteral("@inPrice"), otherUnits ? u.inPrice + 50 : u.inPrice},
             {QStringLiteral("@salePrice"), otherUnits ? u.salePrice + 50 : u.salePrice}});
    }
}

// Another workstation's goods save of the item as stored, with one field of its panel changed.
const QString kGoodsSavedPrice = QStringLiteral("goods saved elsewhere, 进货价 99");
const QString kGoodsSavedDesc = QStringLiteral("goods saved elsewhere, 描述 only");
const QString kGoodsSavedName = QStringLiteral("goods saved elsewhere, 名称 only");
void saveGoodsElsewhere(int id, const QString& which)
{
    m_goods_head h = dal_goods_head().GetModel(id);
    m_goods_detail d = dal_goods_detail().GetModelForDefault(id);
    if (which == kGoodsSavedPrice)
        d.inPrice = 99;
    else if (which == kGoodsSavedDesc)
        h.goodsDesc = QStringLiteral("他人的描述");
    else
        h.goodsName = QStringLiteral("他人的名称");
    GoodsSeen seen = dal_goods_head::Seen(id);
    const m_DBresult r = dal_goods_head().Update(h, d, seen);
    if (!r.isResult)
        qFatal("goods not saved elsewhere: %s", qPrintable(r.str_MsgBox));
}

// What another workstation writes after the screen showed the record: statements joined by ";",
// each with the record's id as @id, or one of the named writes above.
void writeElsewhere(const QString& folder, const QString& elsewhere, int id)
{
    if (elsewhere == kWorkstationB)
        QCOMPARE(otherWorkstation(kWorkstationMode, folder, id),
                 (QStringList{QStringLiteral("货品信息|确定保存当前货品?"), QStringLiteral("货品信息|保存成功!")}));
    else if (elsewhere == kUnitsSavedAgain)
        saveUnitsAgain(id);
    else if (elsewhere == kGoodsMadeAnew)
        makeGoodsAnew(id, QStringLiteral("G002"), QString(), true);
    else if (elsewhere == kGoodsMadeAnewEqualUnits)
        makeGoodsAnew(id, QStringLiteral("G002"), QString(), false);
    else if (elsewhere == kGoodsMadeAnewLater)
        makeGoodsAnew(id, QStringLiteral("G001"), QStringLiteral("2024-03-05 08:09:11"), false);
    else if (elsewhere == kGoodsMadeAnewByAnother)
        makeGoodsAnew(id, QStringLiteral("G001"), QString(), false, QStringLiteral("他人"));
    else if (elsewhere == kGoodsSavedPrice || elsewhere == kGoodsSavedDesc || elsewhere == kGoodsSavedName)
        saveGoodsElsewhere(id, elsewhere);
    else
        for (const QString& statement : elsewhere.split(QLatin1Char(';'), Qt::SkipEmptyParts))
            sqlHelper::ExecuteNonQuery(statement, {{QStringLiteral("@id"), id}});
}

}  // namespace

class TstChangedElsewhere : public QObject {
    Q_OBJECT

    std::unique_ptr<ProgramFolder> folder;

private slots:
    void init()
    {
        folder = std::make_unique<ProgramFolder>();
        QVERIFY(folder->isValid());
        SysVar.Sys_funJoinCode = kRights;
        SysVar.Sys_locationJoinId = QStringLiteral("0");
    }
    void cleanup() { folder.reset(); }

    void saveAfterAChangeElsewhere_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("elsewhere");  // what another workstation writes after the screen showed the record
        QTest::addColumn<QString>("probe");      // reads back what it wrote
        QTest::addColumn<QString>("probed");
        QTest::addColumn<QString>("refusal");  // empty: the save goes through
        const QString defaultPrice =
            QStringLiteral("select inPrice from tb_goods_detail where headId=@id and isDefault=1");
        const QString defaultUnit = QStringLiteral("select unit from tb_goods_detail where headId=@id and isDefault=1");
        const QString goodsName = QStringLiteral("select goodsName from tb_goods_head where id=@id");
        const QString unitCount = QStringLiteral("select count(*) from tb_goods_detail where headId=@id");
        const QString priceOfBox =
            QStringLiteral("select salePrice from tb_goods_detail where headId=@id and unit='箱'");
        const QString setPrice =
            QStringLiteral("update tb_goods_detail set inPrice=13 where headId=@id and isDefault=1");
        const QString renameGoods = QStringLiteral("update tb_goods_head set goodsName='他人改名' where id=@id");
        const QString moveDefault = QStringLiteral("update tb_goods_detail set isDefault=(unit='箱') where headId=@id");
        const QString priceBox =
            QStringLiteral("update tb_goods_detail set salePrice=77 where headId=@id and unit='箱'");
        const QString deleteGoods =
            QStringLiteral("delete from tb_goods_detail where headId=@id;delete from tb_goods_head where id=@id");
        const QString goodsGone = QStringLiteral("当前货品信息不存在!");

        QTest::newRow("goods save, 进货价 changed")
            << int(kGoodsSave) << setPrice << defaultPrice << "13" << kGoodsChanged;
        QTest::newRow("goods save, 进货价 saved on workstation B")
            << int(kGoodsSave) << kWorkstationB << defaultPrice << "13" << kGoodsChanged;
        QTest::newRow("goods save, name changed")
            << int(kGoodsSave) << renameGoods << goodsName << "他人改名" << kGoodsChanged;
        QTest::newRow("goods save, default unit moved")
            << int(kGoodsSave) << moveDefault << defaultUnit << "箱" << kGoodsChanged;
        QTest::newRow("goods save, creation stamp (not written)")
            << int(kGoodsSave) << "update tb_goods_head set createTime='2001-02-03 04:05:06' where id=@id"
            << "select createTime from tb_goods_head where id=@id"
            << "2001-02-03 04:05:06" << QString();
        QTest::newRow("goods save, another unit's price (not written)")
            << int(kGoodsSave) << priceBox << priceOfBox << "77" << QString();
        QTest::newRow("goods save, default unit's row number (not written)")
            << int(kGoodsSave) << "update tb_goods_detail set rowNo=7 where headId=@id and isDefault=1"
            << "select rowNo from tb_goods_detail where headId=@id and isDefault=1"
            << "7" << QString();
        QTest::newRow("goods save, goods deleted")
            << int(kGoodsSave) << deleteGoods << "select count(*) from tb_goods_head where id=@id"
            << "0" << goodsGone;

        QTest::newRow("set default, marks changed")
            << int(kSetDefault) << moveDefault << defaultUnit << "箱" << kGoodsChanged;
        QTest::newRow("set default, unit added")
            << int(kSetDefault)
            << "insert into tb_goods_detail (id,headId,isDefault,rowNo,unit,packQty) "
               "values ((select max(id)+1 from tb_goods_detail),@id,0,4,'件',24)"
            << unitCount << "4" << kGoodsChanged;
        // 设为默认 writes the marks alone but compares every column of every unit.
        QTest::newRow("set default, a unit's price (compared, not written)")
            << int(kSetDefault) << priceBox << priceOfBox << "77" << kGoodsChanged;
        QTest::newRow("set default, goods deleted and made anew under its id")
            << int(kSetDefault) << kGoodsMadeAnew << kUnitsAndCodes << "个:NEW-1:1,盒:NEW-2:0,箱:NEW-3:0"
            << kGoodsChanged;
        QTest::newRow("set default, goods saved elsewhere with 进货价 99")
            << int(kSetDefault) << kGoodsSavedPrice << defaultPrice << "99" << kGoodsChanged;
        QTest::newRow("set default, goods saved elsewhere, 描述 only")
            << int(kSetDefault) << kGoodsSavedDesc << "select goodsDesc from tb_goods_head where id=@id"
            << "他人的描述" << QString();
        // An item made anew under its id with every unit column equal: its code, its creation time or
        // its creator tells it from the one shown.
        const QString goodsCode = QStringLiteral("select goodsCode from tb_goods_head where id=@id");
        const QString createTime = QStringLiteral("select createTime from tb_goods_head where id=@id");
        QTest::newRow("set default, made anew with equal units, another code")
            << int(kSetDefault) << kGoodsMadeAnewEqualUnits << goodsCode << "G002" << kGoodsChanged;
        QTest::newRow("set default, made anew with equal units and code, created later")
            << int(kSetDefault) << kGoodsMadeAnewLater << createTime << "2024-03-05 08:09:11" << kGoodsChanged;
        const QString creator = QStringLiteral("select creator||' '||createTime from tb_goods_head where id=@id");
        QTest::newRow("set default, made anew with equal units, code and creation time, by another")
            << int(kSetDefault) << kGoodsMadeAnewByAnother << creator << "他人 2024-03-05 08:09:10" << kGoodsChanged;
        QTest::newRow("set default, goods saved elsewhere, 名称 only")
            << int(kSetDefault) << kGoodsSavedName << goodsName << "他人的名称" << QString();
        QTest::newRow("set default, units replaced")
            << int(kSetDefault) << "update tb_goods_detail set id=id+1000 where headId=@id" << unitCount << "3"
            << QStringLiteral("当前包装单位不存在,不能设置默认单位!");

        QTest::newRow("units save, another unit's price changed")
            << int(kUnitsSave) << priceBox << priceOfBox << "77" << kGoodsChanged;
        QTest::newRow("units save, 进货价 changed")
            << int(kUnitsSave) << setPrice << defaultPrice << "13" << kGoodsChanged;
        QTest::newRow("units save, made anew with equal units, another code")
            << int(kUnitsSave) << kGoodsMadeAnewEqualUnits << goodsCode << "G002" << kGoodsChanged;
        QTest::newRow("units save, made anew with equal units and code, created later")
            << int(kUnitsSave) << kGoodsMadeAnewLater << createTime << "2024-03-05 08:09:11" << kGoodsChanged;
        QTest::newRow("units save, made anew with equal units, code and creation time, by another")
            << int(kUnitsSave) << kGoodsMadeAnewByAnother << creator << "他人 2024-03-05 08:09:10" << kGoodsChanged;
        QTest::newRow("units save, goods name (not written)")
            << int(kUnitsSave) << renameGoods << goodsName << "他人改名" << QString();
        // 删除 is the screen's own write: the save after it goes through, unless what the save
        // guards changed elsewhere. The delete renews no digest already stale: the goods name changed
        // elsewhere lets the unit's 删除 go through and still refuses the goods save after it.
        QTest::newRow("goods save after a unit's delete, goods name changed")
            << int(kGoodsSaveAfterUnitDelete) << renameGoods << goodsName << "他人改名" << kGoodsChanged;
        QTest::newRow("units save after a delete, nothing elsewhere")
            << int(kUnitsSaveAfterDelete) << QString() << unitCount << "2" << QString();
        QTest::newRow("units save, goods deleted") << int(kUnitsSave) << deleteGoods << unitCount << "0" << goodsGone;

        const QString locationName = QStringLiteral("select uname from tb_location where id=@id");
        const QString renameLocation = QStringLiteral("update tb_location set uname='他人改名' where id=@id");
        QTest::newRow("location save, name changed")
            << int(kLocationSave) << renameLocation << locationName << "他人改名" << kChanged;
        QTest::newRow("location save, sort number (not written)")
            << int(kLocationSave) << "update tb_location set orderby=9 where id=@id"
            << "select orderby from tb_location where id=@id"
            << "9" << QString();
        QTest::newRow("location save, deleted") << int(kLocationSave) << "delete from tb_location where id=@id"
                                                << "select count(*) from tb_location where id=@id"
                                                << "0" << QStringLiteral("当前记录不存在!");
        QTest::newRow("new location, name changed")
            << int(kNewLocationSave) << renameLocation << locationName << "他人改名" << kChanged;
        QTest::newRow("new location, nothing elsewhere")
            << int(kNewLocationSave) << QString() << locationName << "二号库" << QString();
    }
    void saveAfterAChangeElsewhere()
    {
        QFETCH(int, kind);
        QFETCH(QString, elsewhere);
        QFETCH(QString, probe);
        QFETCH(QString, probed);
        QFETCH(QString, refusal);
        MessageRecorder messages;
        const std::unique_ptr<Editor> e = editor(kind);
        const int id = e->open();
        QVERIFY(id > 0);
        writeElsewhere(folder->path(), elsewhere, id);

        messages.clear();
        e->type(1);
        e->save();
        QVERIFY(!messages.messages.isEmpty());
        const Message said = messages.messages.last();
        if (refusal.isEmpty()) {
            QVERIFY2(said.text == QStringLiteral("保存成功!") || said.text == QStringLiteral("设置成功!"),
                     qPrintable(said.text));
            QCOMPARE(said.icon, MsgBox::Information);
        } else {
            QCOMPARE(said.text, refusal);
            QCOMPARE(said.icon, MsgBox::Exclamation);
        }
        QCOMPARE(said.title, e->title);
        QCOMPARE(firstValue(probe, id), probed);  // the other's change is kept
        QCOMPARE(e->isStored(1), refusal.isEmpty());
        QVERIFY(e->isShown(1));
        if (!refusal.isEmpty() && !refusal.contains(QStringLiteral("已被其他用户修改")))
            return;  // gone: nothing to reopen

        // After a refusal the record is opened again; after a save, the screen saves again.
        if (!refusal.isEmpty())
            e->reopen();
        messages.clear();
        e->type(2);
        e->save();
        QCOMPARE(messages.messages.last().icon, MsgBox::Information);
        QVERIFY(e->isStored(2));
    }

    // 删除 after another workstation's write: of a packing unit in the unit grid, guarded by every
    // column of every unit as the screen read them or its own last write left them, so that an item
    // made anew under its id, or a unit rewritten in place, is refused; of the goods item and of the
    // location, guarded by what their saves guard. Refused: nothing is deleted, the other's write
    // stays, the screen still shows what was to go. A write elsewhere to what the guard does not
    // read, and a record deleted elsewhere (not made anew), refuse nothing; neither does the screen's
    // own goods save, unit write or location save just before, nor a record the screen has just added.
    void deleteAfterAChangeElsewhere_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("elsewhere");  // kOwnSave: the screen's own save instead
        QTest::addColumn<QString>("probe");      // reads back what is stored afterwards
        QTest::addColumn<QString>("probed");
        QTest::addColumn<QString>("refusal");  // empty: the delete goes through
        const QString goodsGone = QStringLiteral("当前货品信息不存在!");
        const QString units = QStringLiteral(
            "select group_concat(unit||isDefault,',') from"
            " (select unit,isDefault from tb_goods_detail where headId=@id order by rowNo)");
        const QString goodsCount = QStringLiteral("select count(*) from tb_goods_head where id=@id");
        const QString deleteGoods =
            QStringLiteral("delete from tb_goods_detail where headId=@id;delete from tb_goods_head where id=@id");

        QTest::newRow("unit, default moved to it")
            << int(kUnitDelete) << "update tb_goods_detail set isDefault=(unit='盒') where headId=@id" << units
            << "个0,盒1,箱0" << kGoodsChangedDelete;
        QTest::newRow("unit, units saved again under new ids")
            << int(kUnitDelete) << kUnitsSavedAgain << units << "个1,盒0,箱0" << kGoodsChangedDelete;
        QTest::newRow("unit, deleted elsewhere")
            << int(kUnitDelete) << "delete from tb_goods_detail where headId=@id and unit='盒'" << units
            << "个1,箱0" << kGoodsChangedDelete;
        QTest::newRow("unit, another unit's price")
            << int(kUnitDelete) << "update tb_goods_detail set salePrice=77 where headId=@id and unit='箱'"
            << "select salePrice from tb_goods_detail where headId=@id and unit='箱'"
            << "77" << kGoodsChangedDelete;
        QTest::newRow("unit, goods deleted and made anew under its id")
            << int(kUnitDelete) << kGoodsMadeAnew << kUnitsAndCodes << "个:NEW-1:1,盒:NEW-2:0,箱:NEW-3:0"
            << kGoodsChangedDelete;
        // A goods save elsewhere rewrites the default unit's row under its id: 盒 made the default,
        // saved as 袋, and 个 made the default again leave 盒's id and mark as the screen read them.
        QTest::newRow("unit, rewritten in place, default moved away and back")
            << int(kUnitDelete)
            << "update tb_goods_detail set isDefault=(unit='盒') where headId=@id;"
               "update tb_goods_detail set unit='袋',goodsDetailCode='BAG-9',inPrice=99 where headId=@id and isDefault=1;"
               "update tb_goods_detail set isDefault=(unit='个') where headId=@id"
            << kUnitsAndCodes << "个::1,袋:BAG-9:0,箱::0" << kGoodsChangedDelete;
        QTest::newRow("unit, goods saved elsewhere with 进货价 99")
            << int(kUnitDelete) << kGoodsSavedPrice
            << "select inPrice from tb_goods_detail where headId=@id and isDefault=1"
            << "99" << kGoodsChangedDelete;
        QTest::newRow("unit, made anew with equal units, another code")
            << int(kUnitDelete) << kGoodsMadeAnewEqualUnits << units << "个1,盒0,箱0" << kGoodsChangedDelete;
        QTest::newRow("unit, made anew with equal units and code, created later")
            << int(kUnitDelete) << kGoodsMadeAnewLater << units << "个1,盒0,箱0" << kGoodsChangedDelete;
        QTest::newRow("unit, made anew with equal units, code and creation time, by another")
            << int(kUnitDelete) << kGoodsMadeAnewByAnother << units << "个1,盒0,箱0" << kGoodsChangedDelete;
        QTest::newRow("unit, its bar code alone")
            << int(kUnitDelete) << "update tb_goods_detail set goodsDetailCode='BOX-2' where headId=@id and unit='盒'"
            << "select goodsDetailCode from tb_goods_detail where headId=@id and unit='盒'"
            << "BOX-2" << kGoodsChangedDelete;
        QTest::newRow("unit, goods saved elsewhere, 名称 only")
            << int(kUnitDelete) << kGoodsSavedName << "select goodsName from tb_goods_head where id=@id"
            << "他人的名称" << QString();
        QTest::newRow("unit, goods saved elsewhere, 描述 only")
            << int(kUnitDelete) << kGoodsSavedDesc << "select goodsDesc from tb_goods_head where id=@id"
            << "他人的描述" << QString();
        QTest::newRow("unit, nothing elsewhere") << int(kUnitDelete) << QString() << units << "个1,箱0" << QString();
        QTest::newRow("unit, right after its own goods save")
            << int(kUnitDeleteAfterGoodsSave) << kOwnSave << units << "个1,箱0" << QString();
        QTest::newRow("unit, right after its own goods save of another code")
            << int(kUnitDeleteAfterCodeSave) << kOwnSave << units << "个1,箱0" << QString();
        QTest::newRow("unit, right after its own units save")
            << int(kUnitDelete) << kOwnSave << units << "个1,箱0" << QString();
        QTest::newRow("unit, right after its own 设为默认 of 箱")
            << int(kUnitDeleteAfterSetDefault) << kOwnSave << units << "个0,箱1" << QString();
        QTest::newRow("unit, goods deleted") << int(kUnitDelete) << deleteGoods << goodsCount << "0" << goodsGone;

        const QString goodsCode = QStringLiteral("select goodsCode from tb_goods_head where id=@id");
        QTest::newRow("goods, deleted and made anew under its id")
            << int(kGoodsSave)
            << deleteGoods + QStringLiteral(
                   ";insert into tb_goods_head (id,goodsTypeId,goodsCode,goodsName,goodsDesc,pinyin,upqty,downqty,"
                   "status,imageUrl,creator,createTime,updateLastUser,updateLastTime)"
                   " values (@id,1,'N9','新货品','','XHP',0,0,'启用','','他人','2024-05-06 07:08:09','他人',"
                   "'2024-05-06 07:08:09')"
                   ";insert into tb_goods_detail (id,headId,isDefault,rowNo,unit,packQty)"
                   " values ((select max(id)+1 from tb_goods_detail),@id,1,1,'件',1)")
            << "select goodsCode||'/'||(select count(*) from tb_goods_detail where headId=@id)"
               " from tb_goods_head where id=@id"
            << "N9/1" << kGoodsChangedDelete;
        QTest::newRow("goods, name changed")
            << int(kGoodsSave) << "update tb_goods_head set goodsName='他人改名' where id=@id"
            << "select goodsName from tb_goods_head where id=@id"
            << "他人改名" << kGoodsChangedDelete;
        QTest::newRow("goods, default unit's 进货价 changed")
            << int(kGoodsSave) << "update tb_goods_detail set inPrice=13 where headId=@id and isDefault=1"
            << "select inPrice from tb_goods_detail where headId=@id and isDefault=1"
            << "13" << kGoodsChangedDelete;
        QTest::newRow("goods, creation stamp (not written)")
            << int(kGoodsSave) << "update tb_goods_head set createTime='2001-02-03 04:05:06' where id=@id"
            << goodsCount << "0" << QString();
        QTest::newRow("goods, deleted elsewhere") << int(kGoodsSave) << deleteGoods << goodsCount << "0" << QString();
        QTest::newRow("goods, nobody changed it") << int(kGoodsSave) << QString() << goodsCount << "0" << QString();
        QTest::newRow("goods, right after its own save")
            << int(kGoodsSave) << kOwnSave << goodsCount << "0" << QString();
        QTest::newRow("goods, added on the screen")
            << int(kNewGoodsSave) << QString() << goodsCount << "0" << QString();

        const QString locationCode = QStringLiteral("select locationCode from tb_location where id=@id");
        const QString locationCount = QStringLiteral("select count(*) from tb_location where id=@id");
        QTest::newRow("location, deleted and made anew under its id")
            << int(kLocationSave)
            << "delete from tb_location where id=@id;"
               "insert into tb_location (id,locationCode,uname,capacity,parentId,orderby,isLock,isVirtual,state,"
               "remark) values (@id,'N9','新库位',0,0,0,0,0,1,'')"
            << locationCode << "N9" << kChangedDelete;
        QTest::newRow("location, name changed")
            << int(kLocationSave) << "update tb_location set uname='他人改名' where id=@id"
            << "select uname from tb_location where id=@id"
            << "他人改名" << kChangedDelete;
        QTest::newRow("location, sort number (not written)")
            << int(kLocationSave) << "update tb_location set orderby=9 where id=@id" << locationCount << "0"
            << QString();
        QTest::newRow("location, deleted elsewhere")
            << int(kLocationSave) << "delete from tb_location where id=@id" << locationCount << "0" << QString();
        QTest::newRow("location, nobody changed it")
            << int(kLocationSave) << QString() << locationCount << "0" << QString();
        QTest::newRow("location, right after its own save")
            << int(kLocationSave) << kOwnSave << locationCount << "0" << QString();
        QTest::newRow("location, added on the screen")
            << int(kNewLocationSave) << QString() << locationCount << "0" << QString();
    }
    void deleteAfterAChangeElsewhere()
    {
        QFETCH(int, kind);
        QFETCH(QString, elsewhere);
        QFETCH(QString, probe);
        QFETCH(QString, probed);
        QFETCH(QString, refusal);
        MessageRecorder messages;
        const std::unique_ptr<Editor> e = editor(kind);
        const int id = e->open();
        QVERIFY(id > 0);
        if (elsewhere == kOwnSave) {
            e->type(1);
            e->save();
            QVERIFY2(messages.lastText() == QStringLiteral("保存成功!") || messages.lastText() == QStringLiteral("设置成功!"),
                     qPrintable(messages.lastText()));
            QVERIFY(e->isStored(1));
        } else {
            writeElsewhere(folder->path(), elsewhere, id);
        }

        messages.clear();
        e->pick(1);
        e->remove();
        QVERIFY(!messages.messages.isEmpty());
        const Message said = messages.messages.last();
        QCOMPARE(said.text, refusal.isEmpty() ? QStringLiteral("删除成功!") : refusal);
        QCOMPARE(said.icon, refusal.isEmpty() ? MsgBox::Information : MsgBox::Exclamation);
        QCOMPARE(said.title, e->title);
        QCOMPARE(firstValue(probe, id), probed);
        if (!refusal.isEmpty()) {
            QVERIFY(!messages.texts().contains(QStringLiteral("删除成功!")));
            QVERIFY(e->holds());
            return;
        }
        // The unit leaves the grid, the location the tree and the frame; the goods panel is not cleared.
        if (kind != kGoodsSave && kind != kNewGoodsSave)
            QVERIFY(!e->holds());
        if (kind != kUnitDelete)
            return;
        // a second 删除 right after the first
        messages.clear();
        e->pick(2);
        e->remove();
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("删除成功!")});
        QVERIFY(!e->holds());
        QCOMPARE(firstValue(QStringLiteral("select count(*) from tb_goods_detail where headId=@id"), id),
                 QStringLiteral("1"));
    }

    // The unit 盒 selected on this screen, while another program deletes the goods item and enters a
    // corrected one through its own screen, the same two steps. Entered so, the new item repeats the
    // goods id, its units' ids and their default marks, and with the same units typed, every column
    // of every unit; 删除 of 盒 is refused and deletes nothing.
    void unitDeleteAfterAnotherProgramMadeTheItemAnew_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("units");  // the new item's units afterwards: unit, bar code, 进货价
        QTest::newRow("other bar codes and prices")
            << kDeleteAndEnterAnewMode << "个::12.0,盒:NEW-1:70.0,箱:NEW-2:140.0";
        QTest::newRow("the same units") << kDeleteAndEnterAgainMode << "个::12.0,盒:OLD-1:20.0,箱:OLD-2:40.0";
    }
    void unitDeleteAfterAnotherProgramMadeTheItemAnew()
    {
        QFETCH(QString, mode);
        QFETCH(QString, units);
        MessageRecorder messages;
        addGoodsType();
        UnitDelete e;
        e.enter(QStringLiteral("G001"), QStringLiteral("螺丝"), {{"OLD-1", "盒", "10", "20"}, {"OLD-2", "箱", "20", "40"}});
        QCOMPARE(messages.lastText(), QStringLiteral("保存成功!"));
        const int id = e.id;
        const QString unitsCodesAndPrices = QStringLiteral(
            "select group_concat(unit||':'||ifnull(goodsDetailCode,'')||':'||inPrice,',') from"
            " (select unit,goodsDetailCode,inPrice from tb_goods_detail where headId=@id order by rowNo)");
        QCOMPARE(firstValue(unitsCodesAndPrices, id), QStringLiteral("个::12.0,盒:OLD-1:20.0,箱:OLD-2:40.0"));
        const QString idsAndMarks = QStringLiteral(
            "select group_concat(id||':'||isDefault,',') from"
            " (select id,isDefault from tb_goods_detail where headId=@id order by id)");
        const QString before = firstValue(idsAndMarks, id);
        e.reopen();
        e.pick(1);

        const QStringList said = otherWorkstation(mode.toLatin1().constData(), folder->path(), id);
        QVERIFY2(said.contains(QStringLiteral("货品信息|删除成功!")), qPrintable(said.join(QLatin1Char('\n'))));
        QCOMPARE(said.value(said.size() - 1), QStringLiteral("货品信息|保存成功!"));
        QCOMPARE(firstValue(QStringLiteral("select goodsCode||goodsName from tb_goods_head where id=@id"), id),
                 QStringLiteral("G002垫片"));
        QCOMPARE(firstValue(idsAndMarks, id), before);
        QCOMPARE(firstValue(unitsCodesAndPrices, id), units);

        messages.clear();
        e.remove();
        QCOMPARE(messages.texts(), QStringList{kGoodsChangedDelete});
        QCOMPARE(messages.messages.last().title, QStringLiteral("货品信息"));
        QCOMPARE(firstValue(unitsCodesAndPrices, id), units);
        QVERIFY(e.holds());
    }
};

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    if (argc == 4
        && (QByteArray(argv[1]) == kWorkstationMode || QByteArray(argv[1]) == kDeleteAndEnterAnewMode
            || QByteArray(argv[1]) == kDeleteAndEnterAgainMode))
        return runWorkstation(argv[1], QString::fromLocal8Bit(argv[2]), QByteArray(argv[3]).toInt());
    TstChangedElsewhere t;
    return QTest::qExec(&t, argc, argv);
}
#include "tst_records_changed_elsewhere.moc"
