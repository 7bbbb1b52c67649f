#pragma once
// The function codes: one read-only property per guarded function, each returning its own name.
// Rights are granted per department as sets of these texts (tb_user_group_fun.funCode), offered
// by the catalogue tb_sys_fun; every guarded function reads its code from FunCode, never a literal.
#include <QString>

// One property per code; the text is the property's own name, letter for letter.
#define M_FUNCODE_PROPERTY(name) \
    QString name() const { return QStringLiteral(#name); }

class m_funCode {
public:
    // group codes
    M_FUNCODE_PROPERTY(SysMenu)
    M_FUNCODE_PROPERTY(customer)
    M_FUNCODE_PROPERTY(ckmg)
    M_FUNCODE_PROPERTY(reportCenter)
    M_FUNCODE_PROPERTY(rcmg)
    M_FUNCODE_PROPERTY(basicInfor)
    M_FUNCODE_PROPERTY(system)
    // screen codes
    M_FUNCODE_PROPERTY(import)
    // "export" is a word of the language, so its property carries a trailing underscore.
    QString export_() const { return QStringLiteral("export"); }
    M_FUNCODE_PROPERTY(rpt_kctz)
    M_FUNCODE_PROPERTY(rpt_kczz)
    M_FUNCODE_PROPERTY(rpt_kwjk)
    M_FUNCODE_PROPERTY(rpt_hpjk)
    M_FUNCODE_PROPERTY(rpt_fckc)
    M_FUNCODE_PROPERTY(rpt_rkbill)
    M_FUNCODE_PROPERTY(rpt_rk_detail_bill)
    M_FUNCODE_PROPERTY(rpt_rksum)
    M_FUNCODE_PROPERTY(rpt_ckbill)
    M_FUNCODE_PROPERTY(rpt_ck_detail_bill)
    M_FUNCODE_PROPERTY(rpt_cksum)
    M_FUNCODE_PROPERTY(goodsInfor)
    M_FUNCODE_PROPERTY(locationInfor)
    M_FUNCODE_PROPERTY(dictionary)
    M_FUNCODE_PROPERTY(limited)
    M_FUNCODE_PROPERTY(optionset)
    M_FUNCODE_PROPERTY(user)
    M_FUNCODE_PROPERTY(modifyPW)
    // action codes
    M_FUNCODE_PROPERTY(customer_save)
    M_FUNCODE_PROPERTY(customer_update)
    M_FUNCODE_PROPERTY(customer_delete)
    M_FUNCODE_PROPERTY(customer_export)
    M_FUNCODE_PROPERTY(import_save)
    M_FUNCODE_PROPERTY(import_update)
    M_FUNCODE_PROPERTY(import_delete)
    M_FUNCODE_PROPERTY(import_pass)
    M_FUNCODE_PROPERTY(import_nopass)
    M_FUNCODE_PROPERTY(import_print)
    M_FUNCODE_PROPERTY(import_searchBill)
    M_FUNCODE_PROPERTY(export_save)
    M_FUNCODE_PROPERTY(export_update)
    M_FUNCODE_PROPERTY(export_delete)
    M_FUNCODE_PROPERTY(export_pass)
    M_FUNCODE_PROPERTY(export_nopass)
    M_FUNCODE_PROPERTY(export_print)
    M_FUNCODE_PROPERTY(export_searchBill)
    M_FUNCODE_PROPERTY(goodsInfor_save)
    M_FUNCODE_PROPERTY(goodsInfor_update)
    M_FUNCODE_PROPERTY(goodsInfor_delete)
    M_FUNCODE_PROPERTY(goodsInfor_export)
    M_FUNCODE_PROPERTY(locationInfor_save)
    M_FUNCODE_PROPERTY(locationInfor_update)
    M_FUNCODE_PROPERTY(locationInfor_delete)
    M_FUNCODE_PROPERTY(locationInfor_export)
    M_FUNCODE_PROPERTY(dictionary_save)
    M_FUNCODE_PROPERTY(dictionary_update)
    M_FUNCODE_PROPERTY(dictionary_delete)
    M_FUNCODE_PROPERTY(dictionary_export)
    M_FUNCODE_PROPERTY(user_save)
    M_FUNCODE_PROPERTY(user_update)
    M_FUNCODE_PROPERTY(user_delete)
    M_FUNCODE_PROPERTY(user_export)
    M_FUNCODE_PROPERTY(rpt_kctz_print)
    M_FUNCODE_PROPERTY(rpt_kctz_export)
    M_FUNCODE_PROPERTY(rpt_kczz_print)
    M_FUNCODE_PROPERTY(rpt_kczz_export)
    M_FUNCODE_PROPERTY(rpt_kwjk_print)
    M_FUNCODE_PROPERTY(rpt_kwjk_export)
    M_FUNCODE_PROPERTY(rpt_hpjk_print)
    M_FUNCODE_PROPERTY(rpt_hpjk_export)
    M_FUNCODE_PROPERTY(rpt_fckc_print)
    M_FUNCODE_PROPERTY(rpt_fckc_export)
    M_FUNCODE_PROPERTY(rpt_rkbill_print)
    M_FUNCODE_PROPERTY(rpt_rkbill_export)
    M_FUNCODE_PROPERTY(rpt_rkbill_browse)
    M_FUNCODE_PROPERTY(rpt_rkbill_delete)
    M_FUNCODE_PROPERTY(rpt_rkbill_pass)
    M_FUNCODE_PROPERTY(rpt_rkbill_nopass)
    M_FUNCODE_PROPERTY(rpt_rkbill_add)
    M_FUNCODE_PROPERTY(rpt_rk_detail_bill_print)
    M_FUNCODE_PROPERTY(rpt_rk_detail_bill_export)
    M_FUNCODE_PROPERTY(rpt_rk_detail_bill_browse)
    M_FUNCODE_PROPERTY(rpt_rk_detail_bill_delete)
    M_FUNCODE_PROPERTY(rpt_rksum_print)
    M_FUNCODE_PROPERTY(rpt_rksum_export)
    M_FUNCODE_PROPERTY(rpt_ckbill_print)
    M_FUNCODE_PROPERTY(rpt_ckbill_export)
    M_FUNCODE_PROPERTY(rpt_ckbill_browse)
    M_FUNCODE_PROPERTY(rpt_ckbill_delete)
    M_FUNCODE_PROPERTY(rpt_ckbill_pass)
    M_FUNCODE_PROPERTY(rpt_ckbill_nopass)
    M_FUNCODE_PROPERTY(rpt_ckbill_add)
    M_FUNCODE_PROPERTY(rpt_ck_detail_bill_print)
    M_FUNCODE_PROPERTY(rpt_ck_detail_bill_export)
    M_FUNCODE_PROPERTY(rpt_ck_detail_bill_browse)
    M_FUNCODE_PROPERTY(rpt_ck_detail_bill_delete)
    M_FUNCODE_PROPERTY(rpt_cksum_print)
    M_FUNCODE_PROPERTY(rpt_cksum_export)
};

#undef M_FUNCODE_PROPERTY

// The one instance the program reads its codes from.
extern const m_funCode FunCode;
