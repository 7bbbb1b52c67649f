/*
 * Keeps a QTreeWidget of dictionary entries in step with dal_dictionary, each node keyed "key_"
 * plus its id, which NodeId reads back. Children are fetched one level at a time for a type and
 * parent id. AddNode and UpdateNode patch one node after an edit, handing an unfilled parent to
 * the caller's loader.
 */
#include "DictionaryTree.h"

#include "TreeNodes.h"
#include "VbFormat.h"
#include "dal_dictionary.h"

#include <QTreeWidget>

namespace DictionaryTree {

namespace {
const QString kKeyPrefix = QStringLiteral("key_");
}  // namespace

QString NodeKey(int id) { return kKeyPrefix + QString::number(id); }

// Removes the prefix and parses the rest, so "key_12" gives 12.
int NodeId(const QTreeWidgetItem* node) { return int(VbFormat::Val(TreeNodes::Key(node).remove(kKeyPrefix))); }

void AddItems(QTreeWidget* tree, QTreeWidgetItem* node, const QString& utype, int parentId)
{
    const RecordsetPtr rs = dal_dictionary().GetList(utype, parentId);
    if (!rs)
        return;
    // A row whose iCount is above 0 gets the "close" image, one with 0 gets "open".
    for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext())
        TreeNodes::Add(tree, node, NodeKey(rs->Fields(QStringLiteral("id")).toInt()), rs->Text(QStringLiteral("uname")),
                       rs->Fields(QStringLiteral("iCount")).toLongLong() > 0 ? QStringLiteral("close")
                                                                              : QStringLiteral("open"));
}

bool LoadChildren(QTreeWidgetItem* node, const QString& utype)
{
    // Returns false for a null or already filled node, so expanding twice never adds the children
    // again.
    if (!node || node->childCount() > 0)
        return false;
    AddItems(node->treeWidget(), node, utype, NodeId(node));
    node->setExpanded(true);
    return true;
}

void ShowFolder(QTreeWidgetItem* node, bool expanded)
{
    QTreeWidget* tree = node ? node->treeWidget() : nullptr;
    // A null node, one outside a tree, and the first top-level item keep their image.
    if (!tree || tree->topLevelItem(0) == node)
        return;
    TreeNodes::SetImage(node, expanded ? QStringLiteral("open") : QStringLiteral("close"));
}

void AddNode(QTreeWidget* tree, int nodeId, int parentId, const QString& text, const QString& image,
             const std::function<void(QTreeWidgetItem*)>& loadChildren)
{
    QTreeWidgetItem* parentNode = TreeNodes::Find(tree, NodeKey(parentId));
    if (!parentNode)
        return;
    // Only a filled parent takes the node directly; an empty one is passed to loadChildren.
    if (parentNode->childCount() > 0)
        TreeNodes::Add(tree, parentNode, NodeKey(nodeId), text, image);
    else
        loadChildren(parentNode);
}

void UpdateNode(QTreeWidget* tree, int nodeId, int parentId, const QString& text,
                const std::function<void(QTreeWidgetItem*)>& loadChildren)
{
    QTreeWidgetItem* node = TreeNodes::Find(tree, NodeKey(nodeId));
    if (!node)
        return;
    if (NodeId(node->parent()) == parentId) {
        node->setText(0, text);
        return;
    }
    // A moved node keeps "close" if it had children, then is deleted and re-added under the new
    // parent.
    const QString image = node->childCount() > 0 ? QStringLiteral("close") : QStringLiteral("open");
    delete node;
    AddNode(tree, nodeId, parentId, text, image, loadChildren);
}

}  // namespace DictionaryTree
