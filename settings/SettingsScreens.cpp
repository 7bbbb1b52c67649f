#include "SettingsScreens.h"

#include "FrmModifypwd.h"
#include "MenuEntries.h"
#include "frmOptions.h"
#include "frm_user.h"

namespace SettingsScreens {

void Register()
{
    MenuEntries::RegisterForm<frm_user>(QStringLiteral("menu_user"));
    MenuEntries::RegisterForm<FrmModifypwd>(QStringLiteral("menu_modiflypw"));  // modal
    MenuEntries::RegisterForm<frmOptions>(QStringLiteral("menu_opt"));          // modal
}

}  // namespace SettingsScreens
