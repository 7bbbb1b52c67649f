#include "uTreeView.h"

#include "StringBulider.h"
#include "TreeNodes.h"
#include "VbFormat.h"
#include "sqlHelper.h"

#include <QTreeWidget>

namespace {
// The decimal text of an id as the key takes it; a null id cannot be one.
QString idText(const QVariant& id)
{
    if (!id.isValid() || id.isNull())
        throw DbError(QStringLiteral("Invalid use of Null"));
    bool ok = false;
    const double d = id.toDouble(&ok);
    if (ok && d == double(qint64(d)))
        return QString::number(qint64(d));
    return id.toString();
}

bool checkOf(const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return false;
    if (v.typeId() == QMetaType::QString) {
        const QString t = v.toString().trimmed();
        if (t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
            return true;
        bool ok = false;
        const double d = t.toDouble(&ok);
        return ok && d != 0;
    }
    return v.toDouble() != 0;
}

DbError duplicateKey(const QString& key)
{
    return DbError(QStringLiteral("Key is not unique in collection: ") + key);
}
}  // namespace

void uTreeView::CreateTreeView(QTreeWidget* aTreeView) { m_tree = aTreeView; }

QTreeWidget* uTreeView::tree() const
{
    if (!m_tree)
        throw DbError(QStringLiteral("No tree is bound (CreateTreeView)"));
    return m_tree.data();
}

void uTreeView::AddTreeII(long aParentID, const QString& uTable, const QString&, bool isloadcheck, bool,
                          const Params& params)
{
    QTreeWidget* t = tree();
    QSet<QString> keys;
    for (QTreeWidgetItem* node : TreeNodes::AllNodes(t))
        keys.insert(TreeNodes::Key(node));
    QTreeWidgetItem* parent = nullptr;
    if (aParentID != 0) {
        parent = TreeNodes::Find(t, QStringLiteral("key") + QString::number(aParentID));
        if (!parent)
            throw DbError(QStringLiteral("Element not found: key") + QString::number(aParentID));
    }
    QTreeWidgetItem* last = nullptr;
    try {
        addLevels(aParentID, parent, uTable, isloadcheck, params, keys, &last);
    } catch (...) {
        if (last)
            t->scrollToItem(last);
        throw;
    }
    if (last)
        t->scrollToItem(last);
}

namespace {
// The parent a row hangs under, as "parentid = <a node's id>" finds it: a number equal to an
// integer. A null, a text or a fraction matches no node's id (the sources read parentid from
// integer columns, where the engine keeps a number).
bool parentOf(const QVariant& value, qint64* parent)
{
    if (value.typeId() == QMetaType::LongLong) {
        *parent = value.toLongLong();
        return true;
    }
    if (value.typeId() == QMetaType::Double) {
        const double d = value.toDouble();
        if (d >= -9.2e18 && d <= 9.2e18 && d == double(qint64(d))) {
            *parent = qint64(d);
            return true;
        }
    }
    return false;
}
}  // namespace

void uTreeView::addLevels(long parentId, QTreeWidgetItem* parentNode, const QString& uTable, bool isloadcheck,
                          const Params& params, QSet<QString>& keys, QTreeWidgetItem** last)
{
    // One statement reads every row, in the order of orderBy, and each row is kept with its
    // parent's other children in that order (the engine's sort keeps rows of equal orderBy in the
    // order it reads them, as a read of one parent's children does). The nodes are then added depth
    // first from these lists, as a statement for each node's children would add them: the tree
    // costs time in proportion to its rows, not a statement a node.
    StringBulider sql;
    sql.Append(QStringLiteral("select * from "));
    sql.Append(uTable);
    sql.Append(QStringLiteral(" where parentid is not null"));
    sql.Append(QStringLiteral(" order by orderBy"));
    const RecordsetPtr rs = sqlHelper::ExecuteSql(sql.ToString(), params);
    if (!rs)
        return;
    const int idColumn = rs->FieldIndex(QStringLiteral("id"));
    const int parentColumn = rs->FieldIndex(QStringLiteral("parentid"));
    const int textColumn = rs->FieldIndex(QStringLiteral("displaytext"));
    const int iconColumn = rs->FieldIndex(QStringLiteral("icon"));
    const int tagColumn = rs->FieldIndex(QStringLiteral("funCode"));
    const int checkColumn = rs->FieldIndex(QStringLiteral("ucheck"));
    QHash<qint64, QList<int>> children;
    for (int row = 0; row < rs->RecordCount(); ++row) {
        qint64 parent = 0;
        if (parentOf(rs->Value(row, parentColumn), &parent))
            children[parent].append(row);
    }

    // Depth first: a node, then the nodes below it, then its next sibling.
    struct Level {
        QTreeWidgetItem* node;
        QList<int> rows;
        qsizetype next;
    };
    QList<Level> levels{{parentNode, children.value(qint64(parentId)), 0}};
    while (!levels.isEmpty()) {
        Level& level = levels.last();
        if (level.next == level.rows.size()) {
            levels.removeLast();
            continue;
        }
        const int row = level.rows[level.next++];
        const QVariant idValue = rs->Value(row, idColumn);
        const QString key = QStringLiteral("key") + idText(idValue);
        if (keys.contains(key))
            throw duplicateKey(key);  // a repeated id, or a parentid chain that loops back
        keys.insert(key);
        QTreeWidgetItem* node =
            TreeNodes::Add(m_tree.data(), level.node, key, VbFormat::ValueText(rs->Value(row, textColumn)),
                           VbFormat::ValueText(rs->Value(row, iconColumn)));
        TreeNodes::SetTag(node, rs->Value(row, tagColumn));
        if (isloadcheck)
            TreeNodes::SetChecked(node, checkOf(rs->Value(row, checkColumn)));
        TreeNodes::ExpandAncestors(node);
        *last = node;
        levels.append({node, children.value(qint64(idValue.toLongLong())), 0});
    }
}

void uTreeView::AddTree(Recordset& rs, const QString& aID, const QString& aContext, const QString& aParentID)
{
    QTreeWidget* t = tree();
    QTreeWidgetItem* last = nullptr;
    for (; !rs.Eof(); rs.MoveNext()) {
        const QString key = QStringLiteral("key") + idText(rs.Fields(aID));
        if (TreeNodes::Find(t, key))
            throw duplicateKey(key);
        const QString parentText = idText(rs.Fields(aParentID));
        QTreeWidgetItem* node = nullptr;
        if (parentText == QLatin1String("0")) {
            node = TreeNodes::Add(t, nullptr, key, rs.Text(aContext), QStringLiteral("2"));
        } else {
            QTreeWidgetItem* parent = TreeNodes::Find(t, QStringLiteral("key") + parentText);
            if (!parent)
                throw DbError(QStringLiteral("Element not found: key") + parentText);
            node = TreeNodes::Add(t, parent, key, rs.Text(aContext), QStringLiteral("1"));
        }
        TreeNodes::ExpandAncestors(node);
        last = node;
    }
    if (last)
        t->scrollToItem(last);
}

QString uTreeView::GetSubNodeKey(QTreeWidgetItem* aNode)
{
    QString where;
    GetSubKey(aNode, where);
    QString text = QStringLiteral("ID = ") + TreeNodes::Key(aNode).mid(3);
    if (!where.isEmpty())
        text += QStringLiteral(" OR ") + where.left(where.size() - 4);  // without the closing " OR "
    return text;
}

void uTreeView::GetSubKey(QTreeWidgetItem* aNode, QString& aStrWhere)
{
    for (int i = 0; i < aNode->childCount(); ++i) {
        QTreeWidgetItem* child = aNode->child(i);
        aStrWhere += QStringLiteral("ID = ") + TreeNodes::Key(child).mid(3) + QStringLiteral(" OR ");
        GetSubKey(child, aStrWhere);
    }
}
