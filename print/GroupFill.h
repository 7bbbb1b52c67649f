#pragma once
// The fill of the grouped bill window (TypeId 1003): every group (a bill head with its count of
// detail rows) starts on a page block of its own, its head on each of its pages, its last-page
// fields on its last page only. The placement is computed once, as block copies and cell writes,
// and then written into the workbook held in memory.
#include "WorkbookEditor.h"

#include <QDomDocument>
#include <QList>
#include <QString>
#include <functional>

namespace GroupFill {

struct Settings {
    int n = 0;  // detail records
    qint64 templateRowCount = 0;
    qint64 templateRowBegin = 0;
    qint64 templateRowEnd = 0;
    QString blankColFlg;
    QString blankColFlgContent;
    QString lockFlg;
    qint64 pageSize = 0;
    qint64 rowBegin = 0;
    QList<qint64> counts;  // detail records of each group, in document order
};

// The settings and the groups. No group row gives PrintError "分组信息无记录!"; detail records that
// are not exactly the groups' records give "分组信息与明细记录数不符!".
Settings ReadSettings(const QDomDocument& doc);

// rowsCount read strictly: blanks ignored, a fraction rounded half to even; any other text fails.
qint64 StrictCount(const QString& text);

struct Write {
    int row;
    QString column;
    QString text;
};
struct Placement {
    QList<int> blockCopies;  // rows the page block is copied to
    QList<Write> writes;     // in the order they are written
};

// Where everything goes. Throws PrintError for a row beyond the sheet or an unmappable field.
Placement Place(const QDomDocument& doc, const Settings& s);

// Writes the placement, selects A1 and protects the sheet when lockFlg is "true".
void Apply(const Placement& p, const Settings& s, WorkbookEditor& sheet, const QString& password);

}  // namespace GroupFill
