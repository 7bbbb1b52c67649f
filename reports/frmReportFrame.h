#pragma once
// The one frame of every report screen: the account panel, the keyword search, the pager, the
// header sort, the Excel export and the resize. A report is only its configuration: its columns,
// its data class's search and export rows, its export right, title and captions.
#include "KeyedRecordset.h"
#include "ResultRecords.h"
#include "m_condition.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTextEdit;
class VSFlexGrid;

struct ReportFrameConfig {
    QString caption;             // the window's caption
    QString title;               // lab_title
    QString formatString;        // the grid's header row: "序号|选中|id|..." (columns 1 and 2 hidden)
    QStringList colFields;       // per grid column, the sort field a header click takes (blank: none)
    QStringList pageFields;      // per grid column from 3, the page's field shown there
    QList<int> baseWidths;       // per grid column, twips
    QList<double> shares;        // per grid column, share of the width above the threshold
    int widthThreshold = 0;
    QString defaultSort;         // the sort before any header click
    bool defaultDesc = false;
    QString exportRight;
    QString exportTitle;
    QString exportCaptions;
    // The search: the conditions of the screen's own filters, the account list ("3,7,"), the sort
    // and page size; gives the keyed rows.
    std::function<m_rptRecordSet(const ConditionList& conditions, const QString& accountIds, const m_PageInfor& sort)>
        search;
    // The export rows: every row of the last search, in the given sort.
    std::function<RecordsetPtr(const QString& accountIds, const ConditionSql& condition, const m_PageInfor& sort)>
        exportRows;
    // The screen's filters as conditions (the keyword box's text given).
    std::function<ConditionList(const QString& keyword)> conditions;
    // The toolbar keys shown besides the separators ("export", "addNew", "operation", "print",
    // "op", "close"), and what the report's own keys do (print, row actions).
    QStringList shownKeys{QStringLiteral("export"), QStringLiteral("close")};
    std::function<void(const QString& key)> toolbarAction;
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
    // Writes every row of the last search, in the screen's order, to a workbook.
    void ExportExcel();
    // A click on the header of a grid column.
    void HeaderClick(int col);

    const m_PageInfor& PageInfo() const { return m_pageInfo; }
    // Whether the last search succeeded, and its conditions (the SQL and bound values that export
    // and print reuse); empty after a failed search.
    bool HasResult() const { return m_hasResult; }
    const ConditionSql& LastCondition() const { return m_result.condition; }
    // The account list of the panel's choice ("3,7,").
    QString AccountIds() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void LoadAccountType();
    void SelectAll(bool ticked);
    void SelectBatch();
    void SetupGrid();
    void FillPage(int page);
    void ShowPager();
    void PageBoxEntered();
    bool eventFilter(QObject* watched, QEvent* event) override;

    ReportFrameConfig m_config;
    m_PageInfor m_pageInfo;
    m_rptRecordSet m_result;
    bool m_hasResult = false;
    int m_page = 1;

    QWidget* pic_title;
    QLabel* lab_title;
    QLineEdit* txt_accountType;
    QPushButton* btn_selectAccountType;
    QLineEdit* txt_KeyWord;
    QPushButton* btn_search;
    QWidget* pic_Box;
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
};
