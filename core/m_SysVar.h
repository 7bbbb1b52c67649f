#pragma once
// The system variables: constants of the program and the rights lists of the logged-in user's
// department. Set by mod_public::InitSysVar; every screen reads them through SysVar.
#include <QString>

class m_SysVar {
public:
    QString Sys_dbName;
    int Sys_NotNullColor = 0;  // a Windows colour value (BGR): back colour of required cells
    QString Sys_AmountFormat;
    QString Sys_PriceFormat;
    QString Sys_DateFormat;
    QString Sys_TimeFormat;
    QString acc_OrderBy;       // the old text tie-break of paged lists; they now order by the id itself
    QString Sys_importBill;
    QString Sys_exportBill;
    QString Sys_stockBill;
    QString Sys_importListBill;
    QString Sys_importDetailBill;
    QString Sys_importSumBill;
    QString Sys_exportListBill;
    QString Sys_exportDetailBill;
    QString Sys_exportSumBill;
    QString Sys_funJoinCode;     // function codes of the department, "code,code,0"
    QString Sys_locationJoinId;  // location ids of the department, "3,7,0"
    QString Sys_accountJoinId;   // account-type ids of the department, "3,7,0"
};

extern m_SysVar SysVar;
