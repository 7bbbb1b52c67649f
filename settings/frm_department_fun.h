#pragma once
// The rights of departments: for the department chosen on the left, one kind of rights at a time
// (functions, storage locations, account types) as a tree with check boxes. Saving replaces the
// department's rights of that kind (of the locations, those to the locations the tree offers) and
// grants only items that still read as the tree showed them; the refresh closes every screen and
// reloads the rights in force, which saving alone never changes.
#include "dal_department_fun.h"

#include <QByteArray>
#include <QWidget>

class QAction;
class QEvent;
class QFrame;
class QLineEdit;
class QMenu;
class QPushButton;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;

class frm_department_fun : public QWidget {
    Q_OBJECT
public:
    explicit frm_department_fun(QWidget* parent = nullptr);

    // Marks button `index` as the chosen kind: 11-point bold, the others 9-point regular.
    void setTypeCtl(int index);
    // Chooses the kind `index` as a click on its button does.
    void init(int index);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void load_DepartmentTree();
    void load_DepartmentChildren(QTreeWidgetItem* node);
    void load_FunTree(int index);
    void showDepartmentAsStored(int departmentId);
    void set_NodeChecked(QTreeWidgetItem* node, bool state);
    void save_DepartmentFun();

    void btn_utype_Click(int index);
    void tv_department_NodeClick(QTreeWidgetItem* node);
    void tv_funTree_NodeCheck(QTreeWidgetItem* node, int column);
    void tv_funTree_MouseUp(const QPoint& pos);
    void selectAll(bool state);
    void funRefresh();
    void setNodeImage(QTreeWidgetItem* node, bool expanded);
    int selectedDepartmentId() const;

    QToolBar* utoolbar = nullptr;
    QFrame* pic_title = nullptr;
    QTreeWidget* tv_department = nullptr;
    QFrame* picbox_type = nullptr;
    QPushButton* btn_utype[3] = {nullptr, nullptr, nullptr};
    QTreeWidget* tv_funTree = nullptr;
    QLineEdit* txt_selectType = nullptr;
    QLineEdit* txt_btnIndex = nullptr;
    QLineEdit* txt_condition_list = nullptr;
    QMenu* node_edit = nullptr;
    QMenu* department_pop = nullptr;

    dal_department_fun m_dal;
    // The shown department's rights of the shown kind, as read before the tree or as last saved.
    QByteArray m_seen;
    bool m_pressOnCurrent = false;  // the last press on the department tree hit the current node
    bool m_loadingChecks = false;           // marks set by the screen itself do not cascade
};
