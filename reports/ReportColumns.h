#pragma once
// The columns of a report, each described once, in one table that the data class and the screen
// both read: the grid's columns in their order, then the sort keys that no column shows. A row
// says everything about its column:
//
//     using C = ReportColumn;
//     const QList<ReportColumn> kColumns{
//         C::Grid("^序号  ", "", SortKind::None),                  // the frame's running number
//         C::Grid("^选中  ", "", SortKind::None).Hide(),           // the frame's check column
//         C::Grid("^ID   ", "id", SortKind::Plain).Hide(),         // the frame's id column
//         C::Grid("^状态     ", "passName", SortKind::Text).Pictures(ReportColumns::BillStatePictures()).Export(2),
//         C::Grid("<账目标识    ", "accountName", SortKind::Text).Width(1170, 0.1).Focus().Export(1),
//         C::Grid("<入库类别  ", "utype", SortKind::Text).Width(990, 0.05).Export(5).In(),
//         C::Grid("<出库类别  ", "utype", SortKind::Text).Width(990, 0.05).Export(5).Out(),
//         ...
//         C::Key("accountId", SortKind::Plain),                    // sorts, shown nowhere
//     };
//     const ReportColumns stockIn(kColumns, ColumnSide::StockIn, 13650);
//
// Moving a grid column is moving its line; the export's order is the rows' export positions. The
// two directions of a report share one table: a row marked In() or Out() belongs to that direction
// only. Columns 0 to 2 of the grid are the frame's (running number, check box, id): their field is
// the sort of a click on their header only. From column 3 on, a column shows its field.
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

// How a sort key orders its rows: texts in the system's one text order (COLLATE gbk), numbers
// stored as formatted texts by value (val()), the rest as stored, or an ORDER BY of its own.
enum class SortKind { None, Text, Plain, Number, Expression };

// The direction a row of a two-direction table belongs to.
enum class ColumnSide { Both, StockIn, StockOut };

// A colour as the grid takes it (a Windows value: red the low byte), from red, green and blue.
constexpr qint64 ReportRgb(int r, int g, int b) { return qint64(r) | (qint64(g) << 8) | (qint64(b) << 16); }

// A header cell's colours (ReportRgb); -1: the grid's own.
struct HeaderColour {
    qint64 back = -1;
    qint64 fore = -1;
    bool IsSet() const { return back != -1 || fore != -1; }
};

struct ReportColumn {
    // The grid's format piece ("<账目标识    "): alignment mark, caption, the blanks of its width;
    // empty: no grid column.
    QString piece;
    QString field;  // the scratch table's column it shows, sorts by and exports
    SortKind sort = SortKind::None;
    QString expression;  // the ORDER BY of an Expression key
    ColumnSide side = ColumnSide::Both;
    int base = -1;     // width in twips at the report's width threshold; -1: the piece's width, kept
    double share = 0;  // the share of the form's width above the threshold it grows by
    bool hidden = false;
    bool merge = false;                // marked for merging: equal header cells over it show once
    bool focus = false;                // the current cell after the grid's set-up (first data row)
    QHash<QString, QString> pictures;  // the texts that show a picture beside them (file in Ico/)
    QString group;                     // the caption over it in a first header row (two header rows)
    HeaderColour top;                  // the colours of its header cells: first row, second row
    HeaderColour bottom;
    int exportAt = 0;       // its place among the export's columns, from 1; 0: not exported
    QString exportCaption;  // the export's caption when it is not the grid's

    // A grid column (piece, field, sort) and a sort key no column shows.
    static ReportColumn Grid(const char* piece, const char* field, SortKind sort);
    static ReportColumn Key(const char* field, SortKind sort);
    static ReportColumn Key(const QString& field, const char* expression);

    ReportColumn In() const;
    ReportColumn Out() const;
    ReportColumn Width(int twips, double growth) const;
    ReportColumn Hide() const;
    ReportColumn Merge() const;
    ReportColumn Focus() const;
    ReportColumn Pictures(const QHash<QString, QString>& files) const;
    // The group caption over it; the colours of both its header cells, or of the first and the second.
    ReportColumn Group(const char* caption, HeaderColour both = {}) const { return Group(caption, both, both); }
    ReportColumn Group(const char* caption, HeaderColour first, HeaderColour second) const;
    ReportColumn Export(int at, const char* caption = nullptr) const;

    // The caption: the piece without its alignment mark and its blanks.
    QString Caption() const;
    // How it sorts, as ORDER BY takes it; empty when it does not.
    QString SortExpression() const;
};

// A table as one direction reads it, and everything the data class and the screen take from it.
class ReportColumns {
public:
    ReportColumns(const QList<ReportColumn>& rows, ColumnSide side, int widthThreshold = 0);

    // The state pictures of the goods reports (禁用 flg3.ico, 替代 flg2.ico, 启用 flg.ico, 已审核
    // ok_01.gif) and of the bill lists (未审核 flg3.ico, 已审核 ok_01.gif).
    static QHash<QString, QString> GoodsStatePictures();
    static QHash<QString, QString> BillStatePictures();

    // ---- the grid ----
    const QList<ReportColumn>& Grid() const { return m_grid; }
    QString FormatString() const;
    // The grid column showing the field (from column 3), or the frame column sorting by it; -1: none.
    int GridIndex(const QString& field) const;
    QStringList SortFields() const;   // per grid column, the sort field of a click on its header (blank: none)
    QStringList ShownFields() const;  // per grid column from 3, the field it shows
    // The select head of a page: "select 0,id," and the shown fields.
    QString SelectHead() const;
    QList<int> HiddenCols() const;
    QList<int> MergeCols() const;
    int PictureCol() const;  // -1: none
    QHash<QString, QString> Pictures() const;
    int FocusCol() const;  // -1: none
    // 2 when a column has a group caption, else 1; with two, the texts of both rows (the group
    // over the caption; the caption in both rows elsewhere), else none (the pieces' own).
    int HeaderRows() const;
    QList<QStringList> HeaderTexts() const;
    struct CellColour {
        int row;
        int col;
        HeaderColour colour;
    };
    QList<CellColour> HeaderColours() const;
    QList<int> BaseWidths() const;
    QList<double> Shares() const;
    int WidthThreshold() const { return m_widthThreshold; }

    // ---- the export ----
    QString ExportColumns() const;   // "accountName,passName,...": the fields in the export's order
    QString ExportCaptions() const;  // "账目标识,状态,...": their captions

    // ---- the data class ----
    // Every sort key of the direction by its name in lower case, with its ORDER BY expression.
    QHash<QString, QString> SortMap() const;

private:
    QList<ReportColumn> exported() const;

    QList<ReportColumn> m_rows;  // the direction's rows: the grid's, then the keys
    QList<ReportColumn> m_grid;
    int m_widthThreshold;
};
