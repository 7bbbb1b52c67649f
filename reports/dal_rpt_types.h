#pragma once
// Data access of the report screens' type trees: the account types of the frame's account panel
// and the bill types of a summary's type panel, each row (columns id, uname) handed to the screen
// as it is read. A read that fails is thrown (DbError); the rows handed on until then stay handed.
#include "BillDirection.h"
#include "Recordset.h"

#include <QString>
#include <functional>

class dal_rpt_types {
public:
    using RowReader = std::function<void(const Recordset& row)>;

    // The enabled account types offered from the session's list (accountJoinId, "3,7,0": those the
    // file still grants to the session's department, mod_public::OfferedCondition), by id; returns
    // how many there were.
    static int ReadAccountTypes(const QString& accountJoinId, const RowReader& read);

    // The enabled bill types of the direction (importType / exportType); returns how many there were.
    static int ReadBillTypes(const BillDirection& bills, const RowReader& read);
};
