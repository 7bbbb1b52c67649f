#pragma once
// The users: list, add (with the default password of new users), edit and delete after the
// reference guards. The editor holds a new user while txt_id is empty, a stored one otherwise.
#include "dal_user.h"
#include "m_user.h"

#include <QWidget>

class QAction;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QToolBar;
class QTreeWidget;

class frm_user : public QWidget {
    Q_OBJECT
public:
    explicit frm_user(QWidget* parent = nullptr);

    // Marks the entry of the view menu whose key is given as the current view.
    void select_view(const QString& key);

    void load_UserList();
    void load_Department();
    void clear_UserInfor();
    void save_User();
    void delete_User();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void listview_user_Click();
    void listview_user_ColumnClick(int column);

    QToolBar* utoolbar = nullptr;
    QMenu* viewMenu = nullptr;
    QFrame* pic_title = nullptr;
    QFrame* user_infor = nullptr;
    QLineEdit* txt_name = nullptr;
    QComboBox* cobo_sex = nullptr;
    QComboBox* cobo_usergrp = nullptr;
    QCheckBox* chk_start = nullptr;
    QLineEdit* txt_id = nullptr;
    QLabel* lbl_note = nullptr;
    QTreeWidget* listview_user = nullptr;

    dal_user m_dal;
    m_user m_model;  // the editor's record
};
