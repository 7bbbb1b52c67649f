#pragma once
// One named setting of tb_setting ("viewType": how the month calendar marks the days with notes).
#include <QString>

class m_setting {
public:
    int id = 0;
    QString setKey;
    QString setValue;
};
