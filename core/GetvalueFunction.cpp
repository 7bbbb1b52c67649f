/*
 * Tests rights against the department's list of function codes. It also builds comma-joined lists
 * of a tree table's ids by recursive parentId queries, which the dictionary branch condition uses
 * as an "in" list. It makes GUID texts as well.
 */
#include "GetvalueFunction.h"

#include "MsgBox.h"
#include "VbFormat.h"
#include "m_SysVar.h"
#include "sqlHelper.h"

#include <QSet>
#include <QUuid>

namespace GetvalueFunction {

bool HasFunction(const QString& code, bool showMessage)
{
    // A code matches only when a comma follows it in the stored list; the prepended comma lets the
    // first code match too. With "A,B," the code "B" is found as ",B,".
    const QString list = QLatin1Char(',') + SysVar.Sys_funJoinCode;
    if (list.contains(QLatin1Char(',') + code + QLatin1Char(','), Qt::CaseSensitive))
        return true;
    if (showMessage)
        MsgBox::Info(QStringLiteral("功能受限,请与系统管理联系!"));
    return false;
}

namespace {
// Runs one query per node, depth first, in the query's row order; an id already in `seen` is
// neither listed nor descended into.
void appendChildren(qint64 parentId, const QString& table, const QString& field, QSet<qint64>* seen, QString* out)
{
    const RecordsetPtr rs = sqlHelper::ExecuteSql(
        QStringLiteral("select ") + field + QStringLiteral(" as v, id from ") + table
            + QStringLiteral(" where parentId=@parentId"),
        Params{{QStringLiteral("@parentId"), parentId}});
    for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) {
        const qint64 id = rs->Fields(1).toLongLong();
        if (seen->contains(id))
            continue;  // a record that is its own ancestor: list it once and stop there
        seen->insert(id);
        *out += VbFormat::ValueText(rs->Fields(0)) + QLatin1Char(',');
        appendChildren(id, table, field, seen, out);
    }
}
}  // namespace

QString GetChildIds(int parentId, const QString& table, const QString& field)
{
    sqlHelper::OpenConnection();
    // Seeding with the root stops a cycle back to it. With children 5 and 6 of 3 and no deeper
    // records, and field Id, the result is "5,6,3".
    QSet<qint64> seen{parentId};
    QString out;
    appendChildren(parentId, table, field, &seen, &out);
    return out + QString::number(parentId);
}

m_condition DictionaryBranchCondition(const QString& column, int dictionaryId)
{
    const QString ids = GetChildIds(dictionaryId, QStringLiteral("tb_dictionary"), QStringLiteral("Id"));
    return m_condition(column, QStringLiteral("in"), SqlValue::IdList(ids));
}

QString NewGuidText()
{
    // Id128 gives the 32 hex digits without braces or hyphens.
    return QUuid::createUuid().toString(QUuid::Id128).toUpper();
}

}  // namespace GetvalueFunction
