/*
 * Holds the main window's toolbar and popup-menu tables as function-local statics, built on first
 * call and never changed, so the references and Entry pointers handed out stay valid for the whole
 * run. Find scans the toolbar first and then each menu's entries in order, returning the first
 * entry whose key matches, and CodeFor turns an entry's member pointer into a right's code by
 * calling it on the global FunCode.
 */
#include "MainEntries.h"

namespace MainEntries {

namespace {
using A = Action;
// Marks the picture or menu field of an entry that has none.
const char* const kNone = "";
}  // namespace

const std::vector<Entry>& ToolbarButtons()
{
    // Thirteen buttons, two of them separators with an empty key; each Popup button's last field
    // names one of the menus in Menus().
    static const std::vector<Entry> buttons = {
        {"menu_MyCustomer", "往来单位", &m_funCode::customer, A::Screen, true, "customer", kNone},
        {"menu_ckMg", "仓库管理", nullptr, A::Popup, true, "house", "menu_ckMg"},
        {"menu_report", "报表分析", nullptr, A::Popup, true, "report", "menu_report"},
        {"menu_web", "系统网站", nullptr, A::Screen, false, "web", kNone},
        {"menu_Calendar", "日程管理", &m_funCode::rcmg, A::Dialog, true, "calendar", kNone},
        {"", "", nullptr, A::Separator, true, kNone, kNone},
        {"menu_BasicInfor", "基础档案", nullptr, A::Popup, true, "basic", "menu_basic"},
        {"menu_Templeteset", "模板设置", nullptr, A::Nothing, false, "docset", kNone},
        {"menu_SystemSet", "系统管理", nullptr, A::Popup, true, "sysset", "menu_systemset"},
        {"", "", nullptr, A::Separator, true, kNone, kNone},
        {"menu_funRefresh", "权限刷新", nullptr, A::Refresh, false, "funLimited", kNone},
        {"menu_Help", "帮助", nullptr, A::Popup, true, "help", "menu_help"},
        {"menu_SystemExit", "退出系统", nullptr, A::Exit, true, "back", kNone},
    };
    return buttons;
}

const std::vector<Menu>& Menus()
{
    // The names here are what the Popup buttons' menu fields refer to; the separator entries carry
    // keys sp1 to sp3 and so can be found by Find.
    static const std::vector<Menu> menus = {
        {"menu_ckMg", "仓库管理", {
            {"menu_rk", "入库业务", &m_funCode::import, A::Screen, true, kNone, kNone},
            {"menu_ck", "出库业务", &m_funCode::export_, A::Screen, true, kNone, kNone},
        }},
        {"menu_report", "报表分析", {
            {"menu_kctz", "库存台账", nullptr, A::Nothing, false, kNone, kNone},
            {"menu_kcbill", "库存总账", &m_funCode::rpt_kczz, A::Screen, true, kNone, kNone},
            {"sp1", "", nullptr, A::Separator, true, kNone, kNone},
            {"menu_rk_bill", "入库单据", &m_funCode::rpt_rkbill, A::Screen, true, kNone, kNone},
            {"menu_rk_detail_bill", "入库明细", &m_funCode::rpt_rk_detail_bill, A::Screen, true, kNone, kNone},
            {"menu_rksum", "入库汇总", &m_funCode::rpt_rksum, A::Screen, true, kNone, kNone},
            {"sp2", "", nullptr, A::Separator, true, kNone, kNone},
            {"menu_ck_bill", "出库单据", &m_funCode::rpt_ckbill, A::Screen, true, kNone, kNone},
            {"menu_ck_detail_bill", "出库明细", &m_funCode::rpt_ck_detail_bill, A::Screen, true, kNone, kNone},
            {"menu_cksum", "出库汇总", &m_funCode::rpt_cksum, A::Screen, true, kNone, kNone},
        }},
        {"menu_basic", "基础档案", {
            {"menu_goods", "货品信息", &m_funCode::goodsInfor, A::Screen, true, kNone, kNone},
            {"menu_location", "库位信息", &m_funCode::locationInfor, A::Screen, true, kNone, kNone},
        }},
        {"menu_systemset", "系统设置", {
            {"menu_dictionary", "数据字典", &m_funCode::dictionary, A::Screen, true, kNone, kNone},
            {"menu_fun", "权限设置", &m_funCode::limited, A::Screen, true, kNone, kNone},
            {"menu_opt", "选项", &m_funCode::optionset, A::Dialog, true, kNone, kNone},
            {"sp3", "", nullptr, A::Separator, true, kNone, kNone},
            {"menu_user", "用户信息", &m_funCode::user, A::Screen, true, kNone, kNone},
            {"menu_modiflypw", "修改密码", &m_funCode::modifyPW, A::Dialog, true, kNone, kNone},
        }},
        {"menu_help", "帮助", {
            {"menu_aboutus", "关于我们", nullptr, A::About, true, kNone, kNone},
            {"menu_wydz", "我要定制软件...", nullptr, A::Message, true, kNone, kNone},
        }},
    };
    return menus;
}

const Entry* Find(const QString& key)
{
    // Without this check an empty key would match the first toolbar separator, whose key is empty.
    if (key.isEmpty())
        return nullptr;
    // Toolbar keys are searched first, so one there would shadow a menu entry with the same key.
    for (const Entry& e : ToolbarButtons())
        if (key == QLatin1String(e.key))
            return &e;
    for (const Menu& m : Menus())
        for (const Entry& e : m.entries)
            if (key == QLatin1String(e.key))
                return &e;
    return nullptr;
}

QString CodeFor(const Entry& entry)
{
    // A null member pointer means no right is tested; otherwise, for menu_MyCustomer, this returns
    // FunCode.customer().
    return entry.code ? (FunCode.*entry.code)() : QString();
}

}  // namespace MainEntries
