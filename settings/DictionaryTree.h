#pragma once
// The trees of data dictionary items (goods types, departments, partner types ...), built alike
// on every screen that shows them: one level of the items of a kind at a time, each node keyed
// "key_" + the item's id, a closed folder on an item that has items below it and an open folder on
// one that has none. A node's items are read at its first click, so that a large dictionary opens
// at once. The items come from dal_dictionary::GetList.
#include <QString>
#include <functional>

class QTreeWidget;
class QTreeWidgetItem;

namespace DictionaryTree {

// "key_12" for item 12; the top node of a tree is "key_0".
QString NodeKey(int id);
// The item id a node stands for: its key without "key_" (0 for the top node and for no node).
int NodeId(const QTreeWidgetItem* node);

// Adds under `node` (at the top level for null) one node per item of the kind directly below
// `parentId`, in the list's order.
void AddItems(QTreeWidget* tree, QTreeWidgetItem* node, const QString& utype, int parentId);

// A node's first click: a node that has no children yet gets the items below its item and is
// expanded. Returns whether the items were read (a node without items is read at every click).
bool LoadChildren(QTreeWidgetItem* node, const QString& utype);

// The folder a node shows as it is expanded (open) or collapsed (closed); the first node of the
// tree keeps its own image. The rights trees show their folders the same way.
void ShowFolder(QTreeWidgetItem* node, bool expanded);

// A saved item's node in a tree whose nodes are read one level at a time (`loadChildren` reads a
// node's children): a new item joins its parent's node when that node's children were read; a
// parent node without children reads them all, the new one included; a parent never shown gets
// nothing (the item shows when its branch is opened).
void AddNode(QTreeWidget* tree, int nodeId, int parentId, const QString& text, const QString& image,
             const std::function<void(QTreeWidgetItem*)>& loadChildren);
// A changed item's node takes its new text; moved to another parent, the node goes with its branch
// and comes back under its new parent (as AddNode), closed when it had children, which are read
// again at its next click.
void UpdateNode(QTreeWidget* tree, int nodeId, int parentId, const QString& text,
                const std::function<void(QTreeWidgetItem*)>& loadChildren);

}  // namespace DictionaryTree
