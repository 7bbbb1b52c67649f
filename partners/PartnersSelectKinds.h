#pragma once
// The kinds of the lookup dialog that the trading partners own: "supplier" (enabled partners of
// type 0 or 2) and "customer" (enabled partners of type 1 or 2), each handed back as m_customer
// with id, uname and customerCode set.
namespace PartnersSelectKinds {
void Register();
}
