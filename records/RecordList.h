#pragma once
// What the goods and partner lists share apart from their widgets: the widening of their columns
// with the window, the status pictures and the reading of a check cell.
#include <QList>
#include <QString>

namespace RecordList {

// A list column that takes a share of the width the window has beyond the list's threshold.
struct WidenedColumn {
    int col;
    int base;      // twips at the threshold and below
    double share;  // of the extra width
};

// The width of a widened column at a form width (twips): the extra width, rounded to a whole
// number, above 0 adds extra x share rounded to a whole number (halves to even) to the base.
int WidenedWidth(double formWidth, int threshold, int base, double share);

// The picture file ("flg.ico" ...) of a status text; "" for a status that has none. The partner
// list has no "替代".
QString StatusPicture(const QString& status, bool withSubstitute);

// A check cell read as a Boolean: "True", "-1" and any other number but 0 are ticked; blank,
// "0", "False" and any other text are not.
bool IsChecked(const QString& cell);

}  // namespace RecordList
