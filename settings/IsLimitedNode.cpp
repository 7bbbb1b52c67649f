/*
 * Tests a group's right to a menu code by selecting its tb_sysuserfun row under the caller's extra
 * condition. The refusal's text comes from GetMessageText.
 */
#include "IsLimitedNode.h"

#include "GetMessageText.h"
#include "MsgBox.h"
#include "sqlHelper.h"

namespace GetvalueFunction {

bool IsLimitedNode(const QString& nodeCode, int usergrpId, const QString& condition, bool showMessage,
                   const Params& conditionParams)
{
    // The caller's parameters are copied, so the code and group id join them without changing the
    // caller's list.
    Params params = conditionParams;
    params.Add(QStringLiteral("@nodecode"), nodeCode);
    params.Add(QStringLiteral("@usergrpid"), usergrpId);
    const RecordsetPtr rs = sqlHelper::ExecuteSql(
        QStringLiteral("select nodecode,usergrpid From tb_sysuserfun where nodecode=@nodecode And usergrpid=@usergrpid And ")
            + condition,
        params);
    // A null recordset counts as no row, so the group is then limited.
    if (rs && !rs->Eof())
        return false;
    if (showMessage)
        MsgBox::Info(ProcessFuntion::GetMessageText(QStringLiteral("LimitedUser")));
    return true;
}

}  // namespace GetvalueFunction
