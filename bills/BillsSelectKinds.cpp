/*
 * Registers two frm_select lookup kinds, "rk_bill" and "ck_bill", each described by a static
 * BillKind record and bound to its direction's dal head class. A kind's query builds conditions
 * from the session's offered account types and the search keyword. Its record callback turns a
 * picked row into a head carrying only the id, wrapped in std::any.
 */
#include "BillsSelectKinds.h"

#include "dal_ck_head.h"
#include "dal_rk_head.h"
#include "frm_select.h"
#include "m_SysVar.h"
#include "mod_public.h"

namespace BillsSelectKinds {
namespace {

// This BillKind is local to this namespace and distinct from BillsScreens::BillKind.
struct BillKind {
    const char* name;
    const char* select;
    const char* keywordField;  // bill number, own number and partner name read as one text
    const char* formatString;
};

// After id and a constant 0, the eight selected columns line up with the eight columns of
// formatString.
const BillKind kRkBill = {
    "rk_bill",
    "select id,0,billNo,ubillNo,utype,supplierName,accountName,totalItemRow,creator,passName ",
    "ifnull(billNo,'')||ifnull(ubillNo,'')||ifnull(supplierName,'')",
    "|<入库单号       |<自定义单号     |<入库类别 |<供应商名称       |<账目标识   |^单据项目  |<创建人   |<状态   ",
};
const BillKind kCkBill = {
    "ck_bill",
    "select id,0,billNo,ubillNo,utype,customerName,accountName,totalItemRow,creator,passName ",
    "ifnull(billNo,'')||ifnull(ubillNo,'')||ifnull(customerName,'')",
    "|<出库单号       |<自定义单号     |<出库类别 |<客户名称       |<账目标识   |^单据项目  |<创建人   |<状态   ",
};

// Only the bills of the account types offered from the session's list are listed.
ConditionList Conditions(const BillKind& kind, const frm_select::Search& search)
{
    ConditionList conditions;
    conditions << mod_public::OfferedCondition(QStringLiteral("accountId"), QStringLiteral("a"),
                                               SysVar.Sys_accountJoinId);
    // The like matches the keyword against the joined text. The ifnull calls keep a null part from
    // making the whole text null.
    if (search.hasKeyword())
        conditions << m_condition(QString::fromLatin1(kind.keywordField), QStringLiteral("like"), search.keyword);
    return conditions;
}

template <class Dal>
void RegisterBillKind(const BillKind& kind)
{
    frm_select::Kind k;
    k.formatString = QString::fromUtf8(kind.formatString);
    // Capturing kind by reference holds because both records are namespace-scope constants that
    // outlive every later query.
    k.query = [&kind](const frm_select::Search& search) {
        // A fresh Dal is built for each query.
        return Dal().GetListForCondition(Conditions(kind, search), QString::fromLatin1(kind.select), QString());
    };
    k.record = [](const frm_select::Row& row) {
        typename Dal::Head bill;
        // The row's id is narrowed to qint32, and every other head field stays default.
        bill.id = qint32(row.id());
        return std::any(bill);
    };
    frm_select::RegisterKind(QString::fromLatin1(kind.name), k);
}

}  // namespace

void Register()
{
    RegisterBillKind<dal_rk_head>(kRkBill);
    RegisterBillKind<dal_ck_head>(kCkBill);
}

}  // namespace BillsSelectKinds
