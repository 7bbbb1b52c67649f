#include "BillsScreens.h"

#include "BillsSelectKinds.h"

namespace BillsScreens {

void Register()
{
    // The lookup dialog's kinds that this room owns.
    BillsSelectKinds::Register();
}

}  // namespace BillsScreens
