/*
 * Turns a day's "^"-joined note flags into a list of coloured twip boxes, and converts a box to
 * whole pixels. Compose walks the flags in order and puts seven bars to a column, moving right one
 * column after every seventh bar. It carries the colour from bar to bar through FlagColor. When
 * there are more than 56 flags, it stops at the 56th slot and draws overflow marks there instead.
 * PixelRect is separate and is called by the painter once per box.
 */
#include "DayPicture.h"

#include <QPair>
#include <QStringList>

#include <algorithm>

namespace DayPicture {

namespace {
constexpr int kSlots = 7;           // bars in one column
constexpr int kLastSlot = 56;       // eight columns of seven
constexpr int kColumnGap = 40;
constexpr int kBarWidth = 80;
}  // namespace

namespace {
// One side of a box, twips to pixels: the first pixel and how many (at least one, from the pixel
// where the first edge lands).
QPair<int, int> pixelSpan(int from, int to)
{
    // Example: a bar from 40 to 120 twips rounds to 3 and 8, so it starts at pixel 3 and is 5
    // pixels wide. An overflow mark from 880 to 890 rounds to 59 and 59, so the width is raised to
    // 1.
    const int first = qRound(from / 15.0);
    const int end = qRound(to / 15.0);
    return {first, std::max(1, end - first)};
}
}  // namespace

QRect PixelRect(const Box& box)
{
    const QPair<int, int> x = pixelSpan(box.left, box.right);
    const QPair<int, int> y = pixelSpan(box.top, box.bottom);
    return QRect(x.first, y.first, x.second, y.second);
}

qint64 FlagColor(const QString& flag, qint64 previous)
{
    const QString f = flag.trimmed();
    if (f == QStringLiteral("一般"))
        return kNormal;
    if (f == QStringLiteral("重要"))
        return kImportant;
    if (f == QStringLiteral("非常重要"))
        return kUrgent;
    return previous;
}

Picture Compose(const QString& flags, const QDate& day)
{
    Picture picture;
    // dayOfWeek counts Monday as 1, so 6 and 7 are Saturday and Sunday; an invalid date gets
    // white.
    picture.background = day.isValid() && day.dayOfWeek() > 5 ? kWeekend : kWhite;
    // Splitting an empty text would yield one empty entry, and that entry would draw a black bar.
    const QStringList entries = flags.isEmpty() ? QStringList() : flags.split(QLatin1Char('^'));
    const int n = int(entries.size());
    int x1 = 0;
    int x2 = 0;
    // Starts at 0 and is kept across iterations, so an unknown flag reuses the last known colour,
    // or black before any.
    qint64 color = 0;
    for (int i = 1; i <= n; ++i) {
        if ((i - 1) % kSlots == 0) {
            // Columns start at 40, 160, 280 … 880 twips, each 80 wide, with 40 between them. The
            // eighth column ends at 960, inside the 1060 surface.
            x1 = (i == 1 ? 0 : x2) + kColumnGap;
            x2 = x1 + kBarWidth;
        }
        const int slot = (i - 1) % kSlots;
        // Slot 0 spans 35–105 and slot 6 spans 635–705, inside the 780 height.
        const int top = 35 + 100 * slot;
        const int bottom = 105 + 100 * slot;
        // Only when there are 57 or more flags: bars 1–55 are drawn, and slot 56 (column 8, slot
        // 6) gets four groups of three marks 30 twips apart.
        if (n > kLastSlot && i == kLastSlot) {
            for (int group = 0; group < 4; ++group) {
                const int x = x1 + 30 * group;
                picture.boxes << Box{x, top + 9, x + 10, top + 17, kOverflow}
                              << Box{x, top + 35, x + 10, top + 40, kOverflow}
                              << Box{x, top + 70, x + 10, top + 78, kOverflow};
            }
            break;
        }
        color = FlagColor(entries[i - 1], color);
        picture.boxes << Box{x1, top, x2, bottom, color};
    }
    return picture;
}

}  // namespace DayPicture
