/*
 * Builds the lookup dialog's two partner kinds from one template: partnerKind sets the column
 * layout, a query through dal_customer's GetListForCondition with its own select clause, and a
 * converter from a result row to m_customer; Register installs it as "supplier" for types 0,2 and
 * as "customer" for 1,2.
 */
#include "PartnersSelectKinds.h"

#include "dal_customer.h"
#include "frm_select.h"
#include "m_customer.h"

namespace PartnersSelectKinds {

namespace {

const QString kColumns = QStringLiteral("select id,0,uname,customerCode,contact,companyName,utypeName ");
const QString kFormat = QStringLiteral(
    "|<往来单位名称       " "|<往来单位编码     " "|<联系人    " "|<公司名称         " "|<类别          ");
// The keyword matches initials, name and number read as one text; a Null counts as empty.
const QString kKeyword = QStringLiteral("ifnull(pinyin,'')||ifnull(uname,'')||ifnull(customerCode,'')");

frm_select::Kind partnerKind(const QString& types)
{
    frm_select::Kind kind;
    kind.formatString = kFormat;
    // types is captured by value, so each kind keeps its own list after partnerKind returns.
    kind.query = [types](const frm_select::Search& search) {
        ConditionList conditions;
        conditions << m_condition(QStringLiteral("utype"), QStringLiteral("in"), SqlValue::IdList(types));
        // Status 1 keeps only enabled partners; the keyword condition is added only when the
        // search has one.
        conditions << m_condition(QStringLiteral("status"), QStringLiteral("="), 1);
        if (search.hasKeyword())
            conditions << m_condition(kKeyword, QStringLiteral("like"), search.keyword);
        return dal_customer().GetListForCondition(conditions, kColumns);
    };
    kind.record = [](const frm_select::Row& row) {
        m_customer partner;
        partner.id = int(row.id());
        partner.uname = row.text(3);
        partner.customerCode = row.text(4);
        return std::any(partner);
    };
    return kind;
}

}  // namespace

void Register()
{
    frm_select::RegisterKind(QStringLiteral("supplier"), partnerKind(QStringLiteral("0,2")));
    frm_select::RegisterKind(QStringLiteral("customer"), partnerKind(QStringLiteral("1,2")));
}

}  // namespace PartnersSelectKinds
