#pragma once
// The records that carry results between the data layer and the screens.
#include "Recordset.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QVariant>
#include <any>
#include <memory>

// The rows of a list query with their number and the condition text that produced them.
class m_recordSet {
public:
    int recordCount = 0;
    RecordsetPtr recordSet;  // null when the query failed or was no query
    QString str_condition;
    QString str_MsgBox;
};

// The outcome of a write, a batch, a backup or a compaction.
class m_DBresult {
public:
    int int_Count = 0;
    QString str_MsgBox;
    bool isResult = false;
    // What the batch drew inside its transaction: new ids by table name, new numbers by kind.
    QMap<QString, QVariant> drawn;
    // The batch was refused by a delete guard counted inside its transaction (sqlHelper::Guarded):
    // str_MsgBox holds the guard's own text.
    bool isGuardRefusal = false;
};

// The outcome of a delete guard.
class RefCheckResult {
public:
    int int_Count = 0;
    QString str_MsgBox;
    bool isResult = false;
};

// The choice made in the lookup dialog: the chosen record models, keyed 0, 1, 2 ... in the order
// of choice (std::any holding the kind's model). resultValue is null when nothing was chosen.
class m_result {
public:
    std::shared_ptr<QList<std::any>> resultValue;
    bool isHasObject = false;
};

// The paging and sort state of a report list.
class m_PageInfor {
public:
    int recordCount = 0;
    RecordsetPtr recordSet;
    RecordsetPtr subTotalRecordSet;
    int int_PageSize = 0;
    int int_currentPageIndex = 0;
    QString str_orderBy;
    bool isDesc = false;
    QString str_MsgBox;
    QString str_condition;
};
