/*
 * Small helpers the goods and partner lists share: how far a column grows with the window, which
 * picture a status shows, and whether a check cell counts as ticked.
 */
#include "RecordList.h"

#include <cmath>

namespace RecordList {

int WidenedWidth(double formWidth, int threshold, int base, double share)
{
    // The rounding of the system's whole-number conversion: halves go to the even neighbour.
    const double extra = std::nearbyint(formWidth - threshold);
    // An extra width that rounds to 0 or less leaves the base unchanged. For example, 0.5 twips
    // rounds to the even 0.
    if (extra <= 0)
        return base;
    // Example: form 12345.5, threshold 12000, share 0.25. The extra 345.5 rounds to 346, and 346 ×
    // 0.25 is 86.5, which rounds to the even 86, so the result is base + 86.
    return base + int(std::nearbyint(extra * share));
}

QString StatusPicture(const QString& status, bool withSubstitute)
{
    if (status == QStringLiteral("启用"))
        return QStringLiteral("flg.ico");
    if (withSubstitute && status == QStringLiteral("替代"))
        return QStringLiteral("flg2.ico");
    if (status == QStringLiteral("禁用"))
        return QStringLiteral("flg3.ico");
    return QString();
}

bool IsChecked(const QString& cell)
{
    const QString t = cell.trimmed();
    if (t.compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0)
        return true;
    bool isNumber = false;
    const double v = t.toDouble(&isNumber);
    return isNumber && v != 0;
}

}  // namespace RecordList
