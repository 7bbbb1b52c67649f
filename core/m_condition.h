#pragma once
// One search condition: a column or expression, an operator and a value. The field and the
// operator come from the code; the value is bound. A list of them renders one AND clause each.
#include "SqlValue.h"

#include <QList>
#include <QString>

class m_condition {
public:
    QString uField;     // a column or an expression such as ifnull(uname,'')||ifnull(parentName,'')
    QString uLinkType;  // "=", "<>", ">=", "<=", "like", "in", "not in"
    SqlValue uValue;    // text, number or id list (SqlValue::IdList for the "in" lists)
    // A select of one column in place of the value, as "in" takes it (InSelect): its text, which
    // names the values of uSelectParams. Empty for every other condition.
    QString uSelect;
    Params uSelectParams;

    m_condition() = default;
    m_condition(const QString& iField, const QString& iLinkType, const SqlValue& iValue) { init(iField, iLinkType, iValue); }
    // "`iField` in (`select`)", the select's values bound from `params`.
    static m_condition InSelect(const QString& iField, const QString& select, const Params& params)
    {
        m_condition c;
        c.uField = iField;
        c.uLinkType = QStringLiteral("in");
        c.uSelect = select;
        c.uSelectParams = params;
        return c;
    }
    void init(const QString& iField, const QString& iLinkType, const SqlValue& iValue)
    {
        uField = iField;
        uLinkType = iLinkType;
        uValue = iValue;
    }
};

using ConditionList = QList<m_condition>;

// The rendered clauses: SQL with bound parameters, and the text shown to the user.
struct ConditionSql {
    QString sql;     // " and (field op @cond1)" ...
    Params params;
    QString text;    // the same clauses with the values written in, for the condition box
};
