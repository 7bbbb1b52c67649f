#pragma once
// A realistic database for the report benchmark and the report reliability tests: a copy of the
// shipped zdx.db filled through the data layer (bound values, batches in write transactions). The
// same size and seed give the same file, row for row.
//
// What it holds at any size: 20 goods types, 6 account types, 4 stock-in and 4 stock-out types,
// 4 departments with 8 users, 400 locations in a three-level tree (4 warehouses, 9 areas each,
// 10 shelves each), partners (suppliers, customers, both: 15 per 100 goods, at least 50, at most
// 1,500), the goods with 1-4 packing units each and unique bar codes, exactly one default unit
// for almost all items, none for about one in 500 and two for about one in 500; some Null pinyin,
// descriptions, user bill numbers, lot numbers and remarks; bills from 2023-01-01 to 2024-12-31
// by every user, 1-30 rows each, prices, weights and quantities with decimals: `rows` approved
// rows (about 55 % stock-in), and besides them about 2 % unapproved bills and about one bill in
// 500 without rows.
#include <QString>
#include <QtGlobal>

namespace ReportDbGenerator {

struct Size {
    int goods = 10000;
    int rows = 1000000;  // approved bill rows
    quint32 seed = 38;
};

struct Summary {
    int goods = 0;
    int units = 0;
    int partners = 0;
    int locations = 0;
    int bills = 0;          // every head, approved or not, with or without rows
    int approvedRows = 0;
    int unapprovedBills = 0;
    int emptyBills = 0;
};

// Every account type of a generated file, and the 0 that the screens add to each list.
QString AllAccounts();

// Copies the shipped database (the built program folder's zdx.db) to `file`, replacing what is
// there, and fills it. The data layer is pointed at the file for the time of the fill and given
// back as it was. Throws DbError when a batch fails.
Summary Generate(const QString& file, const Size& size);

}  // namespace ReportDbGenerator
