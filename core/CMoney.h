#pragma once
// Amounts in Chinese capital numerals, as printed bills carry them against alteration:
// 1005.3 becomes 壹仟零伍元叁角整. The print data builders pass the amount as the text of the
// pattern "#0.0#" (10.0, 1005.3, 0.05, -12.5); numbers are accepted as well.
#include <QString>
#include <QVariant>

namespace CMoney {

// The amount in capitals. A null value, an empty or blank text, a text that is no number and an
// amount that is zero (also once cut to two decimals) give a single space " ". Decimals past the
// second are dropped without rounding. Below zero the result is 负 followed by the capitals of
// the absolute value. The integer part is read in groups of four digits closed by 万 and 亿;
// digits above the twelfth continue the 亿 group (10000 亿 is 壹万亿).
QString ToChineseMoney(const QVariant& amount);

// The capital digit of a value equal to one of the whole numbers 0 to 9 (0 零, 1 壹 ... 9 玖);
// any other value, null included, gives the empty text.
QString ToChineseDigit(const QVariant& d);

}  // namespace CMoney
