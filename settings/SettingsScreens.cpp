#include "SettingsScreens.h"

#include "FrmModifypwd.h"
#include "MenuEntries.h"
#include "frmOptions.h"
#include "frm_department_fun.h"
#include "frm_user.h"

namespace SettingsScreens {

void Register()
{
    MenuEntries::RegisterForm<frm_user>(QStringLiteral("menu_user"));
    MenuEntries::RegisterForm<frm_department_fun>(QStringLiteral("menu_fun"));
    MenuEntries::RegisterForm<FrmModifypwd>(QStringLiteral("menu_modiflypw"));  // modal
    MenuEntries::RegisterForm<frmOptions>(QStringLiteral("menu_opt"));          // modal
}

}  // namespace SettingsScreens
