/*
 * Turns typed page text, record counts and form widths into what the pager shows, and applies a
 * header click to the page info. PageFromText and ColumnWidths both round through roundHalfEven.
 * Show clamps the asked page into range and sets the four navigation flags from it. HeaderSort is
 * the only function here that changes its argument.
 */
#include "ReportPager.h"

#include "ProcessFuntion.h"
#include "VbFormat.h"

#include <cfenv>
#include <climits>
#include <cmath>

namespace ReportPager {

namespace {
// A whole number as the system rounds one: halves to the even neighbour, kept inside int.
int roundHalfEven(double value)
{
    // A NaN or infinite value, such as a failed parse, gives page 0 rather than an undefined
    // conversion.
    if (!std::isfinite(value))
        return 0;
    // The result depends on the current floating-point rounding mode. Halves go to the even
    // neighbour only while that mode is the default round-to-nearest.
    const double r = std::nearbyint(value);  // the default rounding mode rounds halves to even
    // The value is clamped before the int cast because a double outside int's range has no defined
    // conversion. For example, 3e9 gives INT_MAX.
    if (r >= double(INT_MAX))
        return INT_MAX;
    if (r <= double(INT_MIN))
        return INT_MIN;
    return int(r);
}
}  // namespace

int PageFromText(const QString& text) { return roundHalfEven(VbFormat::Val(text)); }

State Show(int recordCount, int pageSize, int page)
{
    State s;
    if (recordCount <= 0 || pageSize <= 0) {
        s.countCaption = QStringLiteral("记录数: 0 条");
        s.pageText = s.maxPageText = QStringLiteral("0");
        return s;
    }
    s.pageCount = ProcessFuntion::CeilDivide(recordCount, pageSize);
    // Pages below 1 become 1 and pages above the count become the last one. For example, page 9 of
    // 3 shows page 3.
    s.page = qBound(1, page, s.pageCount);
    s.countCaption = QStringLiteral("记录数:") + QString::number(recordCount) + QStringLiteral(" 条");
    s.pageText = QString::number(s.page);
    s.maxPageText = QString::number(s.pageCount);
    // On page 1 of 3, first and prev are off and next and last are on. A single page turns all
    // four off.
    s.firstEnabled = s.prevEnabled = s.page > 1;
    s.nextEnabled = s.lastEnabled = s.page < s.pageCount;
    return s;
}

QList<int> ColumnWidths(const QList<int>& baseWidths, const QList<double>& shares, int formWidth, int threshold)
{
    // With a form width of 12000, a threshold of 10000 and a share of 0.25, extra is 2000 and the
    // column gains 500 twips. An extra of zero or less leaves every base width as it is.
    const int extra = formWidth - threshold;
    QList<int> widths;
    for (int i = 0; i < baseWidths.size(); ++i) {
        int w = baseWidths[i];
        if (extra > 0)
            w += roundHalfEven(shares.value(i) * extra);
        widths << w;
    }
    return widths;
}

bool HeaderSort(m_PageInfor& info, const QString& field)
{
    if (ProcessFuntion::IsBlank(field))
        return false;
    // The direction flips even when the field changes, so a new column does not restart at
    // ascending.
    info.isDesc = !info.isDesc;
    info.str_orderBy = field;
    return true;
}

}  // namespace ReportPager
