/*
 * Builds report column rows through chained setters, each of which returns a copy. It then splits
 * one table into a single direction's rows and its grid columns. ReportColumns filters by side
 * once, in its constructor. Every other query is derived, in table order, from m_grid (layout,
 * headers, pictures, widths, header sorts) or from m_rows (export and the sort map). Because the
 * builders never change their receiver, both directions can read one shared table.
 */
#include "ReportColumns.h"

#include <algorithm>

ReportColumn ReportColumn::Grid(const char* piece, const char* field, SortKind sort)
{
    // Grid builds on Key, so a grid column's field and sort are set exactly as a sort-only key's
    // are.
    ReportColumn c = Key(field, sort);
    c.piece = QString::fromUtf8(piece);
    return c;
}

ReportColumn ReportColumn::Key(const char* field, SortKind sort)
{
    ReportColumn c;
    c.field = QString::fromUtf8(field);
    c.sort = sort;
    return c;
}

ReportColumn ReportColumn::Key(const QString& field, const char* expression)
{
    ReportColumn c;
    c.field = field;
    // An Expression key's ORDER BY text is stored as given, and SortExpression returns it
    // unchanged.
    c.sort = SortKind::Expression;
    c.expression = QString::fromUtf8(expression);
    return c;
}

namespace {
// A copy of the row with one thing set.
template <class Set>
ReportColumn with(const ReportColumn& row, Set set)
{
    // Copying first leaves the receiver untouched, so one row can seed several variants.
    ReportColumn c = row;
    set(c);
    return c;
}
}  // namespace

ReportColumn ReportColumn::In() const
{
    return with(*this, [](ReportColumn& c) { c.side = ColumnSide::StockIn; });
}
ReportColumn ReportColumn::Out() const
{
    return with(*this, [](ReportColumn& c) { c.side = ColumnSide::StockOut; });
}
ReportColumn ReportColumn::Hide() const
{
    return with(*this, [](ReportColumn& c) { c.hidden = true; });
}
ReportColumn ReportColumn::Merge() const
{
    return with(*this, [](ReportColumn& c) { c.merge = true; });
}
ReportColumn ReportColumn::Focus() const
{
    return with(*this, [](ReportColumn& c) { c.focus = true; });
}

ReportColumn ReportColumn::Width(int twips, double growth) const
{
    return with(*this, [&](ReportColumn& c) {
        c.base = twips;
        c.share = growth;
    });
}

ReportColumn ReportColumn::Pictures(const QHash<QString, QString>& files) const
{
    return with(*this, [&](ReportColumn& c) { c.pictures = files; });
}

ReportColumn ReportColumn::Group(const char* caption, HeaderColour first, HeaderColour second) const
{
    return with(*this, [&](ReportColumn& c) {
        c.group = QString::fromUtf8(caption);
        c.top = first;
        c.bottom = second;
    });
}

ReportColumn ReportColumn::Export(int at, const char* caption) const
{
    return with(*this, [&](ReportColumn& c) {
        c.exportAt = at;
        // A null caption leaves exportCaption empty, and ExportCaptions then falls back to the
        // grid caption.
        c.exportCaption = caption ? QString::fromUtf8(caption) : QString();
    });
}

QString ReportColumn::Caption() const
{
    QString text = piece;
    // Only one leading mark (^, < or >) is removed, then the padding blanks are trimmed: "<账目标识
    // " gives "账目标识".
    if (!text.isEmpty() && QStringLiteral("^<>").contains(text.front()))
        text.remove(0, 1);
    return text.trimmed();
}

QString ReportColumn::SortExpression() const
{
    // For a field named price, Text gives "price COLLATE gbk", Number gives "val(price)" and Plain
    // gives "price".
    switch (sort) {
    case SortKind::Text:
        return field + QStringLiteral(" COLLATE gbk");
    case SortKind::Plain:
        return field;
    case SortKind::Number:
        return QStringLiteral("val(") + field + QLatin1Char(')');
    case SortKind::Expression:
        return expression;
    case SortKind::None:
        break;
    }
    // None yields an empty string, and SortMap skips None rows before it asks.
    return QString();
}

ReportColumns::ReportColumns(const QList<ReportColumn>& rows, ColumnSide side, int widthThreshold)
    : m_widthThreshold(widthThreshold)
{
    for (const ReportColumn& row : rows) {
        // Both rows belong to every direction. A row of the other direction is left out of both
        // lists.
        if (row.side != ColumnSide::Both && row.side != side)
            continue;
        m_rows << row;
        // Rows without a piece are sort-only keys. They stay in m_rows for SortMap and the export
        // but are left out of the grid, so grid indexes count only the rows that have pieces.
        if (!row.piece.isEmpty())
            m_grid << row;
    }
}

QHash<QString, QString> ReportColumns::GoodsStatePictures()
{
    return {{QStringLiteral("禁用"), QStringLiteral("flg3.ico")},
            {QStringLiteral("替代"), QStringLiteral("flg2.ico")},
            {QStringLiteral("启用"), QStringLiteral("flg.ico")},
            {QStringLiteral("已审核"), QStringLiteral("ok_01.gif")}};
}

QHash<QString, QString> ReportColumns::BillStatePictures()
{
    return {{QStringLiteral("未审核"), QStringLiteral("flg3.ico")},
            {QStringLiteral("已审核"), QStringLiteral("ok_01.gif")}};
}

QString ReportColumns::FormatString() const
{
    QStringList pieces;
    for (const ReportColumn& c : m_grid)
        pieces << c.piece;
    // The pieces are joined with "|": "^ID   " and "<状态 " give "^ID   |<状态 ".
    return pieces.join(QLatin1Char('|'));
}

int ReportColumns::GridIndex(const QString& field) const
{
    // The first match wins, and an empty field matches the first grid column whose field is empty.
    for (int i = 0; i < m_grid.size(); ++i)
        if (m_grid[i].field == field)
            return i;
    return -1;
}

QStringList ReportColumns::SortFields() const
{
    QStringList out;
    // An empty entry keeps the list aligned with the grid, so entry i belongs to column i.
    for (const ReportColumn& c : m_grid)
        out << (c.sort == SortKind::None ? QString() : c.field);
    return out;
}

QStringList ReportColumns::ShownFields() const
{
    QStringList out;
    // Counting starts at 3 to skip the three frame columns, so a grid with fewer than four columns
    // gives an empty list.
    for (int i = 3; i < m_grid.size(); ++i)
        out << m_grid[i].field;
    return out;
}

QString ReportColumns::SelectHead() const
{
    // Fields accountName and passName give "select 0,id,accountName,passName ". The trailing blank
    // separates the head from the " from ..." appended after it.
    return QStringLiteral("select 0,id,") + ShownFields().join(QLatin1Char(',')) + QLatin1Char(' ');
}

namespace {
// The grid columns whose row passes the test, in order.
template <class Test>
QList<int> columnsWhere(const QList<ReportColumn>& grid, Test test)
{
    QList<int> out;
    for (int i = 0; i < grid.size(); ++i)
        if (test(grid[i]))
            out << i;
    return out;
}
}  // namespace

QList<int> ReportColumns::HiddenCols() const
{
    return columnsWhere(m_grid, [](const ReportColumn& c) { return c.hidden; });
}

QList<int> ReportColumns::MergeCols() const
{
    return columnsWhere(m_grid, [](const ReportColumn& c) { return c.merge; });
}

int ReportColumns::PictureCol() const
{
    // value(0, -1) takes the first matching column, or -1 when there is none, so only the first
    // column with pictures counts.
    return columnsWhere(m_grid, [](const ReportColumn& c) { return !c.pictures.isEmpty(); }).value(0, -1);
}

QHash<QString, QString> ReportColumns::Pictures() const
{
    const int col = PictureCol();
    return col < 0 ? QHash<QString, QString>() : m_grid[col].pictures;
}

int ReportColumns::FocusCol() const
{
    // When several rows are marked Focus, only the first one is reported.
    return columnsWhere(m_grid, [](const ReportColumn& c) { return c.focus; }).value(0, -1);
}

int ReportColumns::HeaderRows() const
{
    // A single group caption anywhere turns on the second header row for the whole grid.
    for (const ReportColumn& c : m_grid)
        if (!c.group.isEmpty())
            return 2;
    return 1;
}

QList<QStringList> ReportColumns::HeaderTexts() const
{
    if (HeaderRows() < 2)
        return {};
    QStringList top;
    QStringList bottom;
    for (const ReportColumn& c : m_grid) {
        // An ungrouped column repeats its caption in the top row, so each row holds one text per
        // grid column.
        top << (c.group.isEmpty() ? c.Caption() : c.group);
        bottom << c.Caption();
    }
    return {top, bottom};
}

QList<ReportColumns::CellColour> ReportColumns::HeaderColours() const
{
    QList<CellColour> out;
    for (int row = 0; row < 2; ++row)
        for (int i = 0; i < m_grid.size(); ++i) {
            const HeaderColour& colour = row == 0 ? m_grid[i].top : m_grid[i].bottom;
            // Cells where both colours are -1 are skipped, so the list may be shorter than two
            // entries per column.
            if (colour.IsSet())
                out.append({row, i, colour});
        }
    return out;
}

QList<int> ReportColumns::BaseWidths() const
{
    QList<int> out;
    // Entries of -1 pass through unchanged, meaning the piece's own width is kept.
    for (const ReportColumn& c : m_grid)
        out << c.base;
    return out;
}

QList<double> ReportColumns::Shares() const
{
    QList<double> out;
    for (const ReportColumn& c : m_grid)
        out << c.share;
    return out;
}

QList<ReportColumn> ReportColumns::exported() const
{
    QList<ReportColumn> out;
    // Reads m_rows rather than m_grid, so sort-only keys can be exported too.
    for (const ReportColumn& c : m_rows)
        if (c.exportAt > 0)
            out << c;
    // stable_sort keeps table order among rows with equal export positions.
    std::stable_sort(out.begin(), out.end(),
                     [](const ReportColumn& a, const ReportColumn& b) { return a.exportAt < b.exportAt; });
    return out;
}

QString ReportColumns::ExportColumns() const
{
    QStringList out;
    for (const ReportColumn& c : exported())
        out << c.field;
    return out.join(QLatin1Char(','));
}

QString ReportColumns::ExportCaptions() const
{
    QStringList out;
    for (const ReportColumn& c : exported())
        out << (c.exportCaption.isEmpty() ? c.Caption() : c.exportCaption);
    return out.join(QLatin1Char(','));
}

QHash<QString, QString> ReportColumns::SortMap() const
{
    QHash<QString, QString> map;
    for (const ReportColumn& c : m_rows)
        if (c.sort != SortKind::None)
            map.insert(c.field.toLower(), c.SortExpression());
    return map;
}
