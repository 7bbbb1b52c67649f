#pragma once
// Registers what the basic records offer the rest of Mostrel: for now the lookup dialog's
// location and goods kinds.
namespace RecordsScreens {
void Register();
}
