#pragma once
// The list side of the goods and partner screens, written once: the search bar, the category tree
// beside the list grid, the editor panel under it, the fill of the list, sorting and renumbering,
// the hidden check operations, the keys, the export of the last search and the widening of the
// list's columns with the window. Each screen describes itself in a RecordListKind and supplies
// its tree, its conditions and its queries.
#include "RecordList.h"
#include "Recordset.h"
#include "ResultRecords.h"
#include "m_condition.h"

#include <QList>
#include <QString>
#include <QStyle>
#include <QWidget>
#include <functional>

class QAction;
class QFrame;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;
class QVBoxLayout;
class VSFlexGrid;

struct RecordListKind {
    struct ToolButton {
        const char* key;
        const char* caption;
        QStyle::StandardPixmap icon;  // none: a hidden separator
    };
    QString name;               // the form's objectName
    QString caption;            // the window's caption and the title of its messages
    QString gridName;           // "vsGoodsList"
    QString formatString;       // the list's header, alignments and widths
    int currentCol = 4;         // the column made current after a fill
    bool substituteStatus = true;  // "替代" has a picture
    int dateCol = -1;           // the creation date's column, kept readable whole (-1: none)
    int numberCol = -1;         // the column of numbers such as "ct-2612-00001" (-1: none)
    int threshold = 13620;      // the form width (twips) above which columns widen
    QList<RecordList::WidenedColumn> widened;
    QString editorFirstBox;     // where Enter in the list sends the focus
    QString exportRight;
    QString exportTitle;
    QString exportCaptions;
    QList<ToolButton> toolbar;
};

class frmRecordList : public QWidget {
    Q_OBJECT
public:
    frmRecordList(const RecordListKind& kind, QWidget* parent);

    // Refills the list from an open recordset of the screen's select list; takes the recordset.
    void FillList(RecordsetPtr rs, int recordCount);
    // The search: the conditions of the selected node and the keyword, the query, the fill.
    void btn_search_Click();
    // Widens the list's columns for the current form width.
    void List_Resize();
    // The widths of the widened columns at a form width (twips), in the kind's order.
    QList<int> WidenedWidths(double formWidth) const;
    // 1 ticks the selected rows' check cells, -1 inverts them.
    void set_CheckCol(int mode);
    // Removes the ticked rows from the list (not from the database) and renumbers it.
    void delete_CheckRows();
    // The export of the rows of the last search.
    void ExportList();
    // Removes every node below the node.
    void RemoveChildNodes(QTreeWidgetItem* node);

    const ConditionList& lastConditions() const { return lstCondition; }
    double FormWidthTwips() const;

protected:
    // The editor's delete button: for a record that exists (id above 0), the right, the question,
    // the delete (`remove`, which counts the record's guards inside its own transaction), then a new
    // search and "删除成功!". A guard that holds or a delete the database refuses (a record changed
    // elsewhere since the editor read it included) shows its text titled with the caption and leaves
    // the list and the editor as they are.
    void DeleteRecord(int id, const QString& right, const QString& question,
                      const std::function<m_DBresult(int)>& remove);
    // After a save: a new search, and the row of the record (else the first row) made current at
    // column `col`; the editor then shows it.
    void SearchAndSelect(int id, int col);
    // The id text of the list's current row; empty when no data row is current.
    QString CurrentListId() const;
    // The conditions of the tree's selected node and of the keyword box, in this order.
    virtual ConditionList BuildConditions() = 0;
    virtual m_recordSet QueryList(const ConditionList& conditions) = 0;
    virtual RecordsetPtr QueryExport(const ConditionList& conditions) = 0;
    // A node click: load the node's children before the search.
    virtual void LoadChildNodes(QTreeWidgetItem* node) = 0;
    // The current row of the list has changed: the editor shows its record (when it exists).
    virtual void List_Click() {}
    // Writes the condition text of the search where the screen keeps it.
    virtual void ShowConditionText(const QString& text) { (void)text; }
    // Widens the screen's other grids after the list.
    virtual void OtherGrids_Resize() {}
    // Whether the form's keys leave the control alone (the grids).
    virtual bool KeepsOwnKeys(QWidget* control) const;

    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Call at the end of the derived constructor, once every control exists.
    void WatchKeys();
    void TreeNodeClick(QTreeWidgetItem* node);
    QAction* ToolAction(const char* key) const;
    // A text box of the editor panel holding at most `limit` characters; a paste cut at the limit
    // keeps whole characters (a character of two halves is never split).
    QLineEdit* NewBox(const char* name, int limit);
    // The editor's hidden id box ("txt_id") and its status caption ("lab_status", "状态:").
    QLineEdit* NewIdBox();
    QLabel* NewStatusLabel();
    // The status caption (`label`) takes the colour of the status shown: "启用" grey, "替代" blue, "禁用" red.
    static void ShowStatusColor(QLabel* label, const QString& status);
    // The controls a save needs filled show the system's colour for required fields.
    static void MarkRequired(const QList<QWidget*>& required);
    // The editor's fields, a caption (or the given label) and its control per cell.
    struct EditorCell {
        int row;
        int col;
        const char* caption;
        QWidget* control;
        QLabel* label = nullptr;
    };
    void AddEditorCells(const QList<EditorCell>& cells);
    // The editor's buttons, right-aligned in one row under its fields.
    struct EditorButton {
        const char* name;
        const char* caption;
        std::function<void()> click;
    };
    void AddEditorButtons(const QList<EditorButton>& buttons);
    // The selected node of the tree (null when none).
    QTreeWidgetItem* SelectedNode() const;
    // Reads a node key's number (after "key_") as an id; 0 when there is none.
    static int NodeNumber(const QTreeWidgetItem* node);

    RecordListKind m_kind;
    QToolBar* utoolbar = nullptr;
    QFrame* pic_title = nullptr;
    QHBoxLayout* titleRow = nullptr;  // the search bar's row, for the screens' own controls
    QLabel* lbl_keyword = nullptr;
    QLineEdit* txt_KeyWord = nullptr;
    QPushButton* btn_search = nullptr;
    QLabel* lb_rowCount = nullptr;
    QPushButton* btn_checkall = nullptr;
    QPushButton* btn_check = nullptr;
    QPlainTextEdit* txt_condition_list = nullptr;
    QFrame* pic_content = nullptr;
    QTreeWidget* tv_type = nullptr;
    VSFlexGrid* listGrid = nullptr;
    QFrame* pic_goods_detail = nullptr;
    QVBoxLayout* detailLayout = nullptr;
    ConditionList lstCondition;
};
