#include "ReportColumns.h"

#include <algorithm>

ReportColumn ReportColumn::Grid(const char* piece, const char* field, SortKind sort)
{
    ReportColumn c;
    c.piece = QString::fromUtf8(piece);
    c.field = QString::fromUtf8(field);
    c.sort = sort;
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
    c.sort = SortKind::Expression;
    c.expression = QString::fromUtf8(expression);
    return c;
}

ReportColumn ReportColumn::In() const
{
    ReportColumn c = *this;
    c.side = ColumnSide::StockIn;
    return c;
}

ReportColumn ReportColumn::Out() const
{
    ReportColumn c = *this;
    c.side = ColumnSide::StockOut;
    return c;
}

ReportColumn ReportColumn::Width(int twips, double growth) const
{
    ReportColumn c = *this;
    c.base = twips;
    c.share = growth;
    return c;
}

ReportColumn ReportColumn::Hide() const
{
    ReportColumn c = *this;
    c.hidden = true;
    return c;
}

ReportColumn ReportColumn::Merge() const
{
    ReportColumn c = *this;
    c.merge = true;
    return c;
}

ReportColumn ReportColumn::Focus() const
{
    ReportColumn c = *this;
    c.focus = true;
    return c;
}

ReportColumn ReportColumn::Pictures(const QHash<QString, QString>& files) const
{
    ReportColumn c = *this;
    c.pictures = files;
    return c;
}

ReportColumn ReportColumn::Group(const char* caption, HeaderColour first, HeaderColour second) const
{
    ReportColumn c = *this;
    c.group = QString::fromUtf8(caption);
    c.top = first;
    c.bottom = second;
    return c;
}

ReportColumn ReportColumn::Export(int at, const char* caption) const
{
    ReportColumn c = *this;
    c.exportAt = at;
    c.exportCaption = caption ? QString::fromUtf8(caption) : QString();
    return c;
}

QString ReportColumn::Caption() const
{
    QString text = piece;
    if (!text.isEmpty() && QStringLiteral("^<>").contains(text.front()))
        text.remove(0, 1);
    return text.trimmed();
}

QString ReportColumn::SortExpression() const
{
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
    return QString();
}

ReportColumns::ReportColumns(const QList<ReportColumn>& rows, ColumnSide side, int widthThreshold)
    : m_widthThreshold(widthThreshold)
{
    for (const ReportColumn& row : rows) {
        if (row.side != ColumnSide::Both && row.side != side)
            continue;
        m_rows << row;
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
    return {{QStringLiteral("未审核"), QStringLiteral("flg3.ico")}, {QStringLiteral("已审核"), QStringLiteral("ok_01.gif")}};
}

QString ReportColumns::FormatString() const
{
    QStringList pieces;
    for (const ReportColumn& c : m_grid)
        pieces << c.piece;
    return pieces.join(QLatin1Char('|'));
}

int ReportColumns::GridIndex(const QString& field) const
{
    for (int i = 0; i < m_grid.size(); ++i)
        if (m_grid[i].field == field)
            return i;
    return -1;
}

QStringList ReportColumns::SortFields() const
{
    QStringList out;
    for (const ReportColumn& c : m_grid)
        out << (c.sort == SortKind::None ? QString() : c.field);
    return out;
}

QStringList ReportColumns::PageFields() const
{
    QStringList out;
    for (int i = 3; i < m_grid.size(); ++i)
        out << m_grid[i].field;
    return out;
}

QString ReportColumns::SelectHead() const
{
    return QStringLiteral("select 0,id,") + PageFields().join(QLatin1Char(',')) + QLatin1Char(' ');
}

QList<int> ReportColumns::HiddenCols() const
{
    QList<int> out;
    for (int i = 0; i < m_grid.size(); ++i)
        if (m_grid[i].hidden)
            out << i;
    return out;
}

QList<int> ReportColumns::MergeCols() const
{
    QList<int> out;
    for (int i = 0; i < m_grid.size(); ++i)
        if (m_grid[i].merge)
            out << i;
    return out;
}

int ReportColumns::PictureCol() const
{
    for (int i = 0; i < m_grid.size(); ++i)
        if (!m_grid[i].pictures.isEmpty())
            return i;
    return -1;
}

QHash<QString, QString> ReportColumns::Pictures() const
{
    const int col = PictureCol();
    return col < 0 ? QHash<QString, QString>() : m_grid[col].pictures;
}

int ReportColumns::FocusCol() const
{
    for (int i = 0; i < m_grid.size(); ++i)
        if (m_grid[i].focus)
            return i;
    return -1;
}

int ReportColumns::HeaderRows() const
{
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
            if (colour.IsSet())
                out.append({row, i, colour});
        }
    return out;
}

QList<int> ReportColumns::BaseWidths() const
{
    QList<int> out;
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
    for (const ReportColumn& c : m_rows)
        if (c.exportAt > 0)
            out << c;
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
