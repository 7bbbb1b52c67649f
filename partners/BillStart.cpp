/*
 * Keeps one handler per bill direction in a function-local static; StartImport and StartExport
 * call the matching one with the partner's id and name, and return false, calling nothing, while
 * it is empty.
 */
#include "BillStart.h"

namespace BillStart {

namespace {

Handler& importHandler()
{
    static Handler handler;
    return handler;
}

Handler& exportHandler()
{
    static Handler handler;
    return handler;
}

bool run(const Handler& handler, int partnerId, const QString& partnerName)
{
    if (!handler)
        return false;
    handler(partnerId, partnerName);
    return true;
}

}  // namespace

void SetImportHandler(Handler handler) { importHandler() = std::move(handler); }
void SetExportHandler(Handler handler) { exportHandler() = std::move(handler); }

bool StartImport(int partnerId, const QString& partnerName) { return run(importHandler(), partnerId, partnerName); }
bool StartExport(int partnerId, const QString& partnerName) { return run(exportHandler(), partnerId, partnerName); }

}  // namespace BillStart
