/*
 * Registers the lookup dialog's dictionary kind. Its query lists enabled items narrowed by keyword
 * and by the caller's condition, and its record turns a chosen row into an m_dictionary.
 */
#include "SettingsSelectKinds.h"

#include "dal_dictionary.h"
#include "frm_select.h"
#include "m_dictionary.h"

namespace SettingsSelectKinds {

void Register()
{
    frm_select::Kind dictionary;
    dictionary.formatString = QStringLiteral("|<名称             |<状态      |<父节点           |<备注             ");
    dictionary.query = [](const frm_select::Search& search) {
        ConditionList conditions;
        // Only items whose isstart is 1 are offered.
        conditions << m_condition(QStringLiteral("isstart"), QStringLiteral("="), 1);
        // The keyword matches the item's name and its parent's name read as one text.
        if (search.hasKeyword())
            conditions << m_condition(QStringLiteral("ifnull(uname,'')||ifnull(parentName,'')"), QStringLiteral("like"),
                                      search.keyword);
        // An append condition with an empty field is left out.
        if (!search.append_Condition.uField.isEmpty())
            conditions << search.append_Condition;
        return dal_dictionary().GetListForCondition(conditions,
                                                    QStringLiteral("select id,0,uname,startName,parentName,remark "));
    };
    dictionary.record = [](const frm_select::Row& row) {
        m_dictionary item;
        item.id = int(row.id());
        // Only id and uname are set; the other fields keep m_dictionary's defaults.
        item.uname = row.text(3);
        return std::any(item);
    };
    frm_select::RegisterKind(QStringLiteral("dictionary"), dictionary);
}

}  // namespace SettingsSelectKinds
