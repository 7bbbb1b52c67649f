// The storage location screen, driven by its controls on a copy of the shipped database.
#include "ListView.h"
#include "RecordsScreens.h"
#include "RecordsSelectKinds.h"
#include "ScreenRegistry.h"
#include "TestSupport.h"
#include "TestSupportUi.h"
#include "TreeNodes.h"
#include "VSFlexGrid.h"
#include "dal_location.h"
#include "frmLocation.h"
#include "frm_department_fun.h"
#include "frm_select.h"
#include "m_SysVar.h"
#include "m_user.h"
#include "mod_public.h"
#include "sqlHelper.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolBar>
#include <QTreeWidget>

using namespace TestSupport;

namespace {

const QString kAllRights =
    QStringLiteral("locationInfor,locationInfor_save,locationInfor_update,locationInfor_delete,0");

QString text(QWidget* form, const char* box) { return Child<QLineEdit>(form, box)->text(); }
void setText(QWidget* form, const char* box, const QString& t) { Child<QLineEdit>(form, box)->setText(t); }

int add(const QString& code, int parentId = 0, const QString& name = QString())
{
    m_location m;
    m.locationCode = code;
    m.uname = name.isEmpty() ? QStringLiteral("库位") + code : name;
    m.parentId = parentId;
    m.state = 1;
    return dal_location().Add(m);
}

m_location stored(int id) { return dal_location().GetModel(id); }

int locationCount() { return FirstColumn(QStringLiteral("select count(*) from tb_location")).value(0).toInt(); }

QTreeWidget* tree(QWidget* form) { return Child<QTreeWidget>(form, "tv_Location"); }
ListView* list(QWidget* form) { return Child<ListView>(form, "lstView_LocationDetail"); }

QTreeWidgetItem* node(QWidget* form, int id) { return TreeNodes::Find(tree(form), QStringLiteral("key_%1").arg(id)); }

// Clicks the location's node in the tree, as the user picks it.
bool clickNode(QWidget* form, int id) { return ClickItem(tree(form), node(form, id)); }

// The keys of the list's items in the order shown.
QStringList listedKeys(QWidget* form)
{
    QStringList keys;
    for (int i = 0; i < list(form)->ItemCount(); ++i)
        keys << list(form)->ItemKey(i);
    return keys;
}

QString key(int id) { return QStringLiteral("key_%1").arg(id); }

QStringList texts(const QList<Message>& messages)
{
    QStringList t;
    for (const Message& m : messages)
        t << m.text;
    return t;
}

// Fills the edit frame as a user types a location.
void fill(QWidget* form, const QString& name, const QString& code)
{
    setText(form, "txt_name", name);
    setText(form, "txt_locationCode", code);
}

void addStockRow(const char* table, int locationId)
{
    sqlHelper::ExecuteNonQuery(QStringLiteral("insert into ") + QString::fromLatin1(table)
                                   + QStringLiteral(" (headId, goodsId, locationId, qty) values (1, 1, @locationId, 1)"),
                               {{QStringLiteral("@locationId"), locationId}});
}

}  // namespace

class TstLocationScreen : public QObject {
    Q_OBJECT

    std::unique_ptr<ProgramFolder> folder;

private slots:
    void initTestCase() { RecordsSelectKinds::Register(); }
    void init()
    {
        folder = std::make_unique<ProgramFolder>();
        QVERIFY(folder->isValid());
        SysVar.Sys_funJoinCode = kAllRights;
        SysVar.Sys_locationJoinId = QStringLiteral("0");
    }
    void cleanup()
    {
        folder.reset();
        CurrentUser = m_user();
    }

    // The shipped table is empty: the root alone, no rows; the first location gets id 1 and shows
    // under the root. The parts of the screen are there in their order.
    void emptyTableAndFirstLocation()
    {
        MessageRecorder messages;
        frmLocation form;
        form.show();
        QCOMPARE(form.windowTitle(), QStringLiteral("库位信息"));
        QCOMPARE(tree(&form)->topLevelItemCount(), 1);
        QTreeWidgetItem* root = tree(&form)->topLevelItem(0);
        QCOMPARE(TreeNodes::Key(root), QStringLiteral("key_0"));
        QCOMPARE(root->text(0), QStringLiteral("库位信息"));
        QCOMPARE(TreeNodes::Image(root), QStringLiteral("location"));
        QCOMPARE(root->childCount(), 0);
        QCOMPARE(Child<QLabel>(&form, "lb_rowCount")->text(), QStringLiteral("找到[0]条信息"));
        QCOMPARE(list(&form)->ItemCount(), 0);
        QVERIFY(messages.messages.isEmpty());

        QStringList buttons;
        for (QAction* a : Child<QToolBar>(&form, "utoolbar")->actions())
            buttons << (a->isSeparator() ? QStringLiteral("|") : a->objectName());
        QCOMPARE(buttons, QStringList({"add_location", "save_location", "delete_location", "print_location", "|", "refresh",
                                       "view", "|", "close"}));
        QCOMPARE(Child<QAction>(&form, "print_location")->toolTip(), QStringLiteral("打印选中库位标签"));
        Trigger(&form, "print_location");
        QCOMPARE(messages.lastText(), QStringLiteral("请连接条码打印机!"));
        QCOMPARE(messages.messages.last().title, QStringLiteral("库位信息"));
        QStringList menu;
        for (QAction* a : Child<QMenu>(&form, "node_edit")->actions())
            menu << a->objectName();
        QCOMPARE(menu, QStringList({"menu_refresh", "menu_delete", "menu_add"}));
        QVERIFY(!Child<QLineEdit>(&form, "txt_parentLocationCode")->isEnabled());
        QCOMPARE(Child<QLineEdit>(&form, "txt_name")->maxLength(), 50);
        QCOMPARE(Child<QLineEdit>(&form, "txt_capacity")->maxLength(), 20);
        QCOMPARE(Child<QLineEdit>(&form, "txt_KeyWord")->maxLength(), 50);
        QVERIFY(!Child<QLineEdit>(&form, "txt_id")->isVisible());

        messages.clear();
        Trigger(&form, "add_location");
        QCOMPARE(text(&form, "txt_capacity"), QStringLiteral("0"));
        QVERIFY(Child<QCheckBox>(&form, "chk_start")->isChecked());
        fill(&form, QStringLiteral("一号库"), QStringLiteral("K-01"));
        Trigger(&form, "save_location");
        QCOMPARE(texts(messages.messages), QStringList({"确认保存库位!", "保存成功!"}));
        QCOMPARE(messages.messages.last().title, QStringLiteral("库位信息"));
        QCOMPARE(text(&form, "txt_id"), QStringLiteral("1"));
        QCOMPARE(stored(1).locationCode, QStringLiteral("K-01"));
        QCOMPARE(stored(1).parentId, 0);
        QVERIFY(node(&form, 1));
        QCOMPARE(node(&form, 1)->parent(), root);
        QCOMPARE(node(&form, 1)->text(0), QStringLiteral("K-01"));
        QCOMPARE(list(&form)->ItemCount(), 0);  // the list waits for the next search
        QVERIFY(clickNode(&form, 0));
        QCOMPARE(listedKeys(&form), QStringList({key(1)}));
        QCOMPARE(Child<QLabel>(&form, "lb_rowCount")->text(), QStringLiteral("找到[1]条信息"));
        QCOMPARE(text(&form, "txt_id"), QString());  // the root shows no location
    }

    // The save's refusals come in order and write nothing; a location keeps its own code.
    void saveRefusals_data()
    {
        QTest::addColumn<bool>("existing");  // edit the stored B-1 instead of a new location
        QTest::addColumn<QString>("rights");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QStringList>("expected");
        const QStringList refused{QStringLiteral("功能受限,请与系统管理联系!")};
        QTest::newRow("no save right, blank fields")
            << false << QStringLiteral("locationInfor_update,0") << QString() << QString() << refused;
        QTest::newRow("no update right") << true << QStringLiteral("locationInfor_save,0") << QStringLiteral("乙")
                                         << QStringLiteral("B-1") << refused;
        QTest::newRow("blank name") << false << kAllRights << QStringLiteral("  ") << QStringLiteral("C-1")
                                    << QStringList({"库位名称不能为空!"});
        QTest::newRow("blank code") << false << kAllRights << QStringLiteral("丙") << QStringLiteral(" ")
                                    << QStringList({"库位编码不能为空!"});
        QTest::newRow("another location's code")
            << false << kAllRights << QStringLiteral("丙") << QStringLiteral("A-1")
            << QStringList({"确认保存库位!", "库位编号[A-1]重复!"});
        QTest::newRow("another's code in other letter case")
            << true << kAllRights << QStringLiteral("乙") << QStringLiteral("a-1")
            << QStringList({"确认保存库位!", "库位编号[a-1]重复!"});
        QTest::newRow("its own code passes") << true << kAllRights << QStringLiteral("乙二") << QStringLiteral("B-1")
                                             << QStringList({"确认保存库位!", "保存成功!"});
    }
    void saveRefusals()
    {
        QFETCH(bool, existing);
        QFETCH(QString, rights);
        QFETCH(QString, name);
        QFETCH(QString, code);
        QFETCH(QStringList, expected);
        add(QStringLiteral("A-1"));
        const int b = add(QStringLiteral("B-1"), 0, QStringLiteral("乙"));
        MessageRecorder messages;
        frmLocation form;
        form.show();
        if (existing)
            QVERIFY(clickNode(&form, b));
        else
            Trigger(&form, "add_location");
        fill(&form, name, code);
        SysVar.Sys_funJoinCode = rights;
        messages.clear();
        Trigger(&form, "save_location");
        QCOMPARE(texts(messages.messages), expected);
        QCOMPARE(locationCount(), 2);
        const bool saved = expected.last() == QStringLiteral("保存成功!");
        QCOMPARE(stored(b).uname, saved ? name : QStringLiteral("乙"));
        QCOMPARE(text(&form, "txt_id"), existing ? QString::number(b) : QString());
    }

    // A parent is refused when it is the location itself or below it, and when the walk up from it
    // meets a loop; a sibling is accepted and the node moves under it.
    void parentChoice_data()
    {
        QTest::addColumn<QString>("parent");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("itself") << "S" << false;
        QTest::newRow("a child") << "C" << false;
        QTest::newRow("a grandchild") << "G" << false;
        QTest::newRow("a parent whose ancestors loop") << "X" << false;
        QTest::newRow("a sibling") << "T" << true;
    }
    void parentChoice()
    {
        QFETCH(QString, parent);
        QFETCH(bool, accepted);
        QMap<QString, int> ids;
        ids["S"] = add(QStringLiteral("S"));
        ids["C"] = add(QStringLiteral("C"), ids["S"]);
        ids["G"] = add(QStringLiteral("G"), ids["C"]);
        ids["T"] = add(QStringLiteral("T"));
        ids["X"] = add(QStringLiteral("X"));
        ids["Y"] = add(QStringLiteral("Y"), ids["X"]);
        // a loop already in the data: X under Y under X
        sqlHelper::ExecuteNonQuery(QStringLiteral("update tb_location set parentId=@p where id=@id"),
                                   {{QStringLiteral("@p"), ids["Y"]}, {QStringLiteral("@id"), ids["X"]}});
        MessageRecorder messages;
        frmLocation form;
        form.show();
        QVERIFY(clickNode(&form, ids["S"]));
        QVERIFY(clickNode(&form, ids["C"]));
        QVERIFY(clickNode(&form, ids["S"]));
        QCOMPARE(text(&form, "txt_name"), QStringLiteral("库位S"));
        setText(&form, "txt_parentId", QString::number(ids[parent]));
        messages.clear();
        Trigger(&form, "save_location");
        QCOMPARE(messages.lastText(),
                 accepted ? QStringLiteral("保存成功!") : QStringLiteral("不能设置该项目为父节点,请重新选择!"));
        QCOMPARE(stored(ids["S"]).parentId, accepted ? ids[parent] : 0);
        QCOMPARE(node(&form, ids["S"])->parent(), accepted ? node(&form, ids["T"]) : tree(&form)->topLevelItem(0));
    }

    // The parent picked in the lookup dialog, then "清空"; "新建" on the root makes a top-level
    // location, "新建" on a node a child of it.
    void parentFromLookupAndNewUnderNode()
    {
        const int top = add(QStringLiteral("P-1"));
        const int other = add(QStringLiteral("P-2"));
        SetSessionList(QStringLiteral("l"), QStringLiteral("%1,%2,0").arg(top).arg(other));
        MessageRecorder messages;
        frmLocation form;
        form.show();

        QVERIFY(clickNode(&form, 0));
        Trigger(&form, "menu_add");
        QCOMPARE(text(&form, "txt_parentLocationCode"), QStringLiteral("库位信息"));
        QCOMPARE(text(&form, "txt_parentId"), QStringLiteral("0"));
        fill(&form, QStringLiteral("顶层"), QStringLiteral("Q-1"));
        Trigger(&form, "save_location");
        QCOMPARE(messages.lastText(), QStringLiteral("保存成功!"));
        const int q = text(&form, "txt_id").toInt();
        QCOMPARE(stored(q).parentId, 0);
        QCOMPARE(node(&form, q)->parent(), tree(&form)->topLevelItem(0));

        // under a node whose children were never read: the node reads them all and opens
        QVERIFY(clickNode(&form, top));
        Trigger(&form, "menu_add");
        QCOMPARE(text(&form, "txt_parentLocationCode"), QStringLiteral("P-1"));
        fill(&form, QStringLiteral("子库"), QStringLiteral("P-1-1"));
        messages.clear();
        Trigger(&form, "save_location");
        QCOMPARE(messages.lastText(), QStringLiteral("保存成功!"));
        const int child = text(&form, "txt_id").toInt();
        QCOMPARE(node(&form, child)->parent(), node(&form, top));

        // the child moves under P-2, picked by its code in the lookup dialog
        OnNextModal([&](QWidget* modal) {
            auto* dialog = qobject_cast<frm_select*>(modal);
            QVERIFY(dialog);
            auto* grid = Child<VSFlexGrid>(dialog, "vgInput");
            int chosen = -1;
            for (int r = grid->FixedRows(); r < grid->Rows(); ++r)
                if (grid->TextMatrix(r, 3) == QStringLiteral("P-2"))
                    chosen = r;
            grid->Select(chosen, 3);
            QTest::mouseClick(Child<QPushButton>(dialog, "B_SelectInput"), Qt::LeftButton);
        });
        QTest::mouseClick(Child<QPushButton>(&form, "btn_setParent"), Qt::LeftButton);
        QCOMPARE(text(&form, "txt_parentLocationCode"), QStringLiteral("P-2"));
        QCOMPARE(text(&form, "txt_parentId"), QString::number(other));
        messages.clear();
        Trigger(&form, "save_location");
        QCOMPARE(messages.lastText(), QStringLiteral("保存成功!"));
        QCOMPARE(stored(child).parentId, other);
        QCOMPARE(node(&form, child)->parent(), node(&form, other));

        QTest::mouseClick(Child<QPushButton>(&form, "btn_clearParent"), Qt::LeftButton);
        QCOMPARE(text(&form, "txt_parentLocationCode"), QString());
        QCOMPARE(text(&form, "txt_parentId"), QString());

        // no node selected: "新建" asks for one
        tree(&form)->clearSelection();
        messages.clear();
        Trigger(&form, "menu_add");
        QCOMPARE(texts(messages.messages), QStringList({"请选择父节点!"}));
    }

    // A save that stores a parent finds it, inside its write, under the code the frame shows: a new
    // location under the node it was made under (B-01-1 under B-01, the newest location), or a
    // shown one under a parent chosen since. B-01 deleted elsewhere before 保存 (the new location
    // would draw its id), or deleted and made anew under its id as B-09, refuses the save and
    // nothing is stored. B-01 there, and the top level, save as before.
    void parentFoundAsShown_data()
    {
        QTest::addColumn<bool>("isNew");  // B-01-1 made under B-01; else C-1 moved under it
        QTest::addColumn<QString>("elsewhere");  // another workstation's write before 保存 (@id: B-01)
        QTest::addColumn<bool>("topLevel");  // the parent cleared instead (清空)
        QTest::addColumn<QString>("refusal");  // empty: saved
        const QString gone = QStringLiteral("上级库位[B-01]不存在,请重新打开后再保存!");
        const QString remove = QStringLiteral("delete from tb_location where id=@id");
        const QString anew =
            remove + QStringLiteral(";insert into tb_location (id,locationCode,uname) values (@id,'B-09','他人库位')");
        for (const bool isNew : {true, false}) {
            const QByteArray what = isNew ? "new location" : "moved location";
            QTest::newRow(what + ", parent deleted") << isNew << remove << false << gone;
            QTest::newRow(what + ", parent made anew as B-09") << isNew << anew << false << gone;
            QTest::newRow(what + ", parent there") << isNew << QString() << false << QString();
            QTest::newRow(what + ", top level, former parent deleted") << isNew << remove << true << QString();
        }
    }
    void parentFoundAsShown()
    {
        QFETCH(bool, isNew);
        QFETCH(QString, elsewhere);
        QFETCH(bool, topLevel);
        QFETCH(QString, refusal);
        const int moved = isNew ? 0 : add(QStringLiteral("C-1"));
        const int parent = add(QStringLiteral("B-01"));
        MessageRecorder messages;
        frmLocation form;
        form.show();
        QVERIFY(clickNode(&form, isNew ? parent : moved));
        if (isNew) {
            Trigger(&form, "menu_add");
            fill(&form, QStringLiteral("一号位"), QStringLiteral("B-01-1"));
        } else {
            setText(&form, "txt_parentLocationCode", QStringLiteral("B-01"));  // as 选择 sets them
            setText(&form, "txt_parentId", QString::number(parent));
        }
        if (topLevel)
            QTest::mouseClick(Child<QPushButton>(&form, "btn_clearParent"), Qt::LeftButton);
        ExecEach(elsewhere, {{QStringLiteral("@id"), parent}});
        const QString rows = QStringLiteral("select group_concat(id||locationCode||parentId) from tb_location");
        const QStringList before = FirstColumn(rows);
        messages.clear();
        Trigger(&form, "save_location");
        QCOMPARE(texts(messages.messages), (QStringList{QStringLiteral("确认保存库位!"),
                                                        refusal.isEmpty() ? QStringLiteral("保存成功!") : refusal}));
        QCOMPARE(messages.messages.last().title, QStringLiteral("库位信息"));
        QCOMPARE(messages.messages.last().icon, refusal.isEmpty() ? MsgBox::Information : MsgBox::Exclamation);
        if (!refusal.isEmpty()) {
            QCOMPARE(FirstColumn(rows), before);
            QCOMPARE(text(&form, "txt_id"), isNew ? QString() : QString::number(moved));
            return;
        }
        const int saved = text(&form, "txt_id").toInt();
        QCOMPARE(stored(saved).locationCode, isNew ? QStringLiteral("B-01-1") : QStringLiteral("C-1"));
        QCOMPARE(stored(saved).parentId, topLevel ? 0 : parent);
        QVERIFY(saved != stored(saved).parentId);
    }

    // A shown location keeps the parent it is stored under: that parent recoded elsewhere refuses
    // nothing when only the remark changed here (its parent was not chosen since it was shown).
    void keptParentIsNotLookedUp()
    {
        const int parent = add(QStringLiteral("B-01"));
        const int shown = add(QStringLiteral("C-1"), parent);
        MessageRecorder messages;
        frmLocation form;
        form.show();
        form.show_LocationInfor(shown);
        QCOMPARE(text(&form, "txt_parentLocationCode"), QStringLiteral("B-01"));
        sqlHelper::ExecuteNonQuery(QStringLiteral("update tb_location set locationCode='B-09' where id=@id"),
                                   {{"@id", parent}});
        Child<QPlainTextEdit>(&form, "txt_remark")->setPlainText(QStringLiteral("新备注"));
        Trigger(&form, "save_location");
        QCOMPARE(texts(messages.messages), QStringList({"确认保存库位!", "保存成功!"}));
        QCOMPARE(stored(shown).remark, QStringLiteral("新备注"));
        QCOMPARE(stored(shown).parentId, parent);
    }

    // A-01 moved under B-01 while another workstation's 库位信息 moves B-01 under A-01, its save
    // landing while this save waits for the write lock: the parent is checked against the parents
    // as the file holds them inside the write, so the save is refused and no location is its own
    // ancestor. The move alone saves.
    void oppositeMoveWhileTheSaveWaits_data()
    {
        QTest::addColumn<QString>("elsewhere");  // @id: A-01
        QTest::addColumn<QString>("last");
        QTest::newRow("opposite move stored") << "update tb_location set parentId=@id where locationCode='B-01'"
                                              << "不能设置该项目为父节点,请重新选择!";
        QTest::newRow("nothing stored") << ""
                                        << "保存成功!";
    }
    void oppositeMoveWhileTheSaveWaits()
    {
        QFETCH(QString, elsewhere);
        QFETCH(QString, last);
        const int a = add(QStringLiteral("A-01"));
        const int b = add(QStringLiteral("B-01"));
        MessageRecorder messages;
        frmLocation form;
        form.show();
        QVERIFY(clickNode(&form, a));
        setText(&form, "txt_parentLocationCode", QStringLiteral("B-01"));  // as 选择 sets them
        setText(&form, "txt_parentId", QString::number(b));
        messages.clear();
        {
            WriteBeforeNextWrite other(folder->dbPath(), elsewhere, a);
            QVERIFY(other.isHeld());
            Trigger(&form, "save_location");
            QCOMPARE(other.outcome(), QString());
        }
        QCOMPARE(texts(messages.messages), (QStringList{QStringLiteral("确认保存库位!"), last}));
        QCOMPARE(messages.messages.last().title, QStringLiteral("库位信息"));
        const bool saved = last == QStringLiteral("保存成功!");
        QCOMPARE(stored(a).parentId, saved ? b : 0);
        QCOMPARE(stored(b).parentId, saved ? 0 : a);
        QCOMPARE(FirstColumn(QStringLiteral("select count(*) from (with recursive up(id,anc) as (select id,parentId "
                                            "from tb_location union select up.id,t.parentId from up join tb_location t "
                                            "on t.id=up.anc) select id from up where id=anc)")),
                 QStringList{QStringLiteral("0")});
    }

    // A stock-in row stored by another workstation after the delete's question, before its write:
    // the guard counted inside the write keeps the location.
    void guardStoredWhileTheDeleteWaits()
    {
        const int id = add(QStringLiteral("D-1"));
        MessageRecorder messages;
        frmLocation form;
        form.show();
        QVERIFY(clickNode(&form, id));
        messages.clear();
        {
            WriteBeforeNextWrite other(
                folder->dbPath(),
                QStringLiteral("insert into tb_rk_detail (headId,goodsId,locationId,qty) values (1,1,@id,1)"), id);
            QVERIFY(other.isHeld());
            Trigger(&form, "delete_location");
            QCOMPARE(other.outcome(), QString());
        }
        QCOMPARE(texts(messages.messages), QStringList({"是否删除当前库位?", "当前库位在入库表已经建账,不能删除!"}));
        QCOMPARE(messages.messages.last().title, QStringLiteral("库位信息"));
        QCOMPARE(stored(id).id, id);
        QVERIFY(node(&form, id));
    }

    // A location in use is not deleted: its first guard in order speaks; an unused one goes.
    void deleteGuards_data()
    {
        QTest::addColumn<bool>("child");
        QTest::addColumn<bool>("stockIn");
        QTest::addColumn<bool>("stockOut");
        QTest::addColumn<QString>("expected");
        QTest::newRow("a child and a stock-in row") << true << true << false << "当前库位存在子项目,不能删除!";
        QTest::newRow("stock-in rows only") << false << true << false << "当前库位在入库表已经建账,不能删除!";
        QTest::newRow("stock-out rows only") << false << false << true << "当前库位在出库表已经建账,不能删除!";
        QTest::newRow("unused") << false << false << false << "删除成功!";
    }
    void deleteGuards()
    {
        QFETCH(bool, child);
        QFETCH(bool, stockIn);
        QFETCH(bool, stockOut);
        QFETCH(QString, expected);
        const int id = add(QStringLiteral("D-1"));
        const int bystander = add(QStringLiteral("D-2"));
        if (child)
            add(QStringLiteral("D-1-1"), id);
        if (stockIn)
            addStockRow("tb_rk_detail", id);
        if (stockOut)
            addStockRow("tb_ck_detail", id);
        addStockRow("tb_ck_detail", bystander);
        const int before = locationCount();
        MessageRecorder messages;
        frmLocation form;
        form.show();
        QVERIFY(clickNode(&form, id));
        messages.clear();
        Trigger(&form, "delete_location");
        QCOMPARE(texts(messages.messages), QStringList({"是否删除当前库位?", expected}));
        const bool deleted = expected == QStringLiteral("删除成功!");
        QCOMPARE(locationCount(), deleted ? before - 1 : before);
        QCOMPARE(stored(id).id, deleted ? 0 : id);
        QCOMPARE(node(&form, id) == nullptr, deleted);
        QCOMPARE(text(&form, "txt_id"), deleted ? QString() : QString::number(id));
    }

    // A location granted in 权限设置 takes its rights with it when it is deleted: the next
    // location, under the freed id, is granted to no department until the rights editor grants it.
    void deletedLocationTakesItsRights()
    {
        add(QStringLiteral("K-01"), 0, QStringLiteral("一号库"));
        ActAsDepartment(1);
        MessageRecorder messages;
        frmLocation form;
        form.show();
        const auto addLocation = [&](const QString& name, const QString& code) {
            Trigger(&form, "add_location");
            fill(&form, name, code);
            Trigger(&form, "save_location");
            QCOMPARE(messages.lastText(), QStringLiteral("保存成功!"));
        };
        // 权限设置 on 仓储部's 库位选择权限: the node of the location.
        const auto rightsNode = [](frm_department_fun& rights, int id) {
            rights.show();
            auto* departments = Child<QTreeWidget>(&rights, "tv_department");
            ClickItem(departments, TreeNodes::Find(departments, QStringLiteral("key_2")));
            Child<QPushButton>(&rights, "btn_utype_1")->click();
            return TreeNodes::Find(Child<QTreeWidget>(&rights, "tv_funTree"), QStringLiteral("key%1").arg(id));
        };
        const QString granted = QStringLiteral("select group_concat(departmentId) from tb_location_fun where locationId=2");

        addLocation(QStringLiteral("临时库"), QStringLiteral("K-02"));
        QCOMPARE(text(&form, "txt_id"), QStringLiteral("2"));
        {
            frm_department_fun rights;
            QTreeWidgetItem* node = rightsNode(rights, 2);
            QVERIFY(node);
            node->setCheckState(0, Qt::Checked);
            Trigger(&rights, "save");
            QCOMPARE(messages.lastText(), QStringLiteral("权限保存成功!"));
        }
        QCOMPARE(FirstColumn(granted), QStringList{"2"});

        QVERIFY(clickNode(&form, 2));
        Trigger(&form, "delete_location");
        QCOMPARE(messages.lastText(), QStringLiteral("删除成功!"));
        QCOMPARE(FirstColumn(granted), QStringList{QString()});

        addLocation(QStringLiteral("外借库"), QStringLiteral("K-03"));
        QCOMPARE(text(&form, "txt_id"), QStringLiteral("2"));
        QCOMPARE(mod_public::GetJoinIds(1, QStringLiteral("l")), QStringLiteral("0"));
        QCOMPARE(mod_public::GetJoinIds(2, QStringLiteral("l")), QStringLiteral("0"));
        frm_department_fun rights;
        QTreeWidgetItem* node = rightsNode(rights, 2);
        QVERIFY(node);
        QCOMPARE(node->text(0), QStringLiteral("外借库"));
        QVERIFY(!TreeNodes::Checked(node));
    }

    // A delete the database refuses shows the engine's text titled "System"; the location stays,
    // shown as it was.
    void deleteRefusedByTheDatabase()
    {
        const int id = add(QStringLiteral("K-1"));
        sqlHelper::ExecuteSql(QStringLiteral("create trigger keep_location before delete on tb_location"
                                             " begin select raise(abort,'库位被引用'); end"));
        MessageRecorder messages;
        frmLocation form;
        form.show();
        QVERIFY(clickNode(&form, id));
        messages.clear();
        Trigger(&form, "delete_location");
        QCOMPARE(texts(messages.messages), QStringList({"是否删除当前库位?", "库位被引用"}));
        QCOMPARE(messages.messages.last().title, QStringLiteral("System"));
        QCOMPARE(messages.messages.last().icon, MsgBox::Exclamation);
        QCOMPARE(stored(id).id, id);
        QVERIFY(node(&form, id));
        QCOMPARE(text(&form, "txt_id"), QString::number(id));
    }

    // Without the right only the refusal shows, even with an empty frame; an empty frame has no
    // record to delete.
    void deleteRefusals()
    {
        MessageRecorder messages;
        frmLocation form;
        SysVar.Sys_funJoinCode = QStringLiteral("locationInfor_save,0");
        Trigger(&form, "menu_delete");
        QCOMPARE(texts(messages.messages), QStringList({"功能受限,请与系统管理联系!"}));
        SysVar.Sys_funJoinCode = kAllRights;
        messages.clear();
        Trigger(&form, "delete_location");
        QCOMPARE(texts(messages.messages), QStringList({"当前记录不存在!"}));
    }

    // The list: four modes with the bullet on the chosen one, the seven columns, sorting both
    // ways by one header, the arrow keys walking the locations, the keyword search.
    void listModesSortAndKeys()
    {
        const int a = add(QStringLiteral("A1"), 0, QStringLiteral("北库"));
        const int b = add(QStringLiteral("b2"), 0, QStringLiteral("东库"));
        const int c = add(QStringLiteral("a10"), 0, QStringLiteral("西库"));
        const int below = add(QStringLiteral("A1-1"), a, QStringLiteral("北库一区"));
        MessageRecorder messages;
        frmLocation form;
        form.resize(1400, 700);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QStringList entries;
        for (QAction* entry : Child<QMenu>(&form, "viewMenu")->actions())
            entries << entry->text();
        QCOMPARE(entries, QStringList({"   详细信息", "   缩略图", "● 列表", "   图标"}));
        QCOMPARE(list(&form)->View(), int(ListView::lvwList));
        QCOMPARE(listedKeys(&form), QStringList({key(a), key(b), key(c)}));
        QCOMPARE(TreeNodes::Image(node(&form, a)), QStringLiteral("close"));
        QCOMPARE(TreeNodes::Image(node(&form, b)), QStringLiteral("open"));

        Trigger(&form, "detail_view");
        QCOMPARE(list(&form)->View(), int(ListView::lvwReport));
        entries.clear();
        for (QAction* entry : Child<QMenu>(&form, "viewMenu")->actions())
            entries << entry->text();
        QCOMPARE(entries, QStringList({"● 详细信息", "   缩略图", "   列表", "   图标"}));
        QStringList columns;
        for (int i = 0; i < list(&form)->ColumnCount(); ++i)
            columns << list(&form)->ColumnKey(i) + QLatin1Char(' ') + list(&form)->ColumnCaption(i)
                           + QLatin1Char(' ') + QString::number(list(&form)->ColumnWidth(i));
        QCOMPARE(columns, QStringList({"uname 库位名称 2000", "locationCode 库位编号 2000", "capacity 库容量 1200",
                                       "lockName 锁定 1200", "VirtualName 库位类别 1200", "stateName 状态 1200",
                                       "parentName 父节点 1500"}));
        QCOMPARE(list(&form)->ItemText(0, 5), QStringLiteral("启用"));

        // two clicks on the code's header: one way, then the other (A1 before a10 before b2)
        QHeaderView* header = list(&form)->Header();
        const QPoint onCode(header->sectionViewportPosition(1) + 5, header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, onCode);
        QCOMPARE(listedKeys(&form), QStringList({key(b), key(c), key(a)}));
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, onCode);
        QCOMPARE(listedKeys(&form), QStringList({key(a), key(c), key(b)}));
        Trigger(&form, "smallico_view");
        QCOMPARE(list(&form)->View(), int(ListView::lvwSmallIcon));
        QCOMPARE(list(&form)->ItemImage(0), QStringLiteral("home_min"));
        Trigger(&form, "ico_view");
        QCOMPARE(list(&form)->ItemImage(0), QStringLiteral("home_max"));
        QCOMPARE(listedKeys(&form), QStringList({key(a), key(c), key(b)}));  // the sort stays

        // a click shows the item; the arrow keys walk on
        QAbstractItemView* view = list(&form)->ActiveView();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(view->model()->index(0, 0)).center());
        QCOMPARE(text(&form, "txt_locationCode"), QStringLiteral("A1"));
        Trigger(&form, "detail_view");
        view = list(&form)->ActiveView();
        QTest::keyClick(view, Qt::Key_Down);
        QCOMPARE(text(&form, "txt_locationCode"), QStringLiteral("a10"));
        QTest::keyClick(view, Qt::Key_Down);
        QCOMPARE(text(&form, "txt_name"), QStringLiteral("东库"));
        QTest::keyClick(view, Qt::Key_Up);
        QCOMPARE(text(&form, "txt_locationCode"), QStringLiteral("a10"));

        // the keyword matches code and name joined, among the selected node's children; Enter in
        // the keyword box searches and keeps the focus there
        auto* keyword = Child<QLineEdit>(&form, "txt_KeyWord");
        keyword->setFocus();
        keyword->setText(QStringLiteral("0西"));
        QTest::keyClick(keyword, Qt::Key_Return);
        QCOMPARE(listedKeys(&form), QStringList({key(c)}));
        QCOMPARE(Child<QLabel>(&form, "lb_rowCount")->text(), QStringLiteral("找到[1]条信息"));
        QCOMPARE(QApplication::focusWidget(), keyword);
        keyword->clear();
        QVERIFY(clickNode(&form, a));
        QCOMPARE(listedKeys(&form), QStringList({key(below)}));
        QCOMPARE(list(&form)->ItemText(0, 6), QStringLiteral("北库"));
        QVERIFY(messages.messages.isEmpty());
    }

    // Enter and Down move to the next control, Up back; Enter in the remark box starts no line.
    void keysWalkTheFrame()
    {
        frmLocation form;
        form.show();
        form.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        auto* name = Child<QLineEdit>(&form, "txt_name");
        auto* code = Child<QLineEdit>(&form, "txt_locationCode");
        auto* remark = Child<QPlainTextEdit>(&form, "txt_remark");
        name->setFocus();
        QTest::keyClick(name, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), code);
        QTest::keyClick(code, Qt::Key_Up);
        QCOMPARE(QApplication::focusWidget(), name);
        QTest::keyClick(name, Qt::Key_Down);
        QCOMPARE(QApplication::focusWidget(), code);
        remark->setFocus();
        QTest::keyClicks(remark, QStringLiteral("ab"));
        QTest::keyClick(remark, Qt::Key_Return);
        QCOMPARE(remark->toPlainText(), QStringLiteral("ab"));
        QCOMPARE(QApplication::focusWidget(), Child<QCheckBox>(&form, "chk_start"));
    }

    // What the user types is stored as typed; the capacity is the number the text starts with.
    void textsStoredExactly_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("capacity");
        QTest::addColumn<double>("number");
        QTest::newRow("apostrophe") << "it's" << "12.5" << 12.5;
        QTest::newRow("injection") << "N:1) or (1=1" << "abc" << 0.0;
        QTest::newRow("wildcards") << "%_\\" << "7kg" << 7.0;
        QTest::newRow("Chinese and emoji") << "A区😀" << "" << 0.0;
    }
    void textsStoredExactly()
    {
        QFETCH(QString, typed);
        QFETCH(QString, capacity);
        QFETCH(double, number);
        add(QStringLiteral("other"));
        MessageRecorder messages;
        frmLocation form;
        Trigger(&form, "add_location");
        fill(&form, typed, typed);
        setText(&form, "txt_capacity", capacity);
        Child<QPlainTextEdit>(&form, "txt_remark")->setPlainText(typed);
        Trigger(&form, "save_location");
        QCOMPARE(messages.lastText(), QStringLiteral("保存成功!"));
        const m_location saved = stored(text(&form, "txt_id").toInt());
        QCOMPARE(saved.locationCode, typed);
        QCOMPARE(saved.uname, typed);
        QCOMPARE(saved.remark, typed);
        QCOMPARE(saved.capacity, number);
        QCOMPARE(locationCount(), 2);
        // shown again as stored, and a second save of it is no duplicate of itself
        form.show_LocationInfor(saved.id);
        QCOMPARE(text(&form, "txt_locationCode"), typed);
        messages.clear();
        Trigger(&form, "save_location");
        QCOMPARE(messages.lastText(), QStringLiteral("保存成功!"));
    }

    // The main window's entry "库位信息" opens this screen.
    void openedFromItsEntry()
    {
        ScreenRegistry::Clear();
        RecordsScreens::Register();
        std::unique_ptr<QWidget> screen(ScreenRegistry::Create(QStringLiteral("menu_location")));
        QVERIFY(qobject_cast<frmLocation*>(screen.get()));
        ScreenRegistry::Clear();
    }

    // A database error while the tree is read is shown titled "System"; after it the screen works.
    void readErrorLeavesTheScreenUsable()
    {
        const int id = add(QStringLiteral("L-1"));
        MessageRecorder messages;
        std::unique_ptr<frmLocation> form;
        {
            DatabaseLock lock(folder->dbPath());
            QVERIFY(lock.isHeld());
            form = std::make_unique<frmLocation>();
        }
        QCOMPARE(messages.messages.size(), 1);
        QCOMPARE(messages.messages[0].title, QStringLiteral("System"));
        QVERIFY(messages.messages[0].text.contains(QStringLiteral("locked")));
        QCOMPARE(tree(form.get())->topLevelItemCount(), 1);
        Trigger(form.get(), "refresh");
        QVERIFY(node(form.get(), id));
        QCOMPARE(list(form.get())->ItemCount(), 1);
    }

    // A location deleted by another workstation while shown: its update writes nothing.
    void updateOfALocationGoneMeanwhile()
    {
        const int id = add(QStringLiteral("G-1"));
        MessageRecorder messages;
        frmLocation form;
        form.show();
        QVERIFY(clickNode(&form, id));
        dal_location().Delete(id, dal_location::Seen(id));
        setText(&form, "txt_name", QStringLiteral("改名"));
        messages.clear();
        Trigger(&form, "save_location");
        QCOMPARE(texts(messages.messages), QStringList({"确认保存库位!", "当前记录不存在!"}));
        QCOMPARE(locationCount(), 0);
        QCOMPARE(node(&form, id)->text(0), QStringLiteral("G-1"));
    }
};

QTEST_MAIN(TstLocationScreen)
#include "tst_location_screen.moc"
