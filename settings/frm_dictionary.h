#pragma once
// The data dictionary: the six item lists (goods categories, departments, stock-in and stock-out
// kinds, account types, partner categories), each a tree read level by level. The editor holds a
// new item while txt_id is empty and a stored one otherwise; items are added, renamed, moved under
// another parent and deleted after their rights tests and guards.
#include "dal_dictionary.h"
#include "m_dictionary.h"

#include <QByteArray>
#include <QList>
#include <QWidget>

class QAction;
class QCheckBox;
class QFrame;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;

class frm_dictionary : public QWidget {
    Q_OBJECT
public:
    explicit frm_dictionary(QWidget* parent = nullptr);

    // Marks the chosen type button (the others plain).
    void setTypeCtl(int uId);
    // The same as a click on type button uId (0 goods categories ... 5 partner categories).
    void init(int uId);
    // Reads the item and shows it in the editor; an id of 0 or less leaves the editor empty.
    void show_DictionaryInfor(int int_Id);
    // Adds the node of a new item under its parent's node, when that node is in the tree.
    void tv_AddNode(int int_nodeId, int int_parentId, QTreeWidget* tv, const QString& str_Text, const QString& str_Ico);
    // Renames the item's node, or moves it when its parent has changed.
    void tv_UpdateNode(int int_nodeId, int int_parentId, QTreeWidget* tv, const QString& str_Text);
    // Removes the item's node with everything below it.
    void tv_DeleteNode(int int_nodeId, QTreeWidget* tv);
    // True when a node of the tree has exactly this key.
    bool tv_FindKey(QTreeWidget* tv, const QString& key);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void btn_utype_Click(int index);
    void load_TypeTree(int index);
    void load_ChildNodes(QTreeWidgetItem* node);
    void tv_dictionary_NodeClick(QTreeWidgetItem* node);
    void clear_DictionaryInfor();
    void add_Dictionary();
    void add_ChildDictionary();
    void select_Parent();
    void clear_Parent();
    void save_Dictionary();
    void delete_Dictionary();
    QString currentType() const;

    QToolBar* utoolbar = nullptr;
    QMenu* viewMenu = nullptr;
    QMenu* treeMenu = nullptr;
    QFrame* typeColumn = nullptr;
    QList<QPushButton*> btn_utype;
    QTreeWidget* tv_dictionary = nullptr;
    QFrame* dictionary_Infor = nullptr;
    QLineEdit* txt_name = nullptr;
    QLineEdit* txt_parentName = nullptr;
    QPushButton* btn_clearParent = nullptr;
    QPushButton* btn_setParent = nullptr;
    QPlainTextEdit* txt_remark = nullptr;
    QCheckBox* chk_start = nullptr;
    QLineEdit* txt_id = nullptr;
    QLineEdit* txt_parentId = nullptr;
    QLineEdit* txt_selectType = nullptr;

    dal_dictionary m_dal;
    m_dictionary m_model;  // the item in the editor
    QByteArray m_seen;     // what its update writes, as read before it was shown or as last saved;
                           // its delete is refused when the item no longer reads so
};
