#pragma once
// 日程列表: the calendar notes page by page, filtered by one day and a keyword in the text, sorted
// by any column. From here a note opens in the editor, and one note or all checked notes of the
// page are deleted. When it closes the calendar redraws its month.
#include "dal_events.h"

#include <QDialog>
#include <QList>
#include <QStringList>
#include <QVariant>

class FrmCalendar;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QMenu;
class QAction;
class QPushButton;
class VSFlexGrid;

class frm_qjcx : public QDialog {
    Q_OBJECT

public:
    explicit frm_qjcx(QWidget* parent = nullptr);

    void btn_search_Click();
    void load_listView();
    void SetPager(int p, int n);
    QString GetCheckItemID(VSFlexGrid* list) const;
    void Check_All(VSFlexGrid* list, bool checked);
    static QString ConvertFields(const QVariant& value);
    // The id of a list row, read back from its key "key_" + id; 0 for no row.
    int RowId(int row) const;

    // The calendar that redraws when the list closes.
    FrmCalendar* Calendar = nullptr;

    // state
    QString SortKey = QStringLiteral("createTime");
    bool IsDesc = true;
    bool IsSearched = false;

    QDateEdit* dt_time = nullptr;
    QCheckBox* chk_date = nullptr;
    QLineEdit* txt_KeyWord = nullptr;
    QPushButton* btn_search = nullptr;
    VSFlexGrid* listview_List = nullptr;
    QWidget* Pic_PagerBottom = nullptr;
    QCheckBox* CheckAll = nullptr;
    QWidget* Pic_PagerInnerBox = nullptr;
    QLabel* lab_recordCount = nullptr;
    QComboBox* comb_pageSize = nullptr;
    QLineEdit* txt_PageIndex = nullptr;
    QLineEdit* txt_MaxPageIndex = nullptr;
    QPushButton* btn_FirstPage = nullptr;
    QPushButton* btn_PrevPage = nullptr;
    QPushButton* btn_NextPage = nullptr;
    QPushButton* btn_LastPage = nullptr;
    QMenu* menu_pop = nullptr;
    QAction* mu_delete = nullptr;
    QAction* mu_deleteSelect = nullptr;

    void done(int result) override;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void setUpColumns();
    void goToPage(int page);
    void deleteSelectedRow();
    void deleteCheckedRows();
    // Shows a failed deletion's text. True when the deletion was refused because a note no longer
    // reads as the list shows it: the list then stays as it is. A deletion done, or failed with the
    // engine's text, gives false and the list is read again.
    bool refusedAsChanged(const m_DBresult& result);
    void openSelectedNote();

    QStringList m_rowKeys;                 // "key_" + id of each list row, from row 1
    QList<dal_events::Listed> m_rowNotes;  // what the page read of each row's note, from row 1
};
