#include "RecordsScreens.h"

#include "RecordsSelectKinds.h"

namespace RecordsScreens {

void Register()
{
    // The lookup dialog's kinds that this room owns.
    RecordsSelectKinds::Register();
}

}  // namespace RecordsScreens
