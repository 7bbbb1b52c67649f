#pragma once
// The users: list, add (with the default password of new users), edit and delete after the
// reference guards. The editor holds a new user while txt_id is empty, a stored one otherwise.
#include "dal_user.h"
#include "m_user.h"

#include <QByteArray>
#include <QWidget>

class QAction;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QToolBar;
class VSFlexGrid;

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

private:
    // The toolbar's refresh: the list read again, a database error shown.
    void refresh_UserList();
    void listview_user_Click();
    void listview_user_KeyUp(int& KeyCode, int Shift);
    void listview_user_BeforeSort(int Col, int& Order);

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
    VSFlexGrid* listview_user = nullptr;

    dal_user m_dal;
    m_user m_model;  // the editor's record
    QByteArray m_seen;  // what its update writes, as read before it was shown or as last saved; its
                        // delete is refused when the user no longer reads so
    bool m_sortDescending = false;  // the list's sort direction, turned at each header click
};
