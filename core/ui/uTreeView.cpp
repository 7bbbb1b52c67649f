#include "uTreeView.h"

#include "StringBulider.h"
#include "TreeNodes.h"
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
        addLevel(aParentID, parent, uTable, isloadcheck, params, keys, &last);
    } catch (...) {
        if (last)
            t->scrollToItem(last);
        throw;
    }
    if (last)
        t->scrollToItem(last);
}

void uTreeView::addLevel(long parentId, QTreeWidgetItem* parentNode, const QString& uTable, bool isloadcheck,
                         const Params& params, QSet<QString>& keys, QTreeWidgetItem** last)
{
    StringBulider sql;
    sql.Append(QStringLiteral("select * from "));
    sql.Append(uTable);
    sql.Append(QStringLiteral(" where parentid= @uTreeParentId"));
    sql.Append(QStringLiteral(" order by orderBy"));
    Params p = params;
    p.Add(QStringLiteral("@uTreeParentId"), qint64(parentId));
    const RecordsetPtr rs = sqlHelper::ExecuteSql(sql.ToString(), p);
    if (!rs)
        return;
    for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) {
        const QVariant idValue = rs->Fields(QStringLiteral("id"));
        const QString key = QStringLiteral("key") + idText(idValue);
        if (keys.contains(key))
            throw duplicateKey(key);  // a repeated id, or a parentid chain that loops back
        keys.insert(key);
        QTreeWidgetItem* node = TreeNodes::Add(m_tree.data(), parentNode, key, rs->Text(QStringLiteral("displaytext")),
                                               rs->Text(QStringLiteral("icon")));
        TreeNodes::SetTag(node, rs->Fields(QStringLiteral("funCode")));
        if (isloadcheck)
            TreeNodes::SetChecked(node, checkOf(rs->Fields(QStringLiteral("ucheck"))));
        TreeNodes::ExpandAncestors(node);
        *last = node;
        addLevel(long(idValue.toLongLong()), node, uTable, isloadcheck, params, keys, last);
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
