// Writes qvPrint's workbook templates with libxlsxwriter, one per XML template, laid out as the
// XML template's comment describes the sheet; and the small fixture workbooks of the fill tests.
//   qvprint_xlsgen templates <template.xml> <workbook.xlsx> [<template.xml> <workbook.xlsx>]...
//   qvprint_xlsgen fixtures <output folder>
// No workbook is kept in the repository: the build makes them, and names each (print/CMakeLists.txt).
#include <QCoreApplication>
#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <cstdio>
#include <xlsxwriter.h>

namespace {

int colIndex(const QString& letters)
{
    int n = 0;
    for (const QChar c : letters)
        n = n * 26 + (c.toUpper().unicode() - 'A' + 1);
    return n - 1;
}

// The cells of the data rows are top-aligned: a text longer than its fixed-height row, or a remark
// of several lines, prints from its beginning. Code columns (goods and bar codes, location codes,
// bill numbers, lot numbers) are formatted as text, so that a code of digits prints as typed, and
// are wide enough for a bar code; number columns carry their number format, and so do the bill's
// total cells below them. The row number stands in the middle of its column, apart from the goods
// code beside it.
struct Formats {
    lxw_format* title;
    lxw_format* caption;
    lxw_format* cell;
    lxw_format* code;
    lxw_format* rowNo;
    lxw_format* number;
    lxw_format* money;
    lxw_format* label;
    lxw_format* headCode;
    lxw_format* totalNumber;
    lxw_format* totalMoney;
    explicit Formats(lxw_workbook* wb)
    {
        title = workbook_add_format(wb);
        format_set_bold(title);
        format_set_font_size(title, 16);
        format_set_align(title, LXW_ALIGN_CENTER);
        format_set_align(title, LXW_ALIGN_VERTICAL_CENTER);
        caption = workbook_add_format(wb);
        format_set_bold(caption);
        format_set_border(caption, LXW_BORDER_THIN);
        format_set_align(caption, LXW_ALIGN_CENTER);
        format_set_align(caption, LXW_ALIGN_VERTICAL_CENTER);
        format_set_bg_color(caption, 0xD9D9D9);
        cell = workbook_add_format(wb);
        format_set_border(cell, LXW_BORDER_THIN);
        format_set_text_wrap(cell);
        format_set_align(cell, LXW_ALIGN_VERTICAL_TOP);
        code = workbook_add_format(wb);
        format_set_border(code, LXW_BORDER_THIN);
        format_set_num_format(code, "@");
        format_set_align(code, LXW_ALIGN_VERTICAL_TOP);
        format_set_shrink(code);  // a code longer than its column prints smaller, never cut
        rowNo = workbook_add_format(wb);
        format_set_border(rowNo, LXW_BORDER_THIN);
        format_set_align(rowNo, LXW_ALIGN_CENTER);
        format_set_align(rowNo, LXW_ALIGN_VERTICAL_TOP);
        number = workbook_add_format(wb);
        format_set_border(number, LXW_BORDER_THIN);
        format_set_num_format(number, "0.0##");
        format_set_align(number, LXW_ALIGN_VERTICAL_TOP);
        money = workbook_add_format(wb);
        format_set_border(money, LXW_BORDER_THIN);
        format_set_num_format(money, "#,##0.00");
        format_set_align(money, LXW_ALIGN_VERTICAL_TOP);
        label = workbook_add_format(wb);
        format_set_bold(label);
        headCode = workbook_add_format(wb);
        format_set_num_format(headCode, "@");
        totalNumber = workbook_add_format(wb);
        format_set_num_format(totalNumber, "0.0##");
        totalMoney = workbook_add_format(wb);
        format_set_num_format(totalMoney, "#,##0.00");
    }
    enum Kind { Text, Code, RowNo, Number, Money };
    static Kind kindOf(const QString& field)
    {
        if (field == QLatin1String("rowNo"))
            return RowNo;
        static const QRegularExpression codeRe(QStringLiteral("(?i)(code|billno|lotno)$"));
        static const QRegularExpression moneyRe(QStringLiteral("(?i)(price|amount)$"));
        static const QRegularExpression numberRe(QStringLiteral("(?i)(qty|weight)$"));
        if (codeRe.match(field).hasMatch())
            return Code;
        if (moneyRe.match(field).hasMatch())
            return Money;
        if (numberRe.match(field).hasMatch())
            return Number;
        return Text;
    }
    // The width of a data column: a 13-digit bar code fits a code column.
    static double widthOf(const QString& field, double otherwise) { return kindOf(field) == Code ? 15 : otherwise; }
    // A cell of a data row.
    lxw_format* forField(const QString& field) const
    {
        switch (kindOf(field)) {
        case Code: return code;
        case RowNo: return rowNo;
        case Money: return money;
        case Number: return number;
        default: return cell;
        }
    }
    // A field of the bill's head (codes as text) or a total below the rows (the rows' number
    // format); null for the others, which stay as the sheet's default.
    lxw_format* forHead(const QString& field) const
    {
        switch (kindOf(field)) {
        case Code: return headCode;
        case Money: return totalMoney;
        case Number: return totalNumber;
        default: return nullptr;
        }
    }
};

QByteArray u8(const QString& s) { return s.toUtf8(); }

int readInt(const QDomDocument& doc, const QString& name)
{
    return doc.elementsByTagName(name).item(0).toElement().text().trimmed().toInt();
}

void pageSetUp(lxw_worksheet* ws, int columns, int blockEnd)
{
    worksheet_set_paper(ws, 9);  // A4
    if (columns > 8)
        worksheet_set_landscape(ws);
    worksheet_fit_to_pages(ws, 1, 0);
    worksheet_set_margins(ws, 0.4, 0.4, 0.5, 0.5);
    static lxw_row_t breaks[2];
    breaks[0] = lxw_row_t(blockEnd);  // after the block's last row
    breaks[1] = 0;
    worksheet_set_h_pagebreaks(ws, breaks);
}

// A paged report: title in row 1, captions in the rows above the block (repeated on every page),
// one bordered page block.
bool writePaged(const QString& out, const QDomDocument& doc, const QString& comment)
{
    static const QRegularExpression colRe(QStringLiteral("^\\s{4}([A-Z]{1,2})\\s{2}(.+)\\s(\\w+)\\s*$"));
    struct Col { int index; QString group; QString caption; QString field; };
    QList<Col> cols;
    for (const QString& line : comment.split(QLatin1Char('\n'))) {
        const auto m = colRe.match(line);
        if (!m.hasMatch())
            continue;
        const QStringList words = m.captured(2).trimmed().split(QLatin1Char(' '), Qt::SkipEmptyParts);
        cols.append({colIndex(m.captured(1)), words.size() > 1 ? words[0] : QString(), words.last(), m.captured(3)});
    }
    const int begin = readInt(doc, QStringLiteral("templateRowBegin"));
    const int end = readInt(doc, QStringLiteral("templateRowEnd"));
    const QString title = doc.elementsByTagName(QStringLiteral("reportTitle")).item(0).toElement().text();
    if (cols.isEmpty() || begin < 3 || end < begin)
        return false;
    lxw_workbook* wb = workbook_new(u8(out).constData());
    lxw_worksheet* ws = workbook_add_worksheet(wb, "Sheet1");
    Formats f(wb);
    const int last = cols.last().index;
    worksheet_set_row(ws, 0, 30, nullptr);
    worksheet_merge_range(ws, 0, 0, 0, lxw_col_t(last), u8(title).constData(), f.title);
    const int capTop = 1;
    const int capBottom = begin - 2;  // 0-based rows of the captions
    for (int i = 0; i < cols.size(); ++i) {
        const Col& c = cols[i];
        worksheet_set_column(ws, lxw_col_t(c.index), lxw_col_t(c.index),
                             Formats::widthOf(c.field, c.field.contains(QLatin1String("Name")) ? 18 : 11), nullptr);
        if (c.group.isEmpty()) {
            if (capBottom > capTop)
                worksheet_merge_range(ws, lxw_row_t(capTop), lxw_col_t(c.index), lxw_row_t(capBottom), lxw_col_t(c.index),
                                      u8(c.caption).constData(), f.caption);
            else
                worksheet_write_string(ws, lxw_row_t(capTop), lxw_col_t(c.index), u8(c.caption).constData(), f.caption);
            continue;
        }
        // A group caption spans its columns in the upper caption row.
        if (i == 0 || cols[i - 1].group != c.group) {
            int j = i;
            while (j + 1 < cols.size() && cols[j + 1].group == c.group)
                ++j;
            if (j > i)
                worksheet_merge_range(ws, lxw_row_t(capTop), lxw_col_t(c.index), lxw_row_t(capTop), lxw_col_t(cols[j].index),
                                      u8(c.group).constData(), f.caption);
            else
                worksheet_write_string(ws, lxw_row_t(capTop), lxw_col_t(c.index), u8(c.group).constData(), f.caption);
        }
        worksheet_write_string(ws, lxw_row_t(capBottom), lxw_col_t(c.index), u8(c.caption).constData(), f.caption);
    }
    for (int r = begin - 1; r <= end - 1; ++r) {
        worksheet_set_row(ws, lxw_row_t(r), 18, nullptr);
        for (const Col& c : cols)
            worksheet_write_blank(ws, lxw_row_t(r), lxw_col_t(c.index), f.forField(c.field));
    }
    worksheet_repeat_rows(ws, lxw_row_t(capTop), lxw_row_t(capBottom));
    pageSetUp(ws, cols.size(), end);
    return workbook_close(wb) == LXW_NO_ERROR;
}

// A grouped bill: title, head labels, captions, detail rows and total labels inside one block.
bool writeGrouped(const QString& out, const QDomDocument& doc, const QString& comment)
{
    static const QRegularExpression titleRe(QStringLiteral("title \"([^\"]+)\" \\(([A-Z]+)(\\d+):([A-Z]+)(\\d+)\\)"));
    static const QRegularExpression labelRe(QStringLiteral("\\b([A-Z]{1,2})(\\d+) \"([^\"]+)\""));
    static const QRegularExpression capRe(QStringLiteral("row (\\d+)\\s+column captions: (.+) \\(([A-Z]) to ([A-Z])\\)"));
    const int begin = readInt(doc, QStringLiteral("templateRowBegin"));
    const int end = readInt(doc, QStringLiteral("templateRowEnd"));
    const int detail = readInt(doc, QStringLiteral("RowBegin"));
    const int pageSize = readInt(doc, QStringLiteral("pageSize"));
    const auto t = titleRe.match(comment);
    const auto c = capRe.match(comment);
    if (!t.hasMatch() || !c.hasMatch() || detail < 1 || pageSize < 1)
        return false;
    lxw_workbook* wb = workbook_new(u8(out).constData());
    lxw_worksheet* ws = workbook_add_worksheet(wb, "Sheet1");
    Formats f(wb);
    const int firstCol = colIndex(c.captured(3));
    const int lastCol = colIndex(c.captured(4));
    for (int r = begin - 1; r <= end - 1; ++r)
        worksheet_set_row(ws, lxw_row_t(r), 18, nullptr);
    worksheet_set_row(ws, lxw_row_t(t.captured(3).toInt() - 1), 30, nullptr);
    worksheet_merge_range(ws, lxw_row_t(t.captured(3).toInt() - 1), lxw_col_t(colIndex(t.captured(2))),
                          lxw_row_t(t.captured(5).toInt() - 1), lxw_col_t(colIndex(t.captured(4))),
                          u8(t.captured(1)).constData(), f.title);
    for (auto it = labelRe.globalMatch(comment); it.hasNext();) {
        const auto m = it.next();
        worksheet_write_string(ws, lxw_row_t(m.captured(2).toInt() - 1), lxw_col_t(colIndex(m.captured(1))),
                               u8(m.captured(3)).constData(), f.label);
    }
    const QStringList captions = c.captured(2).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    const int capRow = c.captured(1).toInt() - 1;
    // The detail columns: their fields give the number formats.
    QStringList fields(lastCol - firstCol + 1);
    const QDomElement detailCols = doc.documentElement().firstChildElement(QStringLiteral("DataDetail")).firstChildElement(QStringLiteral("DataCols"));
    for (QDomElement e = detailCols.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
        const int col = colIndex(e.attribute(QStringLiteral("colName"))) - firstCol;
        if (col >= 0 && col < fields.size())
            fields[col] = e.tagName();
    }
    for (int i = 0; i <= lastCol - firstCol; ++i) {
        worksheet_set_column(ws, lxw_col_t(firstCol + i), lxw_col_t(firstCol + i), Formats::widthOf(fields[i], i == 2 ? 16 : 10),
                             nullptr);
        worksheet_write_string(ws, lxw_row_t(capRow), lxw_col_t(firstCol + i), u8(captions.value(i)).constData(), f.caption);
        for (int r = detail - 1; r < detail - 1 + pageSize; ++r)
            worksheet_write_blank(ws, lxw_row_t(r), lxw_col_t(firstCol + i), f.forField(fields[i]));
    }
    // The head's cells: bill numbers as text, the totals in their rows' number formats.
    const QDomElement headCols =
        doc.documentElement().firstChildElement(QStringLiteral("DataGroupHead")).firstChildElement(QStringLiteral("DataCols"));
    for (QDomElement e = headCols.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
        const QString letters = e.attribute(QStringLiteral("colName"));
        const int row = e.attribute(QStringLiteral("RowAddress")).toInt();
        lxw_format* format = f.forHead(e.tagName());
        if (!format || row < 1 || letters.isEmpty() || !letters.at(0).isLetter())
            continue;
        worksheet_write_blank(ws, lxw_row_t(begin - 1 + row - 1), lxw_col_t(colIndex(letters)), format);
    }
    pageSetUp(ws, lastCol - firstCol + 1, end);
    return workbook_close(wb) == LXW_NO_ERROR;
}

bool writeTemplate(const QString& xmlPath, const QString& out)
{
    QFile file(xmlPath);
    QDomDocument doc;
    if (!file.open(QIODevice::ReadOnly) || !doc.setContent(&file))
        return false;
    QString comment;
    for (QDomNode n = doc.firstChild(); !n.isNull(); n = n.nextSibling())
        if (n.isComment()) {
            comment = n.nodeValue();
            break;
        }
    const bool grouped = !doc.documentElement().firstChildElement(QStringLiteral("DataGroupHead")).isNull();
    return grouped ? writeGrouped(out, doc, comment) : writePaged(out, doc, comment);
}

// The fixtures of the fill tests: a page block on rows 8 to 37 (with a merge, a data validation,
// a conditional format, a print area and print titles), and a block on rows 1 to 30 with details
// from row 6.
bool writeFixtures(const QString& folder)
{
    {
        lxw_workbook* wb = workbook_new(u8(folder + QStringLiteral("/fixture_paged.xlsx")).constData());
        lxw_worksheet* ws = workbook_add_worksheet(wb, "Sheet1");
        Formats f(wb);
        worksheet_merge_range(ws, 0, 0, 0, 5, "Fixture", f.title);
        worksheet_write_string(ws, 6, 0, "caption", f.caption);
        for (int r = 7; r <= 36; ++r) {
            worksheet_set_row(ws, lxw_row_t(r), 20 + (r == 8 ? 5 : 0), nullptr);
            for (int c = 0; c < 6; ++c)
                worksheet_write_blank(ws, lxw_row_t(r), lxw_col_t(c), c == 5 ? f.number : f.cell);
        }
        worksheet_merge_range(ws, 8, 1, 8, 2, "", f.cell);  // B9:C9
        worksheet_write_string(ws, 9, 5, "F10", f.number);
        worksheet_write_string(ws, 7, 0, "A8", f.cell);
        worksheet_write_string(ws, 34, 5, "F35", f.number);
        lxw_data_validation dv = {};
        dv.validate = LXW_VALIDATION_TYPE_INTEGER;
        dv.criteria = LXW_VALIDATION_CRITERIA_BETWEEN;
        dv.minimum_number = 0;
        dv.maximum_number = 100;
        worksheet_data_validation_range(ws, 9, 4, 11, 4, &dv);  // E10:E12
        lxw_conditional_format cf = {};
        cf.type = LXW_CONDITIONAL_TYPE_CELL;
        cf.criteria = LXW_CONDITIONAL_CRITERIA_GREATER_THAN;
        cf.value = 5;
        cf.format = f.money;
        worksheet_conditional_format_range(ws, 9, 5, 20, 5, &cf);  // F10:F21
        worksheet_write_url(ws, 40, 0, "http://localhost/", nullptr);  // A41
        worksheet_print_area(ws, 0, 0, 36, 5);
        worksheet_repeat_rows(ws, 5, 6);
        pageSetUp(ws, 6, 37);
        if (workbook_close(wb) != LXW_NO_ERROR)
            return false;
    }
    lxw_workbook* wb = workbook_new(u8(folder + QStringLiteral("/fixture_grouped.xlsx")).constData());
    lxw_worksheet* ws = workbook_add_worksheet(wb, "Sheet1");
    Formats f(wb);
    worksheet_merge_range(ws, 0, 0, 0, 5, "Bill", f.title);
    worksheet_write_string(ws, 2, 0, "No:", f.label);
    for (int c = 0; c < 6; ++c)
        worksheet_write_string(ws, 4, lxw_col_t(c), "cap", f.caption);
    for (int r = 5; r <= 14; ++r)
        for (int c = 0; c < 6; ++c)
            worksheet_write_blank(ws, lxw_row_t(r), lxw_col_t(c), f.cell);
    worksheet_write_string(ws, 25, 0, "Total:", f.label);
    pageSetUp(ws, 6, 30);
    return workbook_close(wb) == LXW_NO_ERROR;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments().mid(1);
    const bool fixtures = args.size() == 2 && args[0] == QLatin1String("fixtures");
    const bool templates = args.size() >= 3 && args.size() % 2 == 1 && args[0] == QLatin1String("templates");
    if (!fixtures && !templates) {
        std::fprintf(stderr, "usage: qvprint_xlsgen templates <xml> <xlsx> [<xml> <xlsx>]... | fixtures <folder>\n");
        return 2;
    }
    if (fixtures) {
        QDir().mkpath(args[1]);
        return writeFixtures(args[1]) ? 0 : 1;
    }
    for (int i = 1; i < args.size(); i += 2) {
        QDir().mkpath(QFileInfo(args[i + 1]).absolutePath());
        if (!writeTemplate(args[i], args[i + 1])) {
            std::fprintf(stderr, "cannot write the workbook of %s\n", qPrintable(args[i]));
            return 1;
        }
    }
    return 0;
}
