/*
 * Gives QTreeWidget nodes a key, tag and image name, stored as item data in column 0 under the
 * Roles values. The tree's image list and its check-box switch live as dynamic properties on the
 * tree itself. SetImage stores an image name and resolves it to an icon through the tree's current
 * list. SetImageList re-resolves the names of all existing nodes, so the list and the nodes may be
 * set in either order.
 */
#include "TreeNodes.h"

#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

namespace TreeNodes {

namespace {
// Property holding a QVariantMap from image name to QIcon.
const char* const kImages = "lindaroTreeImages";
const char* const kCheckboxes = "lindaroTreeCheckboxes";

QIcon imageOf(const QTreeWidget* tree, const QString& image)
{
    if (!tree || image.isEmpty())
        return QIcon();
    // An unknown name or a tree with no list yields an empty icon, which clears the node's icon.
    return tree->property(kImages).toMap().value(image).value<QIcon>();
}
}  // namespace

void SetImageList(QTreeWidget* tree, const QHash<QString, QIcon>& images)
{
    QVariantMap map;
    for (auto it = images.constBegin(); it != images.constEnd(); ++it)
        map.insert(it.key(), QVariant::fromValue(it.value()));
    tree->setProperty(kImages, map);
    // Nodes added before the list was set get their icons here.
    for (QTreeWidgetItem* node : AllNodes(tree))
        node->setIcon(0, imageOf(tree, Image(node)));
}

void SetCheckboxes(QTreeWidget* tree, bool on) { tree->setProperty(kCheckboxes, on); }

bool HasCheckboxes(const QTreeWidget* tree) { return tree->property(kCheckboxes).toBool(); }

QTreeWidgetItem* Add(QTreeWidget* tree, QTreeWidgetItem* parent, const QString& key, const QString& text,
                     const QString& image)
{
    // The node is created inside the tree or parent, so SetImage below can already reach the
    // tree's image list.
    auto* node = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tree);
    node->setText(0, text);
    node->setData(0, KeyRole, key);
    if (HasCheckboxes(tree))
        node->setCheckState(0, Qt::Unchecked);
    SetImage(node, image);
    return node;
}

QTreeWidgetItem* Find(const QTreeWidget* tree, const QString& key)
{
    // Preorder scan that returns the first node whose key matches. Keys are expected to be unique
    // per tree.
    for (QTreeWidgetItemIterator it(const_cast<QTreeWidget*>(tree)); *it; ++it)
        if ((*it)->data(0, KeyRole).toString() == key)
            return *it;
    return nullptr;
}

QList<QTreeWidgetItem*> AllNodes(const QTreeWidget* tree)
{
    QList<QTreeWidgetItem*> nodes;
    for (QTreeWidgetItemIterator it(const_cast<QTreeWidget*>(tree)); *it; ++it)
        nodes.append(*it);
    return nodes;
}

QString Key(const QTreeWidgetItem* node) { return node ? node->data(0, KeyRole).toString() : QString(); }

QVariant Tag(const QTreeWidgetItem* node) { return node ? node->data(0, TagRole) : QVariant(); }

void SetTag(QTreeWidgetItem* node, const QVariant& tag) { node->setData(0, TagRole, tag); }

QString Image(const QTreeWidgetItem* node) { return node ? node->data(0, ImageRole).toString() : QString(); }

void SetImage(QTreeWidgetItem* node, const QString& image)
{
    node->setData(0, ImageRole, image);
    // A node not yet in a tree has no treeWidget(), so it gets an empty icon until SetImageList
    // runs.
    node->setIcon(0, imageOf(node->treeWidget(), image));
}

bool Checked(const QTreeWidgetItem* node) { return node && node->checkState(0) == Qt::Checked; }

void SetChecked(QTreeWidgetItem* node, bool checked)
{
    node->setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
}

void ExpandAncestors(QTreeWidgetItem* node)
{
    // Expands only the ancestors. The node itself keeps its expanded state.
    for (QTreeWidgetItem* p = node ? node->parent() : nullptr; p; p = p->parent())
        if (!p->isExpanded())
            p->setExpanded(true);
}

}  // namespace TreeNodes
