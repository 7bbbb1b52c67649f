#include "SettingsScreens.h"

#include "FrmModifypwd.h"
#include "MenuEntries.h"
#include "frmOptions.h"

namespace SettingsScreens {

void Register()
{
    MenuEntries::RegisterForm<FrmModifypwd>(QStringLiteral("menu_modiflypw"));  // modal
    MenuEntries::RegisterForm<frmOptions>(QStringLiteral("menu_opt"));          // modal
}

}  // namespace SettingsScreens
