#pragma once
// The partner screen starts a stock-in or stock-out bill for a partner; the bill screens live in
// a room above this one, so that room registers here how a bill is started (show the bill
// screen, begin a new bill for the partner, bring it to the front). Until it has, the partner
// screen's bill entries open nothing.
#include <QString>
#include <functional>

namespace BillStart {

// Starts a new bill of the direction for the partner (its id and its name).
using Handler = std::function<void(int partnerId, const QString& partnerName)>;

// The stock-in bill (the partner as supplier) and the stock-out bill (the partner as customer).
// An empty handler removes the registration.
void SetImportHandler(Handler handler);
void SetExportHandler(Handler handler);

// Runs the registered handler; false when none is registered.
bool StartImport(int partnerId, const QString& partnerName);
bool StartExport(int partnerId, const QString& partnerName);

}  // namespace BillStart
