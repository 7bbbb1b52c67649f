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
    sqlHelper::CloseRecordset();
    sqlHelper::rs1 = sqlHelper::ExecuteSql(kSelectSetting, {{QStringLiteral("@setKey"), setKey}});
    if (sqlHelper::rs1 && !sqlHelper::rs1->Eof()) {
        sqlHelper::rs1->MoveFirst();
        model.id = sqlHelper::rs1->Fields(QStringLiteral("id")).toInt();
        model.setKey = sqlHelper::rs1->Text(QStringLiteral("setKey"));
        model.setValue = sqlHelper::rs1->Text(QStringLiteral("setValue"));
    }
    sqlHelper::CloseRecordset();
    return model;
}

void dal_setting::Update(const m_setting& model)
{
    sqlHelper::ExecuteNonQuery(kUpdateSetting, {{QStringLiteral("@setKey"), model.setKey},
                                                {QStringLiteral("@setValue"), model.setValue}});
}
