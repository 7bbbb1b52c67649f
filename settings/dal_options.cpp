/*
 * Clears the data groups of the maintenance dialog and initialises the database through sqlHelper
 * batches. DataGroups is the one table that both the dialog and ClearData read. ClearData walks it
 * in order and builds one transaction per checked group, with the group's guards attached to its
 * first delete, and stops at the first refusal or failure. Initialise empties a fixed list of
 * tables in one transaction and then grants account rights again. Backup and Compact pass straight
 * through to sqlHelper.
 */
#include "dal_options.h"

#include "KeyValue.h"
#include "sqlHelper.h"
#include "sqlHelper_backup.h"

namespace {

// The table names come only from DataGroups, so they are formatted into the text rather than
// bound.
const QString kDelete = QStringLiteral("delete from %1");
// A group's first delete, which binds the group's guards: each counts the rows of one table.
const QString kDeleteGuarded = QStringLiteral("delete from %1 where @guarded=1");
// A guard counts every row of its table whose id is set, and any such row refuses the group.
const QString kGuardFrom = QStringLiteral(" from %1 where id is not null");

}  // namespace

const QList<dal_options::DataGroup>& dal_options::DataGroups()
{
    // The list is built once, on the first call. The two group nodes have an empty parentKey, and
    // that is what makes ClearData skip them.
    static const QList<DataGroup> groups = {
        {QStringLiteral("key_0"), QStringLiteral("业务数据"), QString(), {}, {}},
        {QStringLiteral("key_1"), QStringLiteral("基础数据"), QString(), {}, {}},
        {QStringLiteral("tb_import"), QStringLiteral("入库数据"), QStringLiteral("key_0"),
         {QStringLiteral("tb_rk_detail"), QStringLiteral("tb_rk_head")}, {}},
        {QStringLiteral("tb_export"), QStringLiteral("出库数据"), QStringLiteral("key_0"),
         {QStringLiteral("tb_ck_detail"), QStringLiteral("tb_ck_head")}, {}},
        {QStringLiteral("tb_customer"), QStringLiteral("往来单位信息"), QStringLiteral("key_1"),
         {QStringLiteral("tb_customer")},
         {{QStringLiteral("tb_rk_head"), QStringLiteral("往来单位信息已经在入库表建账,不允许清空!")},
          {QStringLiteral("tb_ck_head"), QStringLiteral("往来单位信息已经在出库表建账,不允许清空!")}}},
        {QStringLiteral("tb_goods"), QStringLiteral("货品信息"), QStringLiteral("key_1"),
         {QStringLiteral("tb_goods_detail"), QStringLiteral("tb_goods_head")},
         {{QStringLiteral("tb_rk_detail"), QStringLiteral("货品信息已经在入库表建账,不允许清空!")},
          {QStringLiteral("tb_ck_detail"), QStringLiteral("货品信息已经在出库表建账,不允许清空!")}}},
        {QStringLiteral("tb_location"), QStringLiteral("库位信息"), QStringLiteral("key_1"),
         {QStringLiteral("tb_location"), QStringLiteral("tb_location_fun")},
         {{QStringLiteral("tb_rk_detail"), QStringLiteral("库位信息已经在入库表建账,不允许清空!")},
          {QStringLiteral("tb_ck_detail"), QStringLiteral("库位信息已经在出库表建账,不允许清空!")}}},
    };
    return groups;
}

dal_options::ClearOutcome dal_options::ClearData(const QStringList& checkedKeys)
{
    ClearOutcome outcome;
    outcome.result.isResult = true;
    for (const DataGroup& group : DataGroups()) {
        // For example, checkedKeys {key_0, tb_import} skips key_0 and empties tb_rk_detail, then
        // tb_rk_head, in one transaction.
        if (group.parentKey.isEmpty() || !checkedKeys.contains(group.key))
            continue;
        // A group's guards are counted inside its own transaction, before its first delete: a row
        // stored by another workstation meanwhile keeps the group, and the groups emptied before it
        // in this run, each committed, count as empty.
        KeyValue guards;
        for (const Guard& guard : group.guards)
            sqlHelper::AddReferenceGuard(guards, guard.message, kGuardFrom.arg(guard.table), Params());
        KeyValue batch;
        for (const QString& table : group.tables) {
            // Only the first statement binds @guarded, so the guards are counted once, before any
            // row goes. A group without guards gets plain deletes only.
            if (batch.IsEmpty() && !guards.IsEmpty())
                batch.AddItem(kDeleteGuarded.arg(table), {{QStringLiteral("@guarded"), sqlHelper::Guarded(1, guards)}});
            else
                batch.AddItem(kDelete.arg(table));
        }
        outcome.result = sqlHelper::ExecuteSqlTran(batch);
        // A guard refusal is not a failure. Its text moves to `refusal` and `result` is reset to
        // success, so the caller can tell the two apart.
        if (outcome.result.isGuardRefusal) {
            outcome.refusal = outcome.result.str_MsgBox;
            outcome.result = m_DBresult();
            outcome.result.isResult = true;
            break;
        }
        if (!outcome.result.isResult)
            break;
        // The key is recorded only after the group's transaction has committed.
        outcome.clearedKeys << group.key;
    }
    return outcome;
}

m_DBresult dal_options::Initialise()
{
    KeyValue batch;
    for (const char* table : {"tb_rk_detail", "tb_rk_head", "tb_ck_detail", "tb_ck_head", "tb_events", "tb_customer",
                              "tb_goods_detail", "tb_goods_head", "tb_location", "tb_location_fun", "tb_account_fun"})
        batch.AddItem(QStringLiteral("delete from ") + QString::fromLatin1(table));
    // System rows and every department stay, so that the next statement can grant the departments
    // rights again.
    batch.AddItem(QStringLiteral("delete from tb_dictionary where isSystemSet=0 and utype<>'department'"));
    // This runs after tb_account_fun has been emptied. Each system department gets one row, all
    // for the same account id: the smallest id among the system account types.
    batch.AddItem(QStringLiteral("insert into tb_account_fun(accountId,departmentId) select (select min(id) from "
                                 "tb_dictionary where isSystemSet=1 and utype='accountType') as accountId,id as "
                                 "departmentId from tb_dictionary where isSystemSet=1 and utype='department'"));
    return sqlHelper::ExecuteSqlTran(batch);
}

m_DBresult dal_options::Backup(bool showMsg) { return sqlHelper::BackupDatabase(showMsg); }

m_DBresult dal_options::Compact() { return sqlHelper::CompactDatabase(); }
