#pragma once
// uTreeView: fills a tree from rows that carry an id and a parentid, every row one node under the
// node of its parent row, children in the order of their orderBy column. Node keys are "key" + id
// (id 12 gives key12); text, image, tag and check mark come from the row (see AddTreeII).
#include "Recordset.h"
#include "SqlValue.h"

#include <QPointer>
#include <QSet>
#include <QString>

class QTreeWidget;
class QTreeWidgetItem;

class uTreeView {
public:
    // Binds the tree that the other operations fill or read. Must come first.
    void CreateTreeView(QTreeWidget* aTreeView);

    // Adds under the node "key" + aParentID (at the top level for 0) one node per row of uTable
    // whose parentid is aParentID, each followed at once by its own descendants. uTable is a
    // table name or a bracketed subquery with an alias, "(select ...) z", whose values are bound
    // through params. The rows give: id (the key), displaytext (the text), icon (the image key),
    // funCode (the tag) and, when isloadcheck is set, ucheck (the check mark). uchkfiled and
    // IsAllExpanded are accepted for the callers' sake: the mark always comes from ucheck and every
    // added node is made visible. One statement reads the rows, whatever the depth, and children
    // of equal orderBy keep the order the engine reads them in. Errors (a query error, a key
    // already in the tree, a null id, no tree bound) throw DbError; the nodes added until then stay.
    void AddTreeII(long aParentID, const QString& uTable, const QString& uchkfiled, bool isloadcheck,
                   bool IsAllExpanded, const Params& params = Params());

    // Adds the rows of rs from its current row to its end: a row whose aParentID column holds 0
    // becomes a top node (image "2"), any other a child of "key" + that value (image "1"); parents
    // must come before their children. The recordset is not closed.
    void AddTree(Recordset& rs, const QString& aID, const QString& aContext, const QString& aParentID);

    // "ID = " + the node's id, then " OR ID = " + the id of each descendant, depth first.
    QString GetSubNodeKey(QTreeWidgetItem* aNode);
    // Appends "ID = " + id + " OR " for every descendant of the node, depth first.
    void GetSubKey(QTreeWidgetItem* aNode, QString& aStrWhere);

private:
    void addLevels(long parentId, QTreeWidgetItem* parentNode, const QString& uTable, bool isloadcheck,
                   const Params& params, QSet<QString>& keys, QTreeWidgetItem** last);
    QTreeWidget* tree() const;

    QPointer<QTreeWidget> m_tree;
};
