// The data dictionary screen and the lookup dialog, driven by their controls.
#include "DictionaryTree.h"
#include "SettingsSelectKinds.h"
#include "TestSupport.h"
#include "TestSupportUi.h"
#include "TreeNodes.h"
#include "VSFlexGrid.h"
#include "dal_dictionary.h"
#include "frm_dictionary.h"
#include "frm_select.h"
#include "m_SysVar.h"
#include "sqlHelper.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <functional>

using namespace TestSupport;

namespace {

const QString kAllRights =
    QStringLiteral("dictionary,dictionary_save,dictionary_update,dictionary_delete,0");

QString text(QWidget* form, const char* box) { return Child<QLineEdit>(form, box)->text(); }
void setText(QWidget* form, const char* box, const QString& t) { Child<QLineEdit>(form, box)->setText(t); }

QPushButton* typeButton(QWidget* form, int index)
{
    return form->findChild<QPushButton*>(QStringLiteral("btn_utype_%1").arg(index));
}

QTreeWidgetItem* node(QWidget* form, int id)
{
    return TreeNodes::Find(Child<QTreeWidget>(form, "tv_dictionary"), QStringLiteral("key_") + QString::number(id));
}

// Clicks the item's node in the tree, as the user picks an item.
bool clickNode(QWidget* form, int id) { return ClickItem(Child<QTreeWidget>(form, "tv_dictionary"), node(form, id)); }

m_dictionary stored(int id) { return dal_dictionary().GetModel(id); }

int addItem(const QString& utype, const QString& name, int parentId = 0)
{
    m_dictionary m;
    m.utype = utype;
    m.uname = name;
    m.parentId = parentId;
    m.isstart = 1;
    return dal_dictionary().Add(m);
}

// Acts on the lookup dialog once the screen has opened it modally.
void onLookup(std::function<void(frm_select*)> act)
{
    OnNextModal([act](QWidget* modal) {
        if (auto* dialog = qobject_cast<frm_select*>(modal))
            act(dialog);
    });
}

}  // namespace

class TstDictionaryScreen : public QObject {
    Q_OBJECT

    std::unique_ptr<ProgramFolder> folder;

private slots:
    void initTestCase() { SettingsSelectKinds::Register(); }
    void init()
    {
        folder = std::make_unique<ProgramFolder>();
        QVERIFY(folder->isValid());
        SysVar.Sys_funJoinCode = kAllRights;
    }
    void cleanup() { folder.reset(); }

    // The shared tree of dictionary items: one level of a kind, "key_" + id, a closed folder on an
    // item with items below it, children read at the first click only.
    void dictionaryTreeReadsOneLevelAtATime()
    {
        const int top = addItem(QStringLiteral("customerType"), QStringLiteral("批发"));
        const int leaf = addItem(QStringLiteral("customerType"), QStringLiteral("零售"));
        const int child = addItem(QStringLiteral("customerType"), QStringLiteral("外地批发"), top);
        addItem(QStringLiteral("goodsType"), QStringLiteral("别的种类"));
        QTreeWidget tree;
        TreeNodes::SetImageList(&tree, {{QStringLiteral("open"), QIcon()}, {QStringLiteral("close"), QIcon()}});
        QTreeWidgetItem* root = TreeNodes::Add(&tree, nullptr, DictionaryTree::NodeKey(0), QStringLiteral("全部"),
                                               QStringLiteral("All"));
        DictionaryTree::AddItems(&tree, root, QStringLiteral("customerType"), 0);
        QStringList keys, images;
        for (int i = 0; i < root->childCount(); ++i) {
            keys << TreeNodes::Key(root->child(i));
            images << TreeNodes::Image(root->child(i));
        }
        QCOMPARE(keys, QStringList({DictionaryTree::NodeKey(top), DictionaryTree::NodeKey(leaf)}));
        QCOMPARE(images, QStringList({QStringLiteral("close"), QStringLiteral("open")}));

        QTreeWidgetItem* topNode = TreeNodes::Find(&tree, QStringLiteral("key_%1").arg(top));
        QCOMPARE(DictionaryTree::NodeId(topNode), top);
        QVERIFY(DictionaryTree::LoadChildren(topNode, QStringLiteral("customerType")));
        QVERIFY(topNode->isExpanded());
        QCOMPARE(topNode->childCount(), 1);
        QCOMPARE(TreeNodes::Key(topNode->child(0)), QStringLiteral("key_%1").arg(child));
        QVERIFY(!DictionaryTree::LoadChildren(topNode, QStringLiteral("customerType")));  // read once
        QCOMPARE(topNode->childCount(), 1);
        QVERIFY(DictionaryTree::LoadChildren(TreeNodes::Find(&tree, QStringLiteral("key_%1").arg(leaf)),
                                             QStringLiteral("customerType")));  // nothing below: read again

        DictionaryTree::ShowFolder(topNode, false);
        QCOMPARE(TreeNodes::Image(topNode), QStringLiteral("close"));
        DictionaryTree::ShowFolder(root, false);
        QCOMPARE(TreeNodes::Image(root), QStringLiteral("All"));  // the first node keeps its own
        QCOMPARE(DictionaryTree::NodeId(nullptr), 0);
    }

    // A goods category added at the top, then one under it through the tree's pop-up menu, then an
    // existing one moved under the first through the lookup dialog.
    void addGoodsTypesUnderAParent()
    {
        const int other = addItem(QStringLiteral("goodsType"), QStringLiteral("杂货"));
        addItem(QStringLiteral("department"), QStringLiteral("饮料部"));  // another type: not offered
        MessageRecorder messages;
        frm_dictionary form;
        form.show();
        form.init(0);
        QVERIFY(typeButton(&form, 0)->font().bold());
        QCOMPARE(node(&form, 0)->text(0), QStringLiteral("货品类别"));

        Trigger(&form, "add");
        setText(&form, "txt_name", QStringLiteral("饮料"));
        Trigger(&form, "save");
        QCOMPARE(messages.messages.size(), 2);
        QCOMPARE(messages.messages[0].text, QStringLiteral("确认保存当前项目!"));
        QCOMPARE(messages.messages[1].text, QStringLiteral("保存成功!"));
        QCOMPARE(messages.messages[1].title, QStringLiteral("数据字典"));
        const int drinks = text(&form, "txt_id").toInt();
        QCOMPARE(stored(drinks).uname, QStringLiteral("饮料"));
        QCOMPARE(stored(drinks).utype, QStringLiteral("goodsType"));
        QCOMPARE(stored(drinks).parentId, 0);
        QCOMPARE(node(&form, drinks)->parent(), node(&form, 0));

        // a child through "新建子项目" on the selected node
        QVERIFY(clickNode(&form, drinks));
        QCOMPARE(text(&form, "txt_name"), QStringLiteral("饮料"));
        Trigger(&form, "menu_add");
        QCOMPARE(text(&form, "txt_parentName"), QStringLiteral("饮料"));
        setText(&form, "txt_name", QStringLiteral("果汁"));
        messages.clear();
        Trigger(&form, "save");
        QCOMPARE(messages.lastText(), QStringLiteral("保存成功!"));
        const int juice = text(&form, "txt_id").toInt();
        QCOMPARE(stored(juice).parentId, drinks);
        QCOMPARE(node(&form, juice)->parent(), node(&form, drinks));

        // the other category moves under 饮料, picked in the lookup dialog by keyword
        QVERIFY(clickNode(&form, other));
        QStringList listed;
        QString count;
        onLookup([&](frm_select* dialog) {
            QCOMPARE(dialog->windowTitle(), QStringLiteral("信息查找"));
            QVERIFY(!Child<QPushButton>(dialog, "B_AllSelect")->isVisible());
            auto* grid = Child<VSFlexGrid>(dialog, "vgInput");
            Child<QLineEdit>(dialog, "utxtkeyword")->setText(QStringLiteral("饮"));
            int chosen = -1;
            for (int r = grid->FixedRows(); r < grid->Rows(); ++r) {
                listed << grid->TextMatrix(r, 3);
                if (grid->TextMatrix(r, 3) == QStringLiteral("饮料"))
                    chosen = r;
            }
            count = Child<QLabel>(dialog, "Lblinfor")->text();
            grid->Select(chosen, 3);
            QTest::mouseClick(Child<QPushButton>(dialog, "B_SelectInput"), Qt::LeftButton);
        });
        QTest::mouseClick(Child<QPushButton>(&form, "btn_setParent"), Qt::LeftButton);
        // 果汁 matches through its parent's name; 饮料部 is a department
        listed.sort();
        QCOMPARE(listed, (QStringList{QStringLiteral("果汁"), QStringLiteral("饮料")}));
        QCOMPARE(count, QStringLiteral("当前找到[ 2 ]条记录"));
        QCOMPARE(text(&form, "txt_parentName"), QStringLiteral("饮料"));
        QCOMPARE(text(&form, "txt_parentId"), QString::number(drinks));
        messages.clear();
        Trigger(&form, "save");
        QCOMPARE(messages.lastText(), QStringLiteral("保存成功!"));
        QCOMPARE(stored(other).parentId, drinks);
        QCOMPARE(node(&form, other)->parent(), node(&form, drinks));
    }

    // The lookup dialog on its own: what it lists, a close without 确定 is no answer, and the keys.
    void lookupDialog()
    {
        addItem(QStringLiteral("goodsType"), QStringLiteral("文具"));
        const int off = addItem(QStringLiteral("goodsType"), QStringLiteral("停用类"));
        sqlHelper::ExecuteNonQuery(QStringLiteral("update tb_dictionary set isstart=0 where id=@id"), {{"@id", off}});
        frm_select dialog;
        dialog.utbName = QStringLiteral("dictionary");
        dialog.isHideCheckCol = true;
        dialog.append_Condition.init(QStringLiteral("utype"), QStringLiteral("="), QStringLiteral("goodsType"));
        dialog.RunSearch();
        auto* grid = Child<VSFlexGrid>(&dialog, "vgInput");
        QCOMPARE(grid->Rows(), 2);  // the enabled item only
        QCOMPARE(grid->TextMatrix(1, 3), QStringLiteral("文具"));
        QCOMPARE(grid->TextMatrix(1, 4), QStringLiteral("启用"));
        QVERIFY(grid->ColHidden(1) && grid->ColHidden(2));
        QTimer::singleShot(0, &dialog, [&dialog] { dialog.close(); });
        dialog.exec();
        QVERIFY(!dialog.resultVal.isHasObject);
        QVERIFY(!dialog.resultVal.resultValue);

        // by keyboard: quotes are refused, Down goes to the first row and Enter takes it
        frm_select keys;
        keys.utbName = QStringLiteral("dictionary");
        keys.isHideCheckCol = true;
        keys.RunSearch();
        auto* keyword = Child<QLineEdit>(&keys, "utxtkeyword");
        QTimer::singleShot(0, &keys, [&] {
            keyword->setText(QStringLiteral("文具"));
            QTest::keyClicks(keyword, QStringLiteral("'~"));
            QTest::keyClick(keyword, Qt::Key_Down);
            QTest::keyClick(Child<VSFlexGrid>(&keys, "vgInput"), Qt::Key_Return);
        });
        keys.exec();
        QCOMPARE(keyword->text(), QStringLiteral("文具"));
        QVERIFY(keys.resultVal.isHasObject);
        QCOMPARE(keys.resultVal.resultValue->size(), 1);
        const auto chosen = std::any_cast<m_dictionary>(keys.resultVal.resultValue->first());
        QCOMPARE(chosen.uname, QStringLiteral("文具"));
        QCOMPARE(chosen.id, dal_dictionary().GetModelForName(QStringLiteral("goodsType"), QStringLiteral("文具")).id);
        QCOMPARE(chosen.parentId, 0);  // only the id and the name are handed back

        // closing the dialog that the screen opened leaves the parent as it was
        MessageRecorder messages;
        frm_dictionary form;
        form.init(0);
        setText(&form, "txt_parentName", QStringLiteral("x"));
        onLookup([](frm_select* d) { d->close(); });
        QTest::mouseClick(Child<QPushButton>(&form, "btn_setParent"), Qt::LeftButton);
        QCOMPARE(text(&form, "txt_parentName"), QStringLiteral("x"));
        QVERIFY(messages.messages.isEmpty());
    }

    // Saving a shown item: a name used elsewhere in its type, or a parent that is the item itself
    // or lies below it, or whose walk up meets a loop, is refused and nothing is written.
    void saveRefusals_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("newName");
        QTest::addColumn<QString>("newParent");
        QTest::addColumn<QString>("message");
        const QString cycle = QStringLiteral("不能设置该项目为父节点,请重新选择!");
        // the tree: A > B > C, and D at the top; X and Y each under the other
        QTest::newRow("name of an item in another branch") << "C" << "D" << "B" << "名称[D]重复,请重新输入!";
        QTest::newRow("name differing in case only") << "D" << "a" << "" << "名称[a]重复,请重新输入!";
        QTest::newRow("under itself") << "A" << "A" << "A" << cycle;
        QTest::newRow("under its child") << "A" << "A" << "B" << cycle;
        QTest::newRow("under its grandchild") << "A" << "A" << "C" << cycle;
        QTest::newRow("a parent whose ancestors loop") << "A" << "A" << "X" << cycle;
    }
    void saveRefusals()
    {
        QFETCH(QString, item);
        QFETCH(QString, newName);
        QFETCH(QString, newParent);
        QFETCH(QString, message);
        QHash<QString, int> ids;
        ids["A"] = addItem(QStringLiteral("goodsType"), QStringLiteral("A"));
        ids["B"] = addItem(QStringLiteral("goodsType"), QStringLiteral("B"), ids["A"]);
        ids["C"] = addItem(QStringLiteral("goodsType"), QStringLiteral("C"), ids["B"]);
        ids["D"] = addItem(QStringLiteral("goodsType"), QStringLiteral("D"));
        ids["X"] = addItem(QStringLiteral("goodsType"), QStringLiteral("X"));
        ids["Y"] = addItem(QStringLiteral("goodsType"), QStringLiteral("Y"), ids["X"]);
        // a loop already in the data: X under Y under X
        sqlHelper::ExecuteNonQuery(QStringLiteral("update tb_dictionary set parentId=@p where id=@id"),
                                   {{QStringLiteral("@p"), ids["Y"]}, {QStringLiteral("@id"), ids["X"]}});
        MessageRecorder messages;
        frm_dictionary form;
        form.init(0);
        form.show_DictionaryInfor(ids[item]);
        setText(&form, "txt_name", newName);
        setText(&form, "txt_parentId", newParent.isEmpty() ? QStringLiteral("0") : QString::number(ids[newParent]));
        Trigger(&form, "save");
        QCOMPARE(messages.lastText(), message);
        QCOMPARE(messages.messages.last().icon, MsgBox::Exclamation);
        QCOMPARE(stored(ids[item]).uname, item);
        QCOMPARE(stored(ids["A"]).parentId, 0);
        QCOMPARE(stored(ids["C"]).parentId, ids["B"]);
    }

    // A save that stores a parent finds it, inside its write, as the editor shows it: a new item
    // under the node it was made under, or a shown item under a parent chosen since. A parent
    // deleted elsewhere before 保存, or deleted and made anew under its id (another name, or an
    // item of another kind), refuses the save and nothing is stored. A parent that is there, the
    // top level, and a shown item that keeps its parent save as before.
    void parentFoundAsShown_data()
    {
        QTest::addColumn<bool>("isNew");  // a new child of 电工; else 开关 moved under 电工
        QTest::addColumn<QString>("elsewhere");  // another workstation's write before 保存 (@id: 电工)
        QTest::addColumn<bool>("topLevel");  // the parent cleared instead (清空)
        QTest::addColumn<QString>("refusal");  // empty: saved
        const QString gone = QStringLiteral("上级项目[电工]不存在,请重新打开后再保存!");
        const QString remove = QStringLiteral("delete from tb_dictionary where id=@id");
        const QString anew = remove + QStringLiteral(
            ";insert into tb_dictionary (id,utype,uname,parentId,orderBy,isstart,isSystemSet)"
            " values (@id,'goodsType','电器',0,0,1,0)");
        const QString anewOtherKind = remove + QStringLiteral(
            ";insert into tb_dictionary (id,utype,uname,parentId,orderBy,isstart,isSystemSet)"
            " values (@id,'department','电工',0,0,1,0)");
        for (const bool isNew : {true, false}) {
            const QByteArray what = isNew ? "new item" : "moved item";
            QTest::newRow(what + ", parent deleted") << isNew << remove << false << gone;
            QTest::newRow(what + ", parent made anew, another name") << isNew << anew << false << gone;
            QTest::newRow(what + ", parent made anew, another kind") << isNew << anewOtherKind << false << gone;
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
        const int electric = addItem(QStringLiteral("goodsType"), QStringLiteral("电工"));
        const int shown = isNew ? 0 : addItem(QStringLiteral("goodsType"), QStringLiteral("开关"));
        MessageRecorder messages;
        frm_dictionary form;
        form.show();
        form.init(0);
        QVERIFY(clickNode(&form, isNew ? electric : shown));
        if (isNew) {
            Trigger(&form, "menu_add");  // a new child of the selected node
            setText(&form, "txt_name", QStringLiteral("插座"));
        } else {
            setText(&form, "txt_parentName", QStringLiteral("电工"));  // as 选择 sets them
            setText(&form, "txt_parentId", QString::number(electric));
        }
        if (topLevel)
            QTest::mouseClick(Child<QPushButton>(&form, "btn_clearParent"), Qt::LeftButton);
        QCOMPARE(text(&form, "txt_parentName"), topLevel ? QString() : QStringLiteral("电工"));
        ExecEach(elsewhere, {{QStringLiteral("@id"), electric}});
        const QString items = QStringLiteral("select group_concat(id||utype||uname||parentId) from tb_dictionary");
        const QStringList itemsElsewhere = FirstColumn(items);
        messages.clear();
        Trigger(&form, "save");
        QCOMPARE(messages.texts(), (QStringList{QStringLiteral("确认保存当前项目!"),
                                                refusal.isEmpty() ? QStringLiteral("保存成功!") : refusal}));
        QCOMPARE(messages.messages.last().title, QStringLiteral("数据字典"));
        QCOMPARE(messages.messages.last().icon, refusal.isEmpty() ? MsgBox::Information : MsgBox::Exclamation);
        if (!refusal.isEmpty()) {
            QCOMPARE(FirstColumn(items), itemsElsewhere);
            QCOMPARE(text(&form, "txt_id"), isNew ? QString() : QString::number(shown));
            QCOMPARE(text(&form, "txt_parentName"), QStringLiteral("电工"));
            return;
        }
        const int saved = text(&form, "txt_id").toInt();
        QCOMPARE(stored(saved).uname, isNew ? QStringLiteral("插座") : QStringLiteral("开关"));
        QCOMPARE(stored(saved).parentId, topLevel ? 0 : electric);
        QVERIFY(saved != stored(saved).parentId);
    }

    // A shown item keeps the parent it is stored under: that parent renamed elsewhere refuses
    // nothing (what the save writes of the item is as the editor read it).
    void keptParentIsNotLookedUp()
    {
        const int electric = addItem(QStringLiteral("goodsType"), QStringLiteral("电工"));
        const int shown = addItem(QStringLiteral("goodsType"), QStringLiteral("开关"), electric);
        MessageRecorder messages;
        frm_dictionary form;
        form.init(0);
        form.show_DictionaryInfor(shown);
        QCOMPARE(text(&form, "txt_parentName"), QStringLiteral("电工"));
        sqlHelper::ExecuteNonQuery(QStringLiteral("update tb_dictionary set uname='电工类' where id=@id"),
                                   {{"@id", electric}});
        setText(&form, "txt_name", QStringLiteral("开关类"));
        Trigger(&form, "save");
        QCOMPARE(messages.lastText(), QStringLiteral("保存成功!"));
        QCOMPARE(stored(shown).uname, QStringLiteral("开关类"));
        QCOMPARE(stored(shown).parentId, electric);
    }

    // 五金 moved under 电工 while another workstation's 数据字典 moves 电工 under 五金, its save
    // landing while this save waits for the write lock: the parent is checked against the parents
    // as the file holds them inside the write, so the save is refused and no item is its own
    // ancestor. The move alone saves.
    void oppositeMoveWhileTheSaveWaits_data()
    {
        QTest::addColumn<QString>("elsewhere");  // @id: 五金
        QTest::addColumn<QString>("last");
        QTest::newRow("opposite move stored") << "update tb_dictionary set parentId=@id where uname='电工'"
                                              << "不能设置该项目为父节点,请重新选择!";
        QTest::newRow("nothing stored") << ""
                                        << "保存成功!";
    }
    void oppositeMoveWhileTheSaveWaits()
    {
        QFETCH(QString, elsewhere);
        QFETCH(QString, last);
        const int hardware = addItem(QStringLiteral("goodsType"), QStringLiteral("五金"));
        const int electric = addItem(QStringLiteral("goodsType"), QStringLiteral("电工"));
        MessageRecorder messages;
        frm_dictionary form;
        form.init(0);
        form.show_DictionaryInfor(hardware);
        setText(&form, "txt_parentName", QStringLiteral("电工"));  // as 选择 sets them
        setText(&form, "txt_parentId", QString::number(electric));
        {
            WriteBeforeNextWrite other(folder->dbPath(), elsewhere, hardware);
            QVERIFY(other.isHeld());
            Trigger(&form, "save");
            QCOMPARE(other.outcome(), QString());
        }
        QCOMPARE(messages.texts(), (QStringList{QStringLiteral("确认保存当前项目!"), last}));
        QCOMPARE(messages.messages.last().title, QStringLiteral("数据字典"));
        const bool saved = last == QStringLiteral("保存成功!");
        QCOMPARE(stored(hardware).parentId, saved ? electric : 0);
        QCOMPARE(stored(electric).parentId, saved ? 0 : hardware);
        QCOMPARE(
            FirstColumn(QStringLiteral("select count(*) from (with recursive up(id,anc) as (select id,parentId "
                                       "from tb_dictionary union select up.id,t.parentId from up join tb_dictionary t "
                                       "on t.id=up.anc) select id from up where id=anc)")),
            QStringList{QStringLiteral("0")});
    }

    // A system item can be shown but neither saved nor deleted.
    void systemItemIsKept()
    {
        MessageRecorder messages;
        frm_dictionary form;
        form.show();
        form.init(4);
        QVERIFY(clickNode(&form, 3));
        QCOMPARE(text(&form, "txt_name"), QStringLiteral("现金账"));
        setText(&form, "txt_name", QStringLiteral("现金"));
        Trigger(&form, "save");
        QCOMPARE(messages.messages.size(), 2);  // refused after the confirmation
        QCOMPARE(messages.lastText(), QStringLiteral("当前项目为系统默认项目,不能修改!"));
        Trigger(&form, "delete");
        QCOMPARE(messages.lastText(), QStringLiteral("当前项目为系统默认项目,不能删除!"));
        QCOMPARE(stored(3).uname, QStringLiteral("现金账"));
        QVERIFY(node(&form, 3));
    }

    // Items in use are kept with the matching message; an unused one goes, node and all.
    void deleteGuards_data()
    {
        QTest::addColumn<QString>("utype");
        QTest::addColumn<QString>("use");
        QTest::addColumn<QString>("message");
        QTest::newRow("department with a user") << "department" << "insert into tb_user (id,user,dictionaryId) values (9,'li',@id)"
                                                << "当前部门在用户信息表已经建账,不能删除!";
        QTest::newRow("item with a child") << "goodsType" << "insert into tb_dictionary (id,utype,uname,parentId) values (90,'goodsType','子',@id)"
                                           << "当前项目存在子项目,不能删除!";
        QTest::newRow("account type granted to a department")
            << "accountType" << "insert into tb_account_fun (accountId,departmentId) values (@id,2)"
            << "当前账目标识在部门权限表已经建账,不能删除!";
        QTest::newRow("partner category with a partner")
            << "customerType" << "insert into tb_customer (id,uname,customType) values (9,'丁超市',@id)"
            << "当前往来单位分类在往来单位表已经建账,不能删除!";
        QTest::newRow("unused item") << "department" << "" << "删除成功!";
        QTest::newRow("unused partner category") << "customerType" << "" << "删除成功!";
    }
    void deleteGuards()
    {
        QFETCH(QString, utype);
        QFETCH(QString, use);
        QFETCH(QString, message);
        const int id = addItem(utype, QStringLiteral("待删"));
        if (!use.isEmpty())
            sqlHelper::ExecuteNonQuery(use, {{"@id", id}});
        MessageRecorder messages;
        frm_dictionary form;
        form.show();
        form.init(QStringList{"goodsType", "department", "importType", "exportType", "accountType", "customerType"}
                      .indexOf(utype));
        QVERIFY(clickNode(&form, id));
        Trigger(&form, "delete");
        QCOMPARE(messages.messages.first().text, QStringLiteral("是否删除当前项目?"));
        QCOMPARE(messages.lastText(), message);
        const bool deleted = use.isEmpty();
        QCOMPARE(stored(id).id, deleted ? 0 : id);
        QCOMPARE(node(&form, id) == nullptr, deleted);
        QCOMPARE(text(&form, "txt_id").isEmpty(), deleted);
    }
};

QTEST_MAIN(TstDictionaryScreen)
#include "tst_dictionary_screen.moc"
