#pragma once
// Data access of the data-maintenance dialog: the data groups that can be cleared, with the
// tables each empties and the tables that must be empty first, and the initialisation.
// A clearing empties each group in a transaction of its own, the initialisation runs as one: a
// failure leaves the tables of its transaction as they were and comes back with the engine's text.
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
        m_DBresult result;        // the failed transaction's outcome (isResult true when none failed)
    };

    // Empties the checked table groups in tree order (group nodes are skipped whatever is
    // given), each group by a transaction of its own, which counts the group's guards inside it
    // before its first delete (sqlHelper::Guarded). A group is refused when a guard's table holds a
    // row then (one stored by another workstation meanwhile included; a table a group before it
    // emptied holds none): the refused group and every group after it are left alone, the groups
    // before it stay emptied. A transaction that fails (the engine's text in `result`) leaves its
    // group as it was and ends the clearing the same way.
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
