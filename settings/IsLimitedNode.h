#pragma once
// The rights test of the user-group rights screen: whether a user group lacks a menu code
// (tb_sysuserfun). The department rights (GetvalueFunction::HasFunction) serve the rest of the
// program.
#include "SqlValue.h"

#include <QString>

namespace GetvalueFunction {

// False when the group holds the code; otherwise True, after showing the text of the message
// code "LimitedUser" (information icon, title "System") when showMessage is set.
// `condition` is a further SQL condition written in the program's own code ("1=1"), never a
// user's input; its values, if any, are bound through conditionParams.
bool IsLimitedNode(const QString& nodeCode, int usergrpId, const QString& condition, bool showMessage,
                   const Params& conditionParams = Params());

}  // namespace GetvalueFunction
