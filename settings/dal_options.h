#pragma once
// Data access of the data-maintenance dialog: the data groups that can be cleared, with the
// tables each empties and the tables that must be empty first, and the initialisation.
// Each clearing and the initialisation run as one transaction: a failure leaves every table as
// it was and comes back with the engine's text.
#include "ResultRecords.h"

#include <QList>
#include <QString>
#include <QStringList>

class dal_options {
public:
    // A table that must hold no row before the group may be cleared, and the refusal's text.
    struct Guard {
        QString table;
        QString message;
    };
    // One node of the tree of data groups: the two group nodes have no tables of their own.
    struct DataGroup {
        QString key;
        QString text;
        QString parentKey;    // empty for the two group nodes
        QStringList tables;   // emptied in this order ("delete from <table>")
        QList<Guard> guards;  // asked in this order
    };
    // The nodes in the order of the tree: key_0, key_1, tb_import, tb_export, tb_customer,
    // tb_goods, tb_location.
    static const QList<DataGroup>& DataGroups();

    struct ClearOutcome {
        QStringList clearedKeys;  // the groups that were emptied, in tree order
        QString refusal;          // the guard's text when a group was refused, else empty
        m_DBresult result;        // the transaction's outcome (isResult true when nothing ran)
    };

    // Empties the checked table groups in tree order (group nodes are skipped whatever is
    // given). A group is refused when a guard's table still holds a row that no group before it
    // in this run empties; the refused group and every group after it are left alone, the groups
    // before it are emptied. The emptying runs in one transaction. A guard count that cannot be
    // read is thrown (DbError) before anything is deleted.
    ClearOutcome ClearData(const QStringList& checkedKeys);

    // A compacted backup copy of the database in use (sqlHelper::BackupDatabase): "数据压缩备份完毕!"
    // when showMsg is set, a failure shown whatever showMsg says.
    static m_DBresult Backup(bool showMsg);
    // Compacts the database in use in place (sqlHelper::CompactDatabase), which says so.
    static m_DBresult Compact();

    // Empties bills, calendar notes, partners, goods, locations, location and account rights and
    // the non-system dictionary rows that are no department, then grants every system department
    // the system account type with the smallest id. One transaction.
    m_DBresult Initialise();
};
