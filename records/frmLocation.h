#pragma once
// 库位信息: the tree of storage locations. The tree reads one level at a time; the list beside it
// shows the children of the selected node that match the keyword, in one of four view modes; the
// edit frame holds a new location while txt_id is empty and a stored one otherwise. Locations are
// added, changed, moved under another parent and deleted after their rights tests and guards: a
// code held by another location, a parent below the location itself and a location still in use
// are refused, and so is a save of a location another workstation changed or deleted since the
// frame showed it, and a delete of one changed, or deleted and made anew under its id.
#include "dal_location.h"
#include "m_location.h"

#include <QByteArray>
#include <QWidget>

class ListView;
class QAction;
class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;

class frmLocation : public QWidget {
    Q_OBJECT
public:
    explicit frmLocation(QWidget* parent = nullptr);

    // Reads the location and shows it in the edit frame; an id that names none leaves it cleared.
    void show_LocationInfor(int int_Id);
    // Marks the view-menu entry of that key with "●" and the others with blanks.
    void select_view(const QString& key_str);
    // Adds the node of a new location under its parent's node, when that node is in the tree.
    void tv_AddNode(int int_nodeId, int int_parentId, QTreeWidget* tv, const QString& str_Text, const QString& str_Ico);
    // Renames the location's node, or moves it when its parent has changed.
    void tv_UpdateNode(int int_nodeId, int int_parentId, QTreeWidget* tv, const QString& str_Text);
    // Removes the location's node with everything below it.
    void tv_DeleteNode(int int_nodeId, QTreeWidget* tv);
    // True when a node of the tree has exactly this key.
    bool tv_FindKey(QTreeWidget* tv, const QString& key);

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Load_LocationTree();
    void tv_LoadChildNodes(QTreeWidgetItem* node);
    void tv_Location_NodeClick(QTreeWidgetItem* node);
    void search();
    void btn_search_Click();
    void lstView_init(const RecordsetPtr& rs);
    void lstView_ColumnClick(int column);
    void lstView_ShowSelected();
    void setViewMode(const QString& key);
    void ClearForm();
    void add_Location();
    void menu_add_Click();
    void select_Parent();
    void clear_Parent();
    void Save_Location();
    void Delete_Location();
    void print_Location();
    void layoutControls();

    QToolBar* utoolbar = nullptr;
    QMenu* viewMenu = nullptr;
    QFrame* pic_title = nullptr;
    QTreeWidget* tv_Location = nullptr;
    QMenu* node_edit = nullptr;
    QFrame* user_infor = nullptr;
    QLineEdit* txt_name = nullptr;
    QLineEdit* txt_locationCode = nullptr;
    QLineEdit* txt_capacity = nullptr;
    QLineEdit* txt_parentLocationCode = nullptr;
    QPushButton* btn_clearParent = nullptr;
    QPushButton* btn_setParent = nullptr;
    QPlainTextEdit* txt_remark = nullptr;
    QCheckBox* chk_start = nullptr;
    QCheckBox* chk_virtual = nullptr;
    QCheckBox* chk_lock = nullptr;
    QLineEdit* txt_parentId = nullptr;
    QLineEdit* txt_id = nullptr;
    QFrame* picBox_search = nullptr;
    QLineEdit* txt_KeyWord = nullptr;
    QPushButton* btn_search = nullptr;
    QLabel* lb_rowCount = nullptr;
    QPlainTextEdit* txt_condition_list = nullptr;
    ListView* lstView_LocationDetail = nullptr;

    dal_location m_dal;
    m_location m_model;  // the location in the edit frame
    QByteArray m_seen;   // what its next save and its delete guard: the stored location as shown or last saved
};
