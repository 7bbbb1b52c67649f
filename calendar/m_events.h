#pragma once
// One calendar note (tb_events): its day and time, text, flag and enabled mark.
#include <QString>

class m_events {
public:
    int id = 0;
    QString eventContent;
    QString createTime;  // "yyyy-MM-dd HH:mm:ss"
    int createUserId = 0;
    bool isstart = false;
    QString flgType;
};
