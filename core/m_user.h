#pragma once
// One user of the system (tb_user, read through v_user). CurrentUser is the logged-in one.
#include <QString>

class m_user {
public:
    int id = 0;  // 0: no user
    QString user;
    QString pw;  // the stored password digest
    QString usex;
    bool isstart = false;
    int dictionaryId = 0;  // the department
    QString department;    // the department's name (from v_user only)
};

extern m_user CurrentUser;
