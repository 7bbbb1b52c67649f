#pragma once
// The calendar's settings in tb_setting, found and changed by their key; no row is ever inserted
// or deleted here.
#include "m_setting.h"

class dal_setting {
public:
    // The row of the key; an empty model (id 0, blank value) when there is none. Throws DbError.
    m_setting GetModel(const QString& setKey);
    // Writes setValue into the row of setKey; a key without a row changes nothing. Throws DbError.
    void Update(const m_setting& model);
};
