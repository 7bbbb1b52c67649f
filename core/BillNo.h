#pragma once
// Readable numbers of stock-in bills, stock-out bills and trading partners: the kind's prefix,
// the year and month of a date and a running number that starts again every month, such as
// rk-2401-00017. The month's next number is one above the highest stored number of that kind
// whose positions 4-7 are that month.
//
// A number is only taken once the insert that stores it commits, so a saving screen draws it
// inside its write batch with NewBillNoValue: two programs on one database file then never get
// the same number, and the unique key on billNo / customerCode is the last guard.
#include "SqlValue.h"

#include <QString>

namespace ProcessFuntion {

// The next number of the kind for the month of the date: "rk" (tb_rk_head.billNo), "ck"
// (tb_ck_head.billNo) or "ct" (tb_customer.customerCode), compared without case. Any other kind
// gives the empty text and reads nothing. Throws DbError when the date reads as no date, when
// the month has used up its 99999 numbers, or when the query fails.
// Only stored numbers of the kind's own form count (its prefix in any case, the month, "-" and
// five digits), so a number typed by hand in another form can neither push the month's sequence
// off its five digits nor make it hand out a number that is already stored.
QString NewBillNo(const QString& kind, const QString& date);

// The same number drawn inside the write transaction that stores it: bind it as the billNo or
// customerCode of the insert. It is remembered under the lower-case kind, so m_DBresult::drawn
// ["rk"] holds the number the batch stored. An unknown kind fails the batch (the empty number is
// never stored); so do the errors of NewBillNo.
SqlValue NewBillNoValue(const QString& kind, const QString& date);

}  // namespace ProcessFuntion
