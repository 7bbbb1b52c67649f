#include "RecordsScreens.h"

#include "RecordsSelectKinds.h"
#include "ScreenRegistry.h"
#include "frmGoods.h"
#include "frmLocation.h"

namespace RecordsScreens {

void Register()
{
    ScreenRegistry::RegisterForm<frmGoods>(QStringLiteral("menu_goods"));
    ScreenRegistry::RegisterForm<frmLocation>(QStringLiteral("menu_location"));

    // The lookup dialog's kinds that this room owns.
    RecordsSelectKinds::Register();
}

}  // namespace RecordsScreens
