#pragma once
// The pager rules of the report frame, apart from its widgets: the page a typed text asks for, what
// the pager shows for a count, a page size and a page, and the column widths of a resized window.
#include "ResultRecords.h"

#include <QList>
#include <QString>

namespace ReportPager {

// The page that Enter in the page box asks for: the number the text begins with ("3abc" gives 3,
// a text without one 0), rounded to a whole page with halves to the even neighbour (2.5 gives 2,
// 1.5 gives 2). Not yet brought into the pages: Show does that.
int PageFromText(const QString& text);

// What the pager shows.
struct State {
    int page = 0;           // the page shown, 1..pageCount; 0 when there is no row
    int pageCount = 0;
    QString countCaption;   // "记录数:45 条", or "记录数: 0 条" for no row
    QString pageText;       // the page box
    QString maxPageText;    // the page-count box
    bool firstEnabled = false;
    bool prevEnabled = false;
    bool nextEnabled = false;
    bool lastEnabled = false;
};

// The pager for `recordCount` rows at `pageSize` a page on the asked page (brought into 1..pages).
State Show(int recordCount, int pageSize, int page);

// Column widths in twips: each sized column gets its base width, plus its share of the form's width
// above the threshold rounded to a whole twip (halves to even) when there is such a width.
QList<int> ColumnWidths(const QList<int>& baseWidths, const QList<double>& shares, int formWidth, int threshold);

// A header click: a column without a sort field ("序号", "选中") changes nothing and returns false;
// any other takes the field and flips the direction, whatever column was sorted before, and returns
// true (search again, page kept).
bool HeaderSort(m_PageInfor& info, const QString& field);

}  // namespace ReportPager
