#pragma once
// The kinds of the lookup dialog that the bills own: "rk_bill" (stock-in bills) and "ck_bill"
// (stock-out bills) of the user's account types, found by bill number, own number or partner name,
// handed back as m_rk_head / m_ck_head with the id set.
namespace BillsSelectKinds {
void Register();
}
