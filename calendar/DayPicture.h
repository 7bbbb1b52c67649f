#pragma once
// The picture of one day with notes in the month calendar's list view: one bar per note in its
// flag's colour, seven to a column, eight columns; a day with more than 56 notes shows 55 bars and
// the overflow marks in the last slot. Everything is in twips on a surface of 1060 x 780 twips;
// colours are Windows values (BGR, red the low byte). The calendar paints what this composes.
#include <QDate>
#include <QList>
#include <QRect>
#include <QString>
#include <QtGlobal>

namespace DayPicture {

constexpr int kWidth = 1060;   // twips
constexpr int kHeight = 780;   // twips

constexpr qint64 kWhite = 0xFFFFFF;
constexpr qint64 kWeekend = 0xF8F8F8;   // RGB(248, 248, 248), as the calendar's weekend columns
constexpr qint64 kNormal = 0x008000;    // "一般": green
constexpr qint64 kImportant = 0xC00000; // "重要": blue
constexpr qint64 kUrgent = 0x0000C0;    // "非常重要": red
constexpr qint64 kOverflow = 0x0040C0;  // the marks of a day with more notes than slots

// A filled rectangle from (left, top) to (right, bottom), twips.
struct Box {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    qint64 color = 0;
    bool operator==(const Box& o) const
    {
        return left == o.left && top == o.top && right == o.right && bottom == o.bottom && color == o.color;
    }
};

struct Picture {
    // The surface's background, as the day's cell is shaded; the calendar draws the bars alone and
    // leaves it to the cell.
    qint64 background = kWhite;
    QList<Box> boxes;  // in drawing order
};

// The colour of a flag (blanks trimmed); any other flag takes `previous`, the colour of the bar
// drawn before it (black for a day's first bar).
qint64 FlagColor(const QString& flag, qint64 previous);

// The picture of a day from its flags joined by "^" (an empty text: no bar).
Picture Compose(const QString& flags, const QDate& day);

// The pixels a box fills (15 twips make one pixel): its edges rounded to the nearest pixel (halves
// up); a side shorter than that, as the overflow marks are, gets one pixel, the one where its first
// edge lands, so that every box shows and the marks of a group stand apart.
QRect PixelRect(const Box& box);

}  // namespace DayPicture
