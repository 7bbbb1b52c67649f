/*
 * Reads one row of tb_setting by its setKey into an m_setting, and writes a new setValue into the
 * row of a given key; both bind their values by name.
 */
#include "dal_setting.h"

#include "sqlHelper.h"

namespace {
const QString kSelectSetting = QStringLiteral("SELECT id,setKey,setValue "
                                              " from tb_setting "
                                              " where setKey=@setKey");
const QString kUpdateSetting = QStringLiteral("update tb_setting "
                                              " set setValue=@setValue "
                                              " where setKey=@setKey");
}  // namespace

m_setting dal_setting::GetModel(const QString& setKey)
{
    m_setting model;
    // Only the first row found fills the model. With no row, the model keeps the values m_setting
    // starts with.
    sqlHelper::ReadFirst(kSelectSetting, {{QStringLiteral("@setKey"), setKey}}, [&](const Recordset& rs) {
        model.id = rs.Fields(QStringLiteral("id")).toInt();
        model.setKey = rs.Text(QStringLiteral("setKey"));
        model.setValue = rs.Text(QStringLiteral("setValue"));
    });
    return model;
}

void dal_setting::Update(const m_setting& model)
{
    // The key picks the row, and no check is made that any row was changed.
    sqlHelper::ExecuteNonQuery(kUpdateSetting, {{QStringLiteral("@setKey"), model.setKey},
                                                {QStringLiteral("@setValue"), model.setValue}});
}
