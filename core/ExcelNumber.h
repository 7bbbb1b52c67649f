#pragma once
// The one rule for texts that go into a workbook as numbers (the Excel export and qvPrint's fills).
#include <QString>

namespace ExcelNumber {

// True for a text that reads as a plain decimal number, without leading zeros and within the
// precision of a double: such a text goes in as a number, with `decimals` its count of decimals.
// Codes such as "00123" and long bar codes stay text.
bool ReadPlainNumber(const QString& text, double* value, int* decimals);

}  // namespace ExcelNumber
