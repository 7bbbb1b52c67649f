#pragma once
// The nodes of the screens' trees, kept the way their tree views kept them: every node has a key
// unique in its tree ("key_12", "key12"), a text, an image named by its key in the tree's image
// list, a tag, and in a tree with check boxes a check mark. Screens and uTreeView reach nodes
// through these helpers so that every tree speaks of keys, tags and images alike.
#include <QHash>
#include <QIcon>
#include <QList>
#include <QString>
#include <QVariant>

class QTreeWidget;
class QTreeWidgetItem;

namespace TreeNodes {

enum Roles { KeyRole = Qt::UserRole + 1, TagRole, ImageRole };

// The images that nodes name by key ("book", "open", "close" ...).
void SetImageList(QTreeWidget* tree, const QHash<QString, QIcon>& images);
// A tree with check boxes gives every new node an unchecked box.
void SetCheckboxes(QTreeWidget* tree, bool on);
bool HasCheckboxes(const QTreeWidget* tree);

// Adds a node under parent (at the top level for null) at the end of its siblings.
QTreeWidgetItem* Add(QTreeWidget* tree, QTreeWidgetItem* parent, const QString& key, const QString& text,
                     const QString& image = QString());
// The node with the key, or null.
QTreeWidgetItem* Find(const QTreeWidget* tree, const QString& key);
// Every node in the tree's order: a node, then the nodes below it, then its next sibling.
QList<QTreeWidgetItem*> AllNodes(const QTreeWidget* tree);

QString Key(const QTreeWidgetItem* node);
QVariant Tag(const QTreeWidgetItem* node);
void SetTag(QTreeWidgetItem* node, const QVariant& tag);
QString Image(const QTreeWidgetItem* node);
void SetImage(QTreeWidgetItem* node, const QString& image);
bool Checked(const QTreeWidgetItem* node);
void SetChecked(QTreeWidgetItem* node, bool checked);
// Expands the node's ancestors so that it can be seen.
void ExpandAncestors(QTreeWidgetItem* node);

}  // namespace TreeNodes
