/*
 * Fills the grouped bill, where each group of detail records prints as its own bill over one or
 * more page blocks. ReadSettings checks the settings and the group counts against the detail
 * records before anything is written. Place then computes the template block copies and every cell
 * write without touching the sheet, and Apply replays them on the sheet. A data error found by
 * ReadSettings or Place therefore leaves the workbook unchanged, and Apply needs the Placement
 * built from the same Settings.
 */
#include "GroupFill.h"

#include "BillFill.h"
#include "Develop_Tool.h"
#include "ProcessFuntion.h"

#include <QRegularExpression>
#include <cmath>

namespace GroupFill {

namespace {

QString requiredText(const QDomElement& parent, const QString& path, const QString& name)
{
    const QDomElement e = parent.firstChildElement(name);
    if (e.isNull())
        throw PrintError(QStringLiteral("缺少节点: ") + path + QLatin1Char('/') + name);
    return e.text();
}

qint64 requiredWhole(const QDomElement& parent, const QString& path, const QString& name)
{
    return Develop_Tool::WholeNumber(requiredText(parent, path, name), name);
}

QDomElement groupRecord(const QDomDocument& doc)
{
    return BillFill::Required(doc, QStringLiteral("Content/DataGroupHead/DataRecord"));
}

}  // namespace

// Unlike WholeNumber, this refuses text that is not a plain number: " 3 " gives 3, "2.5" gives 2,
// "1e3" gives 1000, and "3a" throws "类型不匹配". Negative counts pass here and are refused by
// ReadSettings.
qint64 StrictCount(const QString& text)
{
    static const QRegularExpression number(QStringLiteral("^[+-]?([0-9]+\\.?[0-9]*|\\.[0-9]+)([eE][+-]?[0-9]+)?$"));
    const QString t = text.trimmed();
    if (!number.match(t).hasMatch())
        throw PrintError(QStringLiteral("类型不匹配: rowsCount = ") + text);
    const double v = std::nearbyint(t.toDouble());
    if (!std::isfinite(v) || std::fabs(v) > 2147483647.0)
        throw PrintError(QStringLiteral("溢出: rowsCount = ") + text);
    return qint64(v);
}

Settings ReadSettings(const QDomDocument& doc)
{
    Settings s;
    s.n = BillFill::CountRecords(doc);
    BillFill::Required(doc, QStringLiteral("Content/DataDetail/DataCols"));
    const QString pc = QStringLiteral("Content/PrintConfig");
    const QDomElement config = BillFill::Required(doc, pc);
    s.templateRowCount = requiredWhole(config, pc, QStringLiteral("templateRowCount"));
    s.templateRowBegin = requiredWhole(config, pc, QStringLiteral("templateRowBegin"));
    s.templateRowEnd = requiredWhole(config, pc, QStringLiteral("templateRowEnd"));
    s.blankColFlg = requiredText(config, pc, QStringLiteral("blankColFlg"));
    s.blankColFlgContent = requiredText(config, pc, QStringLiteral("blankColFlgContent"));
    s.lockFlg = requiredText(config, pc, QStringLiteral("lockFlg"));
    const QString pp = QStringLiteral("Content/DataDetail/params");
    const QDomElement params = ProcessFuntion::SelectSingleElement(doc, pp);
    s.pageSize = requiredWhole(params, pp, QStringLiteral("pageSize"));
    // pageSize is checked here, before Place divides the group counts by it.
    BillFill::CheckPageSize(s.pageSize);

    // The groups, before anything is written.
    const QDomElement groups = groupRecord(doc);
    if (groups.firstChildElement().isNull())
        throw PrintError(QStringLiteral("分组信息无记录!"));
    qint64 sum = 0;
    for (QDomElement g = groups.firstChildElement(); !g.isNull(); g = g.nextSiblingElement()) {
        QDomElement count;
        // The group's count is its first child whose trimmed tag is rowsCount.
        for (QDomElement f = g.firstChildElement(); !f.isNull() && count.isNull(); f = f.nextSiblingElement())
            if (f.tagName().trimmed() == QLatin1String("rowsCount"))
                count = f;
        if (count.isNull())
            throw PrintError(QStringLiteral("缺少节点: ") + g.tagName() + QStringLiteral("/rowsCount"));
        // Row 0 is passed only to learn the mapping; a rowsCount with no DataCols entry stops the
        // fill.
        const DataRowValue v = Develop_Tool::GetDataRowValue(doc, count, 0, QStringLiteral("DataGroupHead"));
        if (v.colName.trimmed().isEmpty())
            throw PrintError(QStringLiteral("DataCols子节点名称 rowsCount 不符."));
        const qint64 r = StrictCount(v.value);
        s.counts << r;
        sum += r;
    }
    // RowBegin is the first detail row of the first block; it is read after the groups, so group
    // errors are reported first.
    s.rowBegin = requiredWhole(params, pp, QStringLiteral("RowBegin"));
    // Records placed under another bill's head would print a wrong bill: such data is refused.
    bool empty = false;
    for (qint64 c : s.counts)
        empty = empty || c <= 0;
    // For example, counts 3 and 5 need exactly 8 detail records, and any zero or negative count
    // also refuses the data.
    if (empty || sum != s.n)
        throw PrintError(QStringLiteral("分组信息与明细记录数不符!"));
    return s;
}

Placement Place(const QDomDocument& doc, const Settings& s)
{
    Placement p;
    QList<qint64> pages;
    qint64 total = 0;
    // Pages per group round up: counts 3 and 12 with pageSize 10 give 1 and 2 pages, 3 blocks in
    // all.
    for (qint64 c : s.counts) {
        pages << (c / s.pageSize + (c % s.pageSize ? 1 : 0));
        total += pages.last();
    }
    BillFill::SheetRow(s.templateRowBegin, QStringLiteral("templateRowBegin"));
    BillFill::SheetRow(s.templateRowEnd, QStringLiteral("templateRowEnd"));
    // The template itself is block 0; blocks 1..total-1 are copies, each checked to end inside the
    // sheet.
    for (qint64 b = 1; b < total; ++b) {
        const qint64 to = s.templateRowBegin + b * s.templateRowCount;
        BillFill::SheetRow(to + (s.templateRowEnd - s.templateRowBegin), QStringLiteral("page block"));
        p.blockCopies << BillFill::SheetRow(to, QStringLiteral("page block"));
    }

    // Heads: each group on every page of its own, its last-page fields on its last page only.
    const QDomElement groups = groupRecord(doc);
    qint64 block = 0;
    int gi = 0;
    QList<qint64> firstBlock;
    for (QDomElement g = groups.firstChildElement(); !g.isNull(); g = g.nextSiblingElement(), ++gi) {
        // firstBlock records where each group begins: for page counts 1 and 2 it holds 0 and 1.
        firstBlock << block;
        for (qint64 q = 1; q <= pages[gi]; ++q, ++block) {
            const qint32 at = qint32(BillFill::SheetRow(s.templateRowBegin + block * s.templateRowCount, QStringLiteral("group head")));
            for (QDomElement f = g.firstChildElement(); !f.isNull(); f = f.nextSiblingElement()) {
                const DataRowValue v = Develop_Tool::GetDataRowValue(doc, f, at, QStringLiteral("DataGroupHead"));
                // A field mapped to column "-" is read but not written.
                if (v.colName == QLatin1String("-"))
                    continue;
                if (v.FillType.compare(QLatin1String("LastPage"), Qt::CaseInsensitive) == 0 && q != pages[gi])
                    continue;
                p.writes.append({BillFill::SheetRow(v.row, f.tagName()), v.colName, v.value});
            }
        }
    }

    // Details: record k of a group that begins at block B lies in block B + (k-1) div pageSize.
    const QDomElement record = ProcessFuntion::SelectSingleElement(doc, QStringLiteral("Content/DataDetail/DataRecord"));
    QDomElement row = record.firstChildElement(QStringLiteral("DataRow"));
    for (int g = 0; g < s.counts.size(); ++g) {
        const qint64 size = s.counts[g];
        qint64 current = 0;
        for (qint64 k = 1; k <= size && !row.isNull(); ++k, row = row.nextSiblingElement(QStringLiteral("DataRow"))) {
            // With rowBegin 8, templateRowCount 30 and pageSize 10, a group beginning at block 1
            // puts record 1 at 38 and record 11 at 8 + 60 = 68.
            current = s.rowBegin + (firstBlock[g] + (k - 1) / s.pageSize) * s.templateRowCount + (k - 1) % s.pageSize;
            const qint32 at = qint32(BillFill::SheetRow(current, QStringLiteral("detail row")));
            for (QDomElement f = row.firstChildElement(); !f.isNull(); f = f.nextSiblingElement()) {
                const DataRowValue v = Develop_Tool::GetDataRowValue(doc, f, at, QStringLiteral("DataDetail"));
                if (v.colName == QLatin1String("-"))
                    continue;
                p.writes.append({BillFill::SheetRow(v.row, f.tagName()), v.colName, v.value});
            }
        }
        // Each group whose last page is not full gets the marker in the row below its last record.
        if (!s.blankColFlg.trimmed().isEmpty() && size % s.pageSize != 0)
            p.writes.append({BillFill::SheetRow(current + 1, QStringLiteral("blankColFlg")), s.blankColFlg, s.blankColFlgContent});
    }
    return p;
}

void Apply(const Placement& p, const Settings& s, WorkbookEditor& sheet, const QString& password)
{
    // All blocks are copied before any write, so no copy covers a written cell. The int casts are
    // in range because Place checked these rows.
    for (int to : p.blockCopies)
        sheet.CopyRows(int(s.templateRowBegin), int(s.templateRowEnd), to, true);
    for (const Write& w : p.writes)
        BillFill::WriteCell(sheet, w.column + QString::number(w.row), w.text);
    sheet.SelectA1();
    if (s.lockFlg.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        sheet.Protect(password);
}

}  // namespace GroupFill
