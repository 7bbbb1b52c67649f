/*
 * Decides by pattern and digit counts whether a text goes into a workbook as a number.
 */
#include "ExcelNumber.h"

#include <QRegularExpression>

namespace ExcelNumber {

bool ReadPlainNumber(const QString& text, double* value, int* decimals)
{
    static const QRegularExpression re(QStringLiteral("^-?(0|[1-9][0-9]*)(\\.([0-9]+))?$"));
    const QRegularExpressionMatch m = re.match(text);
    if (!m.hasMatch())
        return false;
    const QString intDigits = m.captured(1);
    const QString fracDigits = m.captured(3);
    // Both parts together hold at most 15 digits and the decimals at most 10: "0.05" counts 3
    // digits and gives decimals 2.
    if (intDigits.size() + fracDigits.size() > 15 || fracDigits.size() > 10)
        return false;
    bool ok = false;
    *value = text.toDouble(&ok);
    *decimals = int(fracDigits.size());
    return ok;
}

}  // namespace ExcelNumber
