// The department rights editor driven by its controls: what a save writes, what a failed save
// keeps, how check marks cascade, and when the saved rights come into force.
#include "GetvalueFunction.h"
#include "TestSupport.h"
#include "TestSupportUi.h"
#include "TreeNodes.h"
#include "frm_department_fun.h"
#include "m_SysVar.h"
#include "m_user.h"
#include "sqlHelper.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

using namespace TestSupport;

namespace {

const QString kCaption = QStringLiteral("权限设置");

struct KindTable {
    const char* table;
    const char* column;
};
const KindTable kTables[3] = {
    {"tb_user_group_fun", "funCode"}, {"tb_location_fun", "locationId"}, {"tb_account_fun", "accountId"}};

// The rows of one department in a rights table, in the order they were written.
QStringList rights(int kind, int departmentId)
{
    return FirstColumn(QStringLiteral("select %1 from %2 where departmentId=@d order by rowid")
                           .arg(QString::fromLatin1(kTables[kind].column), QString::fromLatin1(kTables[kind].table)),
                       {{QStringLiteral("@d"), departmentId}});
}

void exec(const QString& sql) { sqlHelper::ExecuteNonQuery(sql); }

QTreeWidget* funTree(QWidget* form) { return Child<QTreeWidget>(form, QStringLiteral("tv_funTree")); }
QTreeWidgetItem* funNode(QWidget* form, const QString& key) { return TreeNodes::Find(funTree(form), key); }

// Clicks the department's node, as the user picks it.
void clickDepartment(QWidget* form, const QString& key)
{
    auto* tree = Child<QTreeWidget>(form, QStringLiteral("tv_department"));
    QTreeWidgetItem* node = TreeNodes::Find(tree, key);
    QVERIFY2(node, qPrintable(key));
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(node).center());
    QCOMPARE(tree->currentItem(), node);
}

void chooseKind(QWidget* form, int index)
{
    Child<QPushButton>(form, QStringLiteral("btn_utype_%1").arg(index))->click();
}

// A tree's nodes as lines ("  key6 货架B": two blanks a level), each with " ✓" where its mark is set.
QStringList marked(const QStringList& nodes, const QList<bool>& marks)
{
    QStringList lines;
    for (int i = 0; i < nodes.size(); ++i)
        lines << nodes[i] + (marks.value(i) ? QStringLiteral(" ✓") : QString());
    return lines;
}

// Every node below the node, at every depth.
QList<QTreeWidgetItem*> descendants(QTreeWidgetItem* node)
{
    QList<QTreeWidgetItem*> all;
    for (int i = 0; i < node->childCount(); ++i)
        all << node->child(i) << descendants(node->child(i));
    return all;
}

}  // namespace

class TstDepartmentFun : public QObject {
    Q_OBJECT

    std::unique_ptr<ProgramFolder> folder;

private slots:
    void init()
    {
        folder = std::make_unique<ProgramFolder>();
        QVERIFY(folder->isValid());
        ActAsDepartment(1);  // the administrators' rights: every code
        // Storage locations: a store with a shelf, and a locked store that the tree does not offer.
        exec("insert into tb_location (id,uname,parentId,orderby,isLock,state) values "
             "(1,'一号库',0,1,0,1),(2,'货架A',1,1,0,1),(3,'封存库',0,2,1,1)");
    }
    void cleanup()
    {
        folder.reset();
        CurrentUser = m_user();
    }

    // ---- saving --------------------------------------------------------------------------------

    void saveReplacesOnlyThatDepartment_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("before");       // a row of 仓储部 already stored
        QTest::addColumn<QString>("check");        // the node the user checks
        QTest::addColumn<QStringList>("expected");  // 仓储部's rows after the save
        QTest::addColumn<QStringList>("others");    // 系统管理部's rows, untouched (functions: all 97)

        // A hidden catalogue code of 仓储部 is lost; the checked screen and its actions are written.
        QTest::newRow("functions") << 0 << QStringLiteral("insert into tb_user_group_fun values ('rpt_kctz',2)")
                                   << QStringLiteral("key26")
                                   << QStringList{"user", "user_save", "user_update", "user_delete", "user_export"}
                                   << QStringList{};
        // A locked location, which the tree does not offer, keeps its right; the store and its
        // shelf are written.
        QTest::newRow("locations") << 1 << QStringLiteral("insert into tb_location_fun values (3,2),(1,1)")
                                   << QStringLiteral("key1") << QStringList{"3", "1", "2"} << QStringList{"1"};
        // The account type already held stays checked and is written again with the new one.
        QTest::newRow("accounts") << 2 << QStringLiteral("insert into tb_account_fun values (3,2)")
                                  << QStringLiteral("key4") << QStringList{"3", "4"} << QStringList{"3", "4"};
    }
    void saveReplacesOnlyThatDepartment()
    {
        QFETCH(int, kind);
        QFETCH(QString, before);
        QFETCH(QString, check);
        QFETCH(QStringList, expected);
        QFETCH(QStringList, others);
        exec(before);
        const QStringList othersBefore = rights(kind, 1);
        if (kind != 0)
            QCOMPARE(othersBefore, others);

        MessageRecorder messages;
        frm_department_fun form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        clickDepartment(&form, QStringLiteral("key_2"));
        chooseKind(&form, kind);
        QTreeWidgetItem* node = funNode(&form, check);
        QVERIFY(node);
        QVERIFY(!TreeNodes::Checked(node));
        node->setCheckState(0, Qt::Checked);
        Trigger(&form, "save");

        QCOMPARE(messages.messages.size(), 2);
        QCOMPARE(messages.messages[0].text, QStringLiteral("是否保存权限?"));
        QCOMPARE(messages.messages[0].icon, MsgBox::Question);
        QCOMPARE(messages.messages[1].text, QStringLiteral("权限保存成功!"));
        QCOMPARE(messages.messages[1].icon, MsgBox::Information);
        QCOMPARE(messages.messages[1].title, kCaption);
        QCOMPARE(rights(kind, 2), expected);
        QCOMPARE(rights(kind, 1), othersBefore);
        if (kind == 0)
            QCOMPARE(othersBefore.size(), 97);
    }

    // The root stands for department 0, no item of the dictionary: each kind is written for it.
    void rootSavesEachKind_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("check");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("functions") << 0 << QStringLiteral("key26")
                                   << QStringList{"user", "user_save", "user_update", "user_delete", "user_export"};
        QTest::newRow("locations") << 1 << QStringLiteral("key1") << QStringList{"1", "2"};
        QTest::newRow("accounts") << 2 << QStringLiteral("key4") << QStringList{"4"};
    }
    void rootSavesEachKind()
    {
        QFETCH(int, kind);
        QFETCH(QString, check);
        QFETCH(QStringList, expected);
        MessageRecorder messages;
        frm_department_fun form;  // on opening: the root is chosen
        chooseKind(&form, kind);
        QTreeWidgetItem* node = funNode(&form, check);
        QVERIFY(node);
        node->setCheckState(0, Qt::Checked);
        Trigger(&form, "save");
        QCOMPARE(messages.texts(), (QStringList{"是否保存权限?", "权限保存成功!"}));
        QCOMPARE(rights(kind, 0), expected);
    }

    void failedSaveKeepsTheOldRows()
    {
        exec("create trigger t_fail before insert on tb_user_group_fun when NEW.funCode='user_delete' "
             "begin select raise(abort,'injected failure'); end");
        MessageRecorder messages;
        frm_department_fun form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        clickDepartment(&form, QStringLiteral("key_1"));
        funNode(&form, QStringLiteral("key7"))->setCheckState(0, Qt::Unchecked);  // 系统管理 alone
        Trigger(&form, "save");

        QCOMPARE(messages.messages.size(), 2);
        const Message failure = messages.messages[1];
        QVERIFY2(failure.text.contains(QStringLiteral("injected failure")), qPrintable(failure.text));
        QCOMPARE(failure.icon, MsgBox::Exclamation);
        QCOMPARE(failure.title, QStringLiteral("System"));
        QCOMPARE(rights(0, 1).size(), 97);
        QVERIFY(rights(0, 1).contains(QStringLiteral("system")));

        // The marks stay: once the fault is gone the same save goes through.
        exec("drop trigger t_fail");
        messages.clear();
        Trigger(&form, "save");
        QCOMPARE(messages.lastText(), QStringLiteral("权限保存成功!"));
        // Saved: every node but 系统管理; the 12 hidden catalogue codes are gone with it.
        QCOMPARE(rights(0, 1).size(), 97 - 1 - 12);
        QVERIFY(!rights(0, 1).contains(QStringLiteral("system")));
    }

    void saveNeedsTheRightAndAYes_data()
    {
        QTest::addColumn<QString>("rightsInForce");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QStringList>("texts");
        QTest::newRow("no right") << QStringLiteral("user,0") << int(MsgBox::AnsYes)
                                  << QStringList{"功能受限,请与系统管理联系!"};
        QTest::newRow("answered no") << QStringLiteral("limited,0") << int(MsgBox::AnsNo)
                                     << QStringList{"是否保存权限?"};
    }
    void saveNeedsTheRightAndAYes()
    {
        QFETCH(QString, rightsInForce);
        QFETCH(int, answer);
        QFETCH(QStringList, texts);
        MessageRecorder messages;
        messages.answers << answer;
        frm_department_fun form;  // on opening: the root, department 0, is chosen
        SysVar.Sys_funJoinCode = rightsInForce;
        funNode(&form, QStringLiteral("key1"))->setCheckState(0, Qt::Checked);
        Trigger(&form, "save");
        QStringList shown;
        for (const Message& m : messages.messages)
            shown << m.text;
        QCOMPARE(shown, texts);
        QCOMPARE(rights(0, 0), QStringList());
    }

    // ---- check marks ---------------------------------------------------------------------------

    void checkingCascadesDownOnly()
    {
        MessageRecorder messages;
        frm_department_fun form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        clickDepartment(&form, QStringLiteral("key_2"));
        QTreeWidgetItem* system = funNode(&form, QStringLiteral("key7"));
        QTreeWidgetItem* user = funNode(&form, QStringLiteral("key26"));
        const QList<QTreeWidgetItem*> below = descendants(system);
        QVERIFY(below.size() > 5);

        system->setCheckState(0, Qt::Checked);  // every descendant, no ancestor, no sibling
        for (QTreeWidgetItem* n : below)
            QVERIFY2(TreeNodes::Checked(n), qPrintable(TreeNodes::Key(n)));
        QVERIFY(!TreeNodes::Checked(funNode(&form, QStringLiteral("key1"))));
        QVERIFY(!TreeNodes::Checked(funNode(&form, QStringLiteral("key6"))));

        system->setCheckState(0, Qt::Unchecked);  // unchecking leaves the subtree as it is
        for (QTreeWidgetItem* n : below)
            QVERIFY(TreeNodes::Checked(n));
        // Collapsing and expanding a checked node redraws its image and checks nothing again.
        user->child(0)->setCheckState(0, Qt::Unchecked);
        user->setExpanded(false);
        user->setExpanded(true);
        QVERIFY(!TreeNodes::Checked(user->child(0)));

        funTree(&form)->setCurrentItem(system);  // "取消全选" clears the node and its subtree
        Trigger(&form, "menu_none_select");
        QVERIFY(!TreeNodes::Checked(system));
        for (QTreeWidgetItem* n : below)
            QVERIFY(!TreeNodes::Checked(n));
        funTree(&form)->setCurrentItem(user);  // "全选" checks the node and its subtree only
        Trigger(&form, "menu_all_select");
        QVERIFY(TreeNodes::Checked(user));
        for (QTreeWidgetItem* n : descendants(user))
            QVERIFY(TreeNodes::Checked(n));
        QVERIFY(!TreeNodes::Checked(system));
        QVERIFY(!TreeNodes::Checked(funNode(&form, QStringLiteral("key23"))));
        QVERIFY(messages.messages.isEmpty());

        funTree(&form)->setCurrentItem(nullptr);
        Trigger(&form, "menu_all_select");
        QCOMPARE(messages.lastText(), QStringLiteral("请选择节点!"));
    }

    // ---- the department tree and the kinds -----------------------------------------------------

    void treeFollowsTheDepartmentAndKeepsTheKind()
    {
        exec("insert into tb_dictionary (id,utype,uname,parentId) values (9,'department','一组',2)");
        exec("insert into tb_user_group_fun values ('user',0)");
        exec("insert into tb_location_fun values (2,9)");
        MessageRecorder messages;
        frm_department_fun form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        auto* departments = Child<QTreeWidget>(&form, QStringLiteral("tv_department"));
        QTreeWidgetItem* root = departments->currentItem();
        QCOMPARE(TreeNodes::Key(root), QStringLiteral("key_0"));
        QCOMPARE(root->text(0), QStringLiteral("部门信息"));
        QCOMPARE(root->childCount(), 2);
        QCOMPARE(TreeNodes::Image(TreeNodes::Find(departments, QStringLiteral("key_2"))), QStringLiteral("close"));
        // Opening shows the function rights of department 0.
        QVERIFY(TreeNodes::Checked(funNode(&form, QStringLiteral("key26"))));
        QVERIFY(!TreeNodes::Checked(funNode(&form, QStringLiteral("key1"))));

        chooseKind(&form, 1);
        QCOMPARE(Child<QLineEdit>(&form, QStringLiteral("txt_selectType"))->text(), QStringLiteral("locationType"));
        QCOMPARE(Child<QLineEdit>(&form, QStringLiteral("txt_btnIndex"))->text(), QStringLiteral("1"));
        QVERIFY(Child<QPushButton>(&form, QStringLiteral("btn_utype_1"))->font().bold());
        QVERIFY(!Child<QPushButton>(&form, QStringLiteral("btn_utype_0"))->font().bold());
        clickDepartment(&form, QStringLiteral("key_2"));  // its sub-department appears
        QVERIFY(TreeNodes::Find(departments, QStringLiteral("key_9")));
        QCOMPARE(TreeNodes::Image(TreeNodes::Find(departments, QStringLiteral("key_2"))), QStringLiteral("open"));
        clickDepartment(&form, QStringLiteral("key_9"));
        QCOMPARE(Child<QLineEdit>(&form, QStringLiteral("txt_btnIndex"))->text(), QStringLiteral("1"));
        QCOMPARE(TreeNodes::AllNodes(funTree(&form)).size(), 2);  // the locked store is not offered
        QVERIFY(!TreeNodes::Checked(funNode(&form, QStringLiteral("key1"))));
        QVERIFY(TreeNodes::Checked(funNode(&form, QStringLiteral("key2"))));
        QVERIFY(messages.messages.isEmpty());
    }

    // The 库位 and 账目 trees of a department holding every item, some or none: one node an
    // offered item, under its parent, siblings by orderby (equal ones as stored), its tag the id,
    // checked where the department holds it; a right stored twice gives one node, and another
    // department's rights check nothing.
    void treesShowTheStoredRights_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("held");          // 仓储部's rows
        QTest::addColumn<QStringList>("expected");  // the tree, a line a node: depth, key, text, mark

        // Store 4 comes first (orderby 0) with its shelves 6 and 7 (orderby 1, as stored) and 5; the
        // disabled shelf 8, the locked store 3 and the shelf under no store are not offered.
        const auto locations = [](const QList<bool>& marks) {
            return marked(
                {"key4 二号库", "  key6 货架B", "  key7 货架D", "  key5 货架C", "key1 一号库", "  key2 货架A"}, marks);
        };
        QTest::newRow("locations, all") << 1 << QStringLiteral("(1,2),(2,2),(3,2),(4,2),(5,2),(6,2),(6,2),(7,2)")
                                        << locations({true, true, true, true, true, true});
        QTest::newRow("locations, some") << 1 << QStringLiteral("(4,2),(7,2),(7,2),(2,2),(8,2)")
                                         << locations({true, false, true, false, false, true});
        QTest::newRow("locations, none") << 1 << QString() << locations({false, false, false, false, false, false});

        // The shipped 现金账 (orderBy 1) and 月结账 (2); 零钱账 under the first, 预付账 and 押金账
        // (orderBy 1, as stored) under the second; a department under 月结账 and an account type
        // under no item are not offered.
        const auto accounts = [](const QList<bool>& marks) {
            return marked({"key3 现金账", "  key22 零钱账", "key4 月结账", "  key20 预付账", "  key21 押金账"}, marks);
        };
        QTest::newRow("accounts, all") << 2 << QStringLiteral("(3,2),(4,2),(20,2),(21,2),(21,2),(22,2)")
                                       << accounts({true, true, true, true, true});
        QTest::newRow("accounts, some") << 2 << QStringLiteral("(4,2),(22,2),(22,2),(23,2)")
                                        << accounts({false, true, true, false, false});
        QTest::newRow("accounts, none") << 2 << QString() << accounts({false, false, false, false, false});
    }
    void treesShowTheStoredRights()
    {
        QFETCH(int, kind);
        QFETCH(QString, held);
        QFETCH(QStringList, expected);
        exec(
            "insert into tb_location (id,uname,parentId,orderby,isLock,state) values "
            "(4,'二号库',0,0,0,1),(7,'货架D',4,1,0,1),(5,'货架C',4,2,0,1),(6,'货架B',4,1,0,1),"
            "(8,'停用架',4,0,0,0),(9,'无主架',99,1,0,1)");
        exec(
            "insert into tb_dictionary (id,utype,uname,parentId,orderBy) values "
            "(21,'accountType','押金账',4,1),(20,'accountType','预付账',4,1),(22,'accountType','零钱账',3,0),"
            "(23,'department','三部',4,0),(24,'accountType','无主账',99,1)");
        exec("insert into tb_location_fun values (1,1),(2,1),(4,1),(5,1),(6,1),(7,1)");  // 系统管理部's
        if (!held.isEmpty())
            exec(QStringLiteral("insert into %1 values ").arg(QString::fromLatin1(kTables[kind].table)) + held);

        MessageRecorder messages;
        frm_department_fun form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        clickDepartment(&form, QStringLiteral("key_2"));
        chooseKind(&form, kind);
        QStringList shown;
        for (QTreeWidgetItem* node : TreeNodes::AllNodes(funTree(&form))) {
            QString line = TreeNodes::Key(node) + QLatin1Char(' ') + node->text(0);
            for (QTreeWidgetItem* p = node->parent(); p; p = p->parent())
                line.prepend(QStringLiteral("  "));
            if (TreeNodes::Checked(node))
                line += QStringLiteral(" ✓");
            shown << line;
            QCOMPARE(TreeNodes::Tag(node).toString(), TreeNodes::Key(node).mid(3));
        }
        QCOMPARE(shown, expected);
        QVERIFY(messages.messages.isEmpty());
    }

    // ---- rights in force -----------------------------------------------------------------------

    void savedRightsComeIntoForceOnRefresh_data()
    {
        QTest::addColumn<int>("department");
        QTest::addColumn<bool>("grant");
        QTest::newRow("granted to 仓储部") << 2 << true;
        QTest::newRow("taken from 系统管理部") << 1 << false;
    }
    void savedRightsComeIntoForceOnRefresh()
    {
        QFETCH(int, department);
        QFETCH(bool, grant);
        exec("insert into tb_user_group_fun values ('limited',2)");  // 仓储部 may keep rights too
        ActAsDepartment(department);
        const QString code = QStringLiteral("user_delete");
        QCOMPARE(GetvalueFunction::HasFunction(code, false), !grant);

        MessageRecorder messages;
        frm_department_fun form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        clickDepartment(&form, QStringLiteral("key_%1").arg(department));
        funNode(&form, QStringLiteral("key60"))->setCheckState(0, grant ? Qt::Checked : Qt::Unchecked);
        Trigger(&form, "save");
        QCOMPARE(messages.lastText(), QStringLiteral("权限保存成功!"));
        QCOMPARE(rights(0, department).contains(code), grant);
        QCOMPARE(GetvalueFunction::HasFunction(code, false), !grant);  // saving alone changes nothing

        messages.clear();
        Trigger(&form, "funRefresh");
        QCOMPARE(messages.messages.size(), 1);
        QCOMPARE(messages.messages[0].text, QStringLiteral("刷新权限会关闭全部的窗口,是否继续?"));
        QCOMPARE(messages.messages[0].icon, MsgBox::Question);
        QVERIFY(!form.isVisible());  // every screen is closed, this one too
        QCOMPARE(GetvalueFunction::HasFunction(code, false), grant);
    }
};

QTEST_MAIN(TstDepartmentFun)
#include "tst_department_fun.moc"
