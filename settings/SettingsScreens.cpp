#include "SettingsScreens.h"

#include "FrmModifypwd.h"
#include "ScreenRegistry.h"
#include "SettingsSelectKinds.h"
#include "frmOptions.h"
#include "frm_dictionary.h"
#include "frm_department_fun.h"
#include "frm_user.h"

namespace SettingsScreens {

void Register()
{
    ScreenRegistry::RegisterForm<frm_user>(QStringLiteral("menu_user"));
    ScreenRegistry::RegisterForm<frm_department_fun>(QStringLiteral("menu_fun"));
    ScreenRegistry::RegisterForm<FrmModifypwd>(QStringLiteral("menu_modiflypw"));  // modal
    ScreenRegistry::RegisterForm<frmOptions>(QStringLiteral("menu_opt"));          // modal
    // The dictionary opens on the goods categories each time its entry is chosen.
    ScreenRegistry::Register(
        QStringLiteral("menu_dictionary"), [](QWidget* parent) -> QWidget* { return new frm_dictionary(parent); },
        [](QWidget* screen) { static_cast<frm_dictionary*>(screen)->init(0); });

    // The lookup dialog's kinds that this room owns.
    SettingsSelectKinds::Register();
}

}  // namespace SettingsScreens
