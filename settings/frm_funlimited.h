#pragma once
// The older rights screen, in which rights belong to user groups (tb_Usergrp) and name rows of
// the menu catalogue tb_sysmenu (tb_sysuserfun). Nothing in the program opens it: department
// rights (frm_department_fun) do this job. Its toolbar actions are guarded by
// GetvalueFunction::IsLimitedNode for the group in m_limitedGroupId.
#include <QByteArray>
#include <QWidget>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;

class frm_funlimited : public QWidget {
    Q_OBJECT
public:
    explicit frm_funlimited(QWidget* parent = nullptr);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void load_UsergrpList();
    void load_Chooser();
    void cobo_usergrp_Click();
    void add_usergrp();
    void save_usergrp();
    void del_usergrp();
    void save_limited();
    void listview_usergrp_DblClick();
    void listview_usergrp_ColumnClick(int column);
    void tv_limited_NodeCheck(QTreeWidgetItem* node, int column);
    void setNodeImage(QTreeWidgetItem* node, bool expanded);
    bool allowed(const QString& code);
    void placeHint();

    QToolBar* utoolbar = nullptr;
    QFrame* pic_title = nullptr;
    QTreeWidget* listview_usergrp = nullptr;
    QFrame* usergrp_infor = nullptr;
    QLineEdit* txt_id = nullptr;
    QLineEdit* txt_Name = nullptr;
    QPlainTextEdit* txt_remark = nullptr;
    QComboBox* cobo_usergrp = nullptr;
    QTreeWidget* tv_limited = nullptr;
    QLabel* txt_nolimited = nullptr;

    // The group whose rights the toolbar tests consult. Nothing assigns it, so it stays 0: the
    // actions are open to whatever tb_sysuserfun grants group 0.
    int m_limitedGroupId = 0;
    // What a save writes, as read before it was shown or as last saved: of the group in the
    // fields its name and remark (its delete too is refused when the group no longer reads so),
    // of the chosen group its rights.
    QByteArray m_groupSeen;
    QByteArray m_rightsSeen;
    bool m_settingChecks = false;  // marks set by the screen itself do not cascade
    bool m_sortDescending = true;  // the list's next header click sorts ascending
};
