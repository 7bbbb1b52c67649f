#include "RecordsScreens.h"

#include "RecordsSelectKinds.h"
#include "ScreenRegistry.h"
#include "frmGoods.h"

namespace RecordsScreens {

void Register()
{
    ScreenRegistry::RegisterForm<frmGoods>(QStringLiteral("menu_goods"));
    // The lookup dialog's kinds that this room owns.
    RecordsSelectKinds::Register();
}

}  // namespace RecordsScreens
