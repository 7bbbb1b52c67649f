#pragma once
// The one frame of every report screen: the account panel, the keyword search, the frame's own
// filters (dates, partner, approval states), the pager, the header sort, the grid set-up, the row
// menu, the toolbar, the Excel export and the resize. A report is its configuration (and, where it
// has filters of its own, a subclass that adds them):
//
//     const BillListDirection& list = StockInBillList();  // the stock-in bill list (dal_rpt_billHead.h)
//     auto dal = std::make_shared<dal_rpt_billHead>(list);
//     ReportFrameConfig c;
//     c.caption = c.title = QStringLiteral("入库单据");
//     c.dates = true;                                       // dt_createDateFrom 至 dt_createDateTo
//     c.partner = {QStringLiteral("supplier"), QStringLiteral("供应商:"), QStringLiteral("txt_supplierName"),
//                  QStringLiteral("btn_searchSupplier")};
//     c.states = true;                                      // check_pass / check_nopass
//     c.SetColumns(list.columns);                           // the report's column table (ReportColumns.h)
//     c.data = dal;                                         // the data class (export and print rows)
//     c.search = [dal, head = list.columns.SelectHead()](frmReportFrame& f, const m_PageInfor& sort) {
//         const ConditionList heads = dal_rpt_billHead::HeadConditions(
//             QDate::fromString(f.DateFrom(), Qt::ISODate), QDate::fromString(f.DateTo(), Qt::ISODate),
//             f.AccountIds(), f.PassTicked(), f.NoPassTicked());
//         const ConditionList rows = dal_rpt_rkHead::ListConditions(QString(), f.PartnerAsTyped(), f.KeywordAsTyped());
//         return dal->GetListForCondition(heads, rows, sort, head, QString());
//     };
//     c.rowMenu = {{QStringLiteral("menu_BrowseBill"), QStringLiteral("查看单据")}};
//     c.rowAction = [](frmReportFrame& f, const QString& key) { const int id = f.RowId(2); ... };
//
// A subclass adds its own controls in its constructor with AddFilter / AddCombo / AddCheck /
// AddTextBox / AddPickBox / AddPanel, before the first search (LoadData runs after the window is
// shown).
#include "KeyedRecordset.h"
#include "ReportColumns.h"
#include "ReportPrint.h"
#include "ReportScratch.h"
#include "ResultRecords.h"
#include "m_condition.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

class QAction;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QFrame;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTreeWidget;
class QTextEdit;
class QToolBar;
class VSFlexGrid;
class frmReportFrame;

struct ReportFrameConfig {
    QString caption;  // the window's caption (also the title of the frame's warnings and of a failed rebuild)
    QString title;    // lab_title

    // ---- the frame's own filters, each switched on per report (filter line 1) ----
    bool dates = false;  // dt_createDateFrom "至" dt_createDateTo, yyyy-MM-dd; first of the month, today
    struct Partner {
        QString kind;        // the lookup kind, "supplier" or "customer"; empty: no partner box
        QString label;       // "供应商:" / "客户:"
        QString boxName;     // "txt_supplierName" / "txt_customerName" (30 characters)
        QString buttonName;  // "btn_searchSupplier" / "btn_searchCustomer" ("...": the pick fills the box, no search)
    } partner;
    bool states = false;  // check_pass/lab_pass "已审核" (green), check_nopass/lab_nopass "未审核" (red)
    bool partnerFirst = false;  // the partner box before the dates (else after them)

    // ---- the grid (a report takes it and the export's captions from its column table) ----
    void SetColumns(const ReportColumns& columns);
    QString formatString;  // "序号|选中|id|...": column 1 (a hidden check) and 2 (the hidden id)
    // Header rows (1 or 2) and, per header row, its texts from column 0 (missing ones: the format
    // string's caption). With two rows a caption that stands in both rows and whose column is in
    // mergeCols shows once over both; equal neighbours of a row in mergeRows show once across.
    int headerRows = 1;
    QList<QStringList> headerTexts;
    QList<int> mergeCols;  // the columns "marked for merging" (header cells only; data never merge)
    QList<int> mergeRows;  // header rows whose equal neighbours merge across
    struct HeaderColor {
        int row;
        int col1;
        int col2;
        qint64 back;  // ReportRgb(...)
        qint64 fore;
    };
    QList<HeaderColor> headerColors;
    QList<int> hiddenCols;   // hidden besides columns 1 and 2
    int statusCol = -1;      // the column whose texts get pictures (-1: none)
    QHash<QString, QString> statusPictures = StatusPictures();  // text -> picture in Ico/
    int focusCol = -1;       // the current cell after set-up: first data row, this column (-1: none)
    QStringList sortFields;   // per grid column, the sort field a header click takes (blank: none)
    QStringList shownFields;  // per grid column from 3, the page's field shown there
    // Widths in twips: base + share x (form width - threshold) per column, rounded per column;
    // a base below 0 keeps the format string's width; a share of 0 takes the base only.
    QList<int> baseWidths;
    QList<double> shares;
    int widthThreshold = 0;
    bool noWidthStep = false;  // the grid as wide as its panel (else 50 twips narrower)

    // ---- the search ----
    QString defaultSort;  // the sort before any header click
    bool defaultDesc = false;
    // The data class: its StreamTexts feed the export and its PrintRows the print, under the last
    // search's conditions and the screen's current sort.
    std::shared_ptr<ReportScratch> data;
    // The search: the screen builds its condition lists from the frame's accessors and its own
    // controls and gives the keyed rows of the data class.
    std::function<m_rptRecordSet(frmReportFrame& frame, const m_PageInfor& sort)> search;

    // ---- the toolbar: "export", "addNew", "operation", separator "sp2", "print", a separator,
    // "op", "close"; each button with its picture. A report shows one separator: "sp2" where it
    // lists it among its shown keys, else the one before "op". ----
    QStringList shownKeys{QStringLiteral("export"), QStringLiteral("close")};
    QString exportRight;                  // tested before the export (its message when missing)
    QString exportTitle;
    QString exportCaptions;
    std::optional<ReportPrint::Job> print;  // the print key prints the last search's rows with it
    // Any other key ("addNew", "operation", "op" ...); a key without an action does nothing.
    std::function<void(frmReportFrame& frame, const QString& key)> toolbarAction;

    // ---- row actions ----
    QList<QPair<QString, QString>> rowMenu;  // (objectName, text) of the row menu's entries
    bool menuOnRightPress = false;           // a right press on the grid pops the row menu at the mouse
    std::function<void(frmReportFrame& frame, const QString& key)> rowAction;  // a row menu entry
    std::function<void(frmReportFrame& frame)> doubleClick;                 // a double click on the grid

    // The status pictures of the lists: 禁用 flg3.ico, 替代 flg2.ico, 启用 flg.ico, 已审核 ok_01.gif.
    static QHash<QString, QString> StatusPictures() { return ReportColumns::GoodsStatePictures(); }
};

class frmReportFrame : public QWidget {
    Q_OBJECT
public:
    explicit frmReportFrame(ReportFrameConfig config, QWidget* parent = nullptr);

    // 全选 + 确定, an empty result, page size 20, then a search keeping the other filters, the
    // sort and the page.
    void LoadData();
    // The search of the current filters, sort and page.
    void Search();
    // Writes every row of the last search, in the screen's order, to a workbook (streamed).
    void ExportExcel();
    // Prints the last search's rows in the screen's order with the report's print job.
    void PrintList();
    // A click on the header of a grid column.
    void HeaderClick(int col);

    // ---- what a screen's search and actions read ----
    const m_PageInfor& PageInfo() const { return m_pageInfo; }
    // Whether the last search succeeded, and its conditions (the SQL and bound values that export
    // and print reuse); empty after a failed search.
    bool HasResult() const { return m_hasResult; }
    const ConditionSql& LastCondition() const { return m_result.condition; }
    QString AccountIds() const;        // the account panel's Tag ("3,7,")
    QString Keyword() const;           // txt_KeyWord, trimmed
    QString KeywordAsTyped() const;    // txt_KeyWord as it stands
    QString DateFrom() const;          // "yyyy-MM-dd"
    QString DateTo() const;
    QString PartnerAsTyped() const;    // the partner box as it stands
    bool PassTicked() const;           // check_pass
    bool NoPassTicked() const;         // check_nopass
    VSFlexGrid* Grid() const { return dg_List; }
    // The id in the given column of the current data row; 0 for the blank row, no row or a column
    // outside the grid (0 or less: the caller does nothing).
    int RowId(int col) const;
    // The row menu at a point of the grid (at the mouse), or below a toolbar key's button.
    void PopupRowMenu(const QPoint& gridPos);
    void PopupRowMenuBelow(const QString& key);
    QMenu* RowMenu() const { return m_rowMenu; }

    // ---- a screen's own filter controls ----
    // Places the widgets on filter line 1 or 2 before the frame's control of that objectName
    // ("lab_accountType", "lab_keyWord", "btn_search", "lab_createDate", "lab_partner", "check_pass"
    // ...; empty: at the line's end, before the search button on line 2).
    void AddFilter(int line, const QList<QWidget*>& widgets, const QString& before = QString());
    // A label and a combo box (editable when asked).
    QComboBox* AddCombo(int line, const QString& label, const QString& name, bool editable,
                        const QString& before = QString());
    QCheckBox* AddCheck(int line, const QString& text, const QString& name, const QString& before = QString());
    // A label and a line edit (maxLength 30).
    QLineEdit* AddTextBox(int line, const QString& label, const QString& boxName, const QString& before = QString());
    // A label, a line edit (maxLength 30) and its "..." button; the screen connects the button.
    QLineEdit* AddPickBox(int line, const QString& label, const QString& boxName, const QString& buttonName,
                          const QString& before = QString());
    // A panel's close label "X" (Arial 9, centred): a click on it hides the panel.
    QLabel* CloseLabel(QWidget* panel, const QString& name);
    // A panel (a tree of choices and its buttons, the screen's own, of its own size) that stands
    // over the window like the account panel, hidden until the screen shows it under its box.
    void AddPanel(QFrame* panel);
    void ShowPanelUnder(QWidget* panel, QWidget* box);

protected:
    void resizeEvent(QResizeEvent* event) override;
    // The frame's own watched controls (the state labels, Enter in the keyword box); a screen that
    // watches controls of its own passes the rest on here.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void LoadAccountType();
    void SelectAll(bool ticked);
    void SelectBatch();
    void SetupGrid();
    void ApplyWidths();
    void FillPage(int page);
    void ShowPager();
    void PageBoxEntered();
    void ToolbarKey(const QString& key);
    void PickPartner();
    QHBoxLayout* line(int number) const;

    ReportFrameConfig m_config;
    m_PageInfor m_pageInfo;
    m_rptRecordSet m_result;
    bool m_hasResult = false;
    int m_page = 1;
    QHash<QString, QPixmap> m_pictures;

    QToolBar* utoolbar;
    QWidget* pic_title;
    QLabel* lab_title;
    QHBoxLayout* m_line1;
    QHBoxLayout* m_line2;
    QDateEdit* dt_createDateFrom = nullptr;
    QDateEdit* dt_createDateTo = nullptr;
    QLineEdit* txt_partner = nullptr;
    QCheckBox* check_pass = nullptr;
    QCheckBox* check_nopass = nullptr;
    QLineEdit* txt_accountType;
    QPushButton* btn_selectAccountType;
    QLineEdit* txt_KeyWord;
    QPushButton* btn_search;
    QFrame* pic_Box;
    QTreeWidget* tv_accountType;
    QWidget* pic_content;
    VSFlexGrid* dg_List;
    QWidget* Pic_PagerBottom;
    QLabel* lab_recordCount;
    QComboBox* comb_pageSize;
    QLineEdit* txt_PageIndex;
    QLineEdit* txt_MaxPageIndex;
    QPushButton* btn_FirstPage;
    QPushButton* btn_PrevPage;
    QPushButton* btn_NextPage;
    QPushButton* btn_LastPage;
    QTextEdit* txt_condition_list;
    QMenu* m_rowMenu = nullptr;
};
