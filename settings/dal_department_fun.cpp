#include "dal_department_fun.h"

#include "KeyValue.h"
#include "RecordGone.h"
#include "StringBulider.h"
#include "sqlHelper.h"

namespace {
// One kind: the department's rows of its table as a save of the kind compares them (see
// kDepartmentRow), the delete a save starts with, and the insert of one checked node.
struct Kind {
    const char* selectType;
    const char* rows;
    const char* remove;
    const char* insert;
    // The delete takes only the department's rows for the items the tree offered (@offered).
    bool removesOffered;
    // The insert grants an item only while it reads as its node showed it: its id, name (@text)
    // and parent (@parent). Ids are the highest plus one, so an item deleted elsewhere may have been
    // made anew under the id a node shows; the shipped function catalogue is written by no program.
    bool comparesItem;
};
const Kind kKinds[] = {
    {"funType", "select 1,funCode,null from tb_user_group_fun where departmentId=@departmentId",
     "delete from tb_user_group_fun where departmentId=@departmentId",
     "insert into tb_user_group_fun(funCode,departmentId) select @value,@departmentId", false, false},
    {"locationType", "select 1,locationId,null from tb_location_fun where departmentId=@departmentId",
     "delete from tb_location_fun where departmentId=@departmentId and locationId in (@offered)",
     "insert into tb_location_fun(locationId,departmentId) select id,@departmentId from tb_location "
     "where id=@value and ifnull(uname,'')=@text COLLATE BINARY and parentId=@parent",
     true, true},
    {"accountType", "select 1,accountId,null from tb_account_fun where departmentId=@departmentId",
     "delete from tb_account_fun where departmentId=@departmentId",
     "insert into tb_account_fun(accountId,departmentId) select id,@departmentId from tb_dictionary "
     "where id=@value and utype='accountType' and ifnull(uname,'')=@text COLLATE BINARY and parentId=@parent",
     false, true},
};

// The department's own row, which a rights save changes nothing of.
const QString kDepartmentExists =
    QStringLiteral("select id from tb_dictionary where id=@id and utype='department' COLLATE NOCASE");
// What a save of a kind compares (the screen reads it before it shows the rights, and the save
// reads it again inside its write): the department's name and type as the dictionary holds them,
// then its rows of the kind, in a fixed order. Ids are the highest plus one: a department deleted
// elsewhere and made anew under its id may hold the same rows as the one the editor showed (none,
// most often), and only its own row tells the two apart.
const QString kDepartmentRow = QStringLiteral("select 0,uname,utype from tb_dictionary where id=@departmentId");
const QString kComparedOrder = QStringLiteral(" order by 1,2");

QString compared(const Kind& kind)
{
    return kDepartmentRow + QStringLiteral(" union all ") + QString::fromLatin1(kind.rows) + kComparedOrder;
}

const Kind* kindOf(const QString& selectType)
{
    for (const Kind& k : kKinds)
        if (selectType == QLatin1String(k.selectType))
            return &k;
    return nullptr;
}
}  // namespace

const QString& dal_department_fun::FunType()
{
    static const QString s = QStringLiteral("funType");
    return s;
}

const QString& dal_department_fun::LocationType()
{
    static const QString s = QStringLiteral("locationType");
    return s;
}

const QString& dal_department_fun::AccountType()
{
    static const QString s = QStringLiteral("accountType");
    return s;
}

bool dal_department_fun::IsKind(const QString& selectType) { return kindOf(selectType) != nullptr; }

QString dal_department_fun::FunTreeSource(const QString& selectType)
{
    // The check mark asks whether the department's rows hold the item. The engine reads those rows
    // once, through the department's index, into a lookup of its own, so the tree's one read costs
    // time in proportion to its items, and a right stored twice gives its item one node.
    const auto checkMark = [](const char* item, const char* column, const char* table) {
        return QStringLiteral(
                   "select iif(a.%1 in (select %2 from %3 where departmentId = @departmentId), 1, 0) "
                   "AS ucheck,")
            .arg(QLatin1String(item), QLatin1String(column), QLatin1String(table));
    };
    StringBulider sql;
    if (selectType == FunType()) {
        sql.Append(checkMark("funCode", "funCode", "tb_user_group_fun"));
        sql.Append(QStringLiteral("a.id,a.funCode,a.displaytext,a.parentid,a.type,'open' as icon,a.orderby "));
        sql.Append(QStringLiteral("from tb_sys_fun a"));
        sql.Append(QStringLiteral(" where a.type<>-1"));
    } else if (selectType == LocationType()) {
        sql.Append(checkMark("id", "locationId", "tb_location_fun"));
        sql.Append(QStringLiteral("a.id,a.id as funCode,a.uname as displaytext,a.parentid,'open' as icon,a.orderby "));
        sql.Append(QStringLiteral("from tb_location a"));
        sql.Append(QStringLiteral(" where a.state=1"));
        sql.Append(QStringLiteral("  and a.isLock=0"));
    } else if (selectType == AccountType()) {
        sql.Append(checkMark("id", "accountId", "tb_account_fun"));
        sql.Append(QStringLiteral("a.id,a.id as funCode,a.uname as displaytext,a.parentid,'open' as icon,a.orderby "));
        sql.Append(QStringLiteral("from tb_dictionary a"));
        sql.Append(QStringLiteral(" where a.utype='accountType'"));
    } else {
        return QString();
    }
    return QStringLiteral("(") + sql.ToString() + QStringLiteral(") z");
}

Params dal_department_fun::FunTreeParams(int departmentId)
{
    return Params{{QStringLiteral("@departmentId"), departmentId}};
}

QByteArray dal_department_fun::Seen(const QString& selectType, int departmentId)
{
    const Kind* kind = kindOf(selectType);
    return kind ? RecordGone::Seen(compared(*kind), FunTreeParams(departmentId)) : QByteArray();
}

m_DBresult dal_department_fun::SaveRights(const QString& selectType, int departmentId, const QList<ShownNode>& nodes,
                                          QByteArray& seen)
{
    const Kind* kind = kindOf(selectType);
    if (!kind) {
        m_DBresult refused;
        refused.str_MsgBox = QStringLiteral("unknown kind of rights: ") + selectType;
        return refused;
    }
    const QString digest = compared(*kind);
    const Params key = FunTreeParams(departmentId);
    const bool isCode = selectType == FunType();

    // The department is looked for as the first statement binds it, inside the transaction: a
    // department deleted elsewhere gets no rights, which a department made later under its id
    // would inherit. Department 0, the tree's root, is no item of the dictionary. Then its name
    // and type, and its rows of the kind, must still be those the screen read (or last saved): a
    // department made anew under the id, or renamed, and rights changed elsewhere meanwhile are
    // not written unseen.
    const SqlValue department =
        departmentId == 0 ? SqlValue(departmentId) : RecordGone::CheckedId(kDepartmentExists, departmentId);
    Params removeParams{{QStringLiteral("@departmentId"),
                         RecordGone::Unchanged(department, digest, key, seen, RecordGone::Changed())}};
    if (kind->removesOffered) {
        QList<qint64> offered;
        for (const ShownNode& node : nodes)
            offered.append(node.value.toLongLong());
        removeParams.Add(QStringLiteral("@offered"), SqlValue::Ids(offered));
    }
    KeyValue batch;
    batch.AddItem(QString::fromLatin1(kind->remove), removeParams);
    const QString insert = QString::fromLatin1(kind->insert);
    try {
        int row = 0;
        for (const ShownNode& node : nodes) {
            if (!node.checked)
                continue;
            // A code is text (an empty one when the catalogue row has none); an id is bound as
            // the number it is, and a missing id fails the batch.
            const SqlValue value = isCode ? SqlValue(node.value.toString()) : SqlValue::FromVariant(node.value);
            Params params{{QStringLiteral("@value"), value}, {QStringLiteral("@departmentId"), departmentId}};
            if (kind->comparesItem) {
                params.Add(QStringLiteral("@text"), node.text);
                params.Add(QStringLiteral("@parent"), SqlValue::FromVariant(node.parent));
            }
            batch.AddItem(QString::number(row++), insert, params);
            // An item deleted, made anew, renamed or moved since the tree showed it inserts nothing.
            if (kind->comparesItem)
                batch.RequireChanged(1, RecordGone::Changed());
        }
    } catch (const DbError& e) {
        m_DBresult refused;
        refused.str_MsgBox = e.description();
        return refused;
    }
    return RecordGone::RunRenewing(batch, {{digest, key, &seen}});
}
