// Tree filling from a parent-linked table of a real database file.
#include "TestSupport.h"
#include "TreeNodes.h"
#include "sqlHelper.h"
#include "uTreeView.h"

#include <QTest>
#include <QTreeWidget>

using namespace TestSupport;

// init gives each test a new ProgramFolder, tables and tree, and cleanup drops the tree before the
// folder.
class TstUTreeView : public QObject {
    Q_OBJECT

    std::unique_ptr<ProgramFolder> folder;
    std::unique_ptr<QTreeWidget> tree;

    // The rights-tree query of a department: every node, checked where the department holds it.
    static QString rightsSource()
    {
        // The left join keeps nodes without a grant, and iif turns a missing match into 0. For
        // department 7, which holds nodes 1, 3 and 5, those rows get ucheck 1 and the others get
        // 0. The result is a derived table named z that AddTreeII reads from.
        return QStringLiteral("(select n.id,n.parentid,n.orderBy,n.displaytext,'open' as icon,n.funCode,"
                              "iif(g.nodeId is null, 0, 1) as ucheck from t_node n left join "
                              "(select nodeId from t_grant where departmentId = @departmentId) g "
                              "on n.id = g.nodeId) z");
    }

    static void addNode(int id, int parentId, int orderBy, const QString& text)
    {
        // funCode is "fun" followed by the id; for example, id 3 gets "fun3", which the test later
        // reads back as the node's tag.
        sqlHelper::ExecuteNonQuery(
            "insert into t_node (id,parentid,orderBy,displaytext,funCode) values (@id,@parentid,@orderBy,@text,@code)",
            {{"@id", id}, {"@parentid", parentId}, {"@orderBy", orderBy}, {"@text", text},
             {"@code", QStringLiteral("fun%1").arg(id)}});
    }

    QStringList keysBelow(QTreeWidgetItem* parent) const
    {
        QStringList keys;
        // A null parent means the tree's top level.
        const int n = parent ? parent->childCount() : tree->topLevelItemCount();
        for (int i = 0; i < n; ++i)
            keys << TreeNodes::Key(parent ? parent->child(i) : tree->topLevelItem(i));
        return keys;
    }

    QTreeWidgetItem* node(const QString& key) const { return TreeNodes::Find(tree.get(), key); }

private slots:
    void init()
    {
        folder = std::make_unique<ProgramFolder>();
        // The test stops here, before any table is created, if the folder could not be set up.
        QVERIFY(folder->isValid());
        sqlHelper::ExecuteNonQuery("create table t_node (id INTEGER, parentid INTEGER, orderBy INTEGER, "
                                   "displaytext TEXT, funCode TEXT)");
        sqlHelper::ExecuteNonQuery("create table t_grant (nodeId INTEGER, departmentId INTEGER)");
        // 1 系统 (second) with 4 用户 (first) and 3 权限 (second, with 5 部门); 2 基础 first;
        // 6 hangs under a parent that does not exist.
        addNode(1, 0, 2, QStringLiteral("系统"));
        addNode(2, 0, 1, QStringLiteral("基础"));
        addNode(3, 1, 2, QStringLiteral("权限"));
        addNode(4, 1, 1, QStringLiteral("用户"));
        addNode(5, 3, 1, QStringLiteral("部门"));
        addNode(6, 99, 1, QStringLiteral("孤儿"));
        for (int id : {1, 3, 5})
            sqlHelper::ExecuteNonQuery("insert into t_grant (nodeId,departmentId) values (@id,7)", {{"@id", id}});
        // Department 8 holds only node 4.
        sqlHelper::ExecuteNonQuery("insert into t_grant (nodeId,departmentId) values (4,8)");
        tree = std::make_unique<QTreeWidget>();
        // Checkboxes are turned on before any fill.
        TreeNodes::SetCheckboxes(tree.get(), true);
    }
    void cleanup()
    {
        // The tree is dropped before the folder.
        tree.reset();
        folder.reset();
    }

    void fillsTheWholeHierarchyWithKeysAndChecks()
    {
        uTreeView filler;
        filler.CreateTreeView(tree.get());
        // Parent id 0 fills from the top. Each node's key is "key" followed by its id, and
        // siblings come in orderBy order: node 2 (orderBy 1) before node 1 (orderBy 2).
        filler.AddTreeII(0, rightsSource(), QStringLiteral("ucheck"), true, true, {{"@departmentId", 7}});

        QCOMPARE(keysBelow(nullptr), QStringList({"key2", "key1"}));  // children by orderBy
        QCOMPARE(keysBelow(node("key1")), QStringList({"key4", "key3"}));
        QCOMPARE(keysBelow(node("key3")), QStringList({"key5"}));
        QCOMPARE(TreeNodes::AllNodes(tree.get()).size(), 5);  // the orphan is never shown
        QCOMPARE(node("key3")->text(0), QStringLiteral("权限"));
        QCOMPARE(TreeNodes::Tag(node("key3")).toString(), QStringLiteral("fun3"));
        QCOMPARE(TreeNodes::Image(node("key3")), QStringLiteral("open"));
        QStringList checked;
        for (QTreeWidgetItem* n : TreeNodes::AllNodes(tree.get()))
            if (TreeNodes::Checked(n))
                checked << TreeNodes::Key(n);
        QCOMPARE(checked, QStringList({"key1", "key3", "key5"}));
        for (QTreeWidgetItem* n : TreeNodes::AllNodes(tree.get()))
            if (n->childCount() > 0)
                QVERIFY(n->isExpanded());
        // The node's own id comes first, then its subtree depth-first in tree order: 1, then 4,
        // then 3 and its child 5. A leaf yields only its own id.
        QCOMPARE(filler.GetSubNodeKey(node("key1")), QStringLiteral("ID = 1 OR ID = 4 OR ID = 3 OR ID = 5"));
        QCOMPARE(filler.GetSubNodeKey(node("key5")), QStringLiteral("ID = 5"));
    }

    void withoutChecksTheCheckColumnNeedNotExist()
    {
        uTreeView filler;
        filler.CreateTreeView(tree.get());
        // This source has no ucheck column, and with checks off the fill does not read it.
        filler.AddTreeII(0, QStringLiteral("(select id,parentid,orderBy,displaytext,'' as icon,funCode from t_node) z"),
                         QStringLiteral("ucheck"), false, true);
        QCOMPARE(TreeNodes::AllNodes(tree.get()).size(), 5);
        for (QTreeWidgetItem* n : TreeNodes::AllNodes(tree.get()))
            QCOMPARE(n->checkState(0), Qt::Unchecked);  // the tree's default mark
    }

    void fillsBelowAGivenNodeAndAddsNothingForNoRows()
    {
        uTreeView filler;
        filler.CreateTreeView(tree.get());
        TreeNodes::Add(tree.get(), nullptr, QStringLiteral("key1"), QStringLiteral("系统"));
        // Parent id 1 fills the children of node 1 below the hand-made key1 node. With department
        // 8, only node 4 is checked.
        filler.AddTreeII(1, rightsSource(), QStringLiteral("ucheck"), true, true, {{"@departmentId", 8}});
        QCOMPARE(keysBelow(node("key1")), QStringList({"key4", "key3"}));
        QVERIFY(TreeNodes::Checked(node("key4")));
        QVERIFY(!TreeNodes::Checked(node("key3")));
        sqlHelper::ExecuteNonQuery("delete from t_node");
        // With t_node emptied the query returns no rows, so the four nodes already there stay and
        // nothing is added.
        filler.AddTreeII(0, rightsSource(), QStringLiteral("ucheck"), true, true, {{"@departmentId", 8}});
        QCOMPARE(TreeNodes::AllNodes(tree.get()).size(), 4);
    }

    void aRepeatedIdStopsWithAnErrorAndKeepsWhatWasAdded()
    {
        // A second row with id 1, hung under node 5, makes the parent chain loop back on itself.
        addNode(1, 5, 1, QStringLiteral("回环"));  // id 1 again, under 5: the chain loops back
        uTreeView filler;
        filler.CreateTreeView(tree.get());
        QVERIFY_THROWS_EXCEPTION(DbError, filler.AddTreeII(0, rightsSource(), QStringLiteral("ucheck"), true, true,
                                                            {{"@departmentId", 7}}));
        // The nodes added before the error stay in the tree.
        QVERIFY(node("key5"));
        QCOMPARE(TreeNodes::AllNodes(tree.get()).size(), 5);
    }

    void errorsReachTheCaller()
    {
        uTreeView unbound;
        // A filler that never got a tree from CreateTreeView throws DbError. So does a query on a
        // table that does not exist, and in that case nothing is added to the tree.
        QVERIFY_THROWS_EXCEPTION(DbError, unbound.AddTreeII(0, QStringLiteral("t_node"), QString(), false, true));
        uTreeView filler;
        filler.CreateTreeView(tree.get());
        QVERIFY_THROWS_EXCEPTION(DbError, filler.AddTreeII(0, QStringLiteral("t_missing"), QString(), false, true));
        QCOMPARE(tree->topLevelItemCount(), 0);
    }

    void addTreeWalksAnOpenRecordset()
    {
        uTreeView filler;
        filler.CreateTreeView(tree.get());
        // Ordering by parentid and then id brings each parent's row before its children's rows.
        const RecordsetPtr rs = sqlHelper::ExecuteSql("select id,parentid,displaytext from t_node where id<6 order by parentid,id");
        filler.AddTree(*rs, QStringLiteral("id"), QStringLiteral("displaytext"), QStringLiteral("parentid"));
        QCOMPARE(keysBelow(nullptr), QStringList({"key1", "key2"}));
        QCOMPARE(keysBelow(node("key1")), QStringList({"key3", "key4"}));
        // The node with children, key1, reads image "2", and the leaf key5 reads image "1".
        QCOMPARE(TreeNodes::Image(node("key1")), QStringLiteral("2"));
        QCOMPARE(TreeNodes::Image(node("key5")), QStringLiteral("1"));
    }
};

QTEST_MAIN(TstUTreeView)
#include "tst_utreeview.moc"
