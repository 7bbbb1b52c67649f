#include "ReportsScreens.h"

#include "ScreenRegistry.h"
#include "frm_rpt_stock.h"
#include "frm_rpt_sum.h"
#include "frm_rpt_billHead.h"
#include "frm_rpt_ckDetail.h"
#include "frm_rpt_rkDetail.h"

namespace ReportsScreens {

// Each report screen is registered here through ScreenRegistry::RegisterReport as it is built; the
// frame they share (frmReportFrame) registers nothing of its own.
void Register()
{
    ScreenRegistry::RegisterReport<frm_rpt_stock>(QStringLiteral("menu_kcbill"));
    ScreenRegistry::RegisterReport<frm_rpt_rkSum>(QStringLiteral("menu_rksum"));
    ScreenRegistry::RegisterReport<frm_rpt_ckSum>(QStringLiteral("menu_cksum"));
    ScreenRegistry::RegisterReport<frm_rpt_rkHead>(QStringLiteral("menu_rk_bill"));
    ScreenRegistry::RegisterReport<frm_rpt_ckHead>(QStringLiteral("menu_ck_bill"));
    ScreenRegistry::RegisterReport<frm_rpt_rkDetail>(QStringLiteral("menu_rk_detail_bill"));
    ScreenRegistry::RegisterReport<frm_rpt_ckDetail>(QStringLiteral("menu_ck_detail_bill"));
}

}  // namespace ReportsScreens
