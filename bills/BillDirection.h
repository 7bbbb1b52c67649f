#pragma once
// The two directions of a bill: stock-in (rk, from a supplier) and stock-out (ck, to a customer).
// Bill storage is written once over this description; dal_rk_head / dal_ck_head and
// dal_rk_detail / dal_ck_detail are thin names over it.
#include "m_ck_detail.h"
#include "m_ck_head.h"
#include "m_rk_detail.h"
#include "m_rk_head.h"

// What differs between the directions: the bill number kind, the tables and views, and every
// statement text (the texts name their tables and partner columns).
struct BillDirection {
    const char* kind;               // bill number kind: "rk" / "ck"
    const char* headTable;          // tb_rk_head: new head ids are drawn under this name
    const char* detailTable;        // tb_rk_detail: new row ids are drawn under this name
    const char* partnerIdColumn;    // supplierId / customerId
    const char* partnerNameColumn;  // supplierName / customerName

    // heads
    const char* headColumns;        // the view's column list, blank on each side
    const char* headFrom;           // " from v_rk_head" (one read)
    const char* headListFrom;       // " from v_rk_head " (list reads)
    const char* insertHead;
    const char* updateHead;         // the changeable head columns of a re-save
    const char* deleteRowsOfHead;   // a re-save's "delete from" of the old rows
    const char* deleteRows;         // a deletion's rows
    const char* deleteHead;
    const char* updatePass;
    const char* passOfHead;         // the stored approval flag, read inside a write to guard it
    const char* storedHead;         // the stored head, every column, by id: its fingerprint
    const char* storedRows;         // the stored rows of a head, every column, in id order: the same
    // what the bill lists show of a stored bill, computed as their search computes it: the head's
    // own values (the partner's as partnerId, partnerName) and its rows' rowsCount, totalQty and
    // totalAmount, by @id
    const char* listedHead;
    // what the detail lists show of a stored bill's rows, computed as their search computes it: one
    // row per bill row of @id, its own values (the prices formatted "#0.0##") beside the head's own
    // values, under the names of BillListedRow::Fields (the partner's as partnerId, partnerName)
    const char* listedRows;

    // rows
    const char* rowColumns;
    const char* rowFrom;            // " from v_rk_detail"
    const char* rowListFrom;        // " from v_rk_detail "
    const char* insertRow;          // the row statement of a save, and of a single row's Add
    const char* updateRow;
    const char* deleteRow;

    // what a bill screen's save checks inside its write (BillSaveChecks in BillHeadAccess.h); the
    // nouns are UTF-8, as the screen names them in its messages
    const char* billTypeKind;       // the dictionary type of the bill types: importType / exportType
    const char* billTypeNoun;       // 入库类别 / 出库类别
    const char* partnerNoun;        // 供应商 / 客户
    const char* locationNoun;       // 存放库位 / 取货库位, the grid's location column
    // the stored bill's partner id (as partnerId) beside each of its rows' goodsId and locationId,
    // by @id: one row with Null ids for a bill without rows
    const char* storedRecords;

    // the bill screen's pick list of bill types
    const char* loadBillType;       // the enabled items of the dictionary type importType / exportType
    // the bill screen's select of a bill's rows: the constant 0 for the check column, then the
    // grid's columns in order (the columns of what the screen chose blank: a loaded row chose nothing)
    const char* screenRowSelect;

    // the print copies of one bill: scratch tables refilled from the views, then read back
    const char* emptyTempHead;      // "Delete From temp_rk_head"
    const char* intoTempHead;       // "insert into temp_rk_head( ", then the head columns, ") "
    const char* readTempHead;       // the whole scratch table, by id
    const char* emptyTempRows;      // "Delete From temp_rk_detail"
    const char* intoTempRows;       // "insert into temp_rk_detail( ", then the row columns, ") "
    const char* readTempRows;       // the whole scratch table, by headId and rowNo
};

extern const BillDirection kStockInBills;
extern const BillDirection kStockOutBills;

// The record side of a direction: its record classes and the fields whose names differ.
struct StockIn {
    using Head = m_rk_head;
    using Row = m_rk_detail;
    static const BillDirection& direction() { return kStockInBills; }
    static constexpr qint32 Head::*headPartnerId = &m_rk_head::supplierId;
    static constexpr QString Head::*headPartnerName = &m_rk_head::supplierName;
    static constexpr qint32 Row::*rowPartnerId = &m_rk_detail::supplierId;
    static constexpr QString Row::*rowPartnerName = &m_rk_detail::supplierName;
    static constexpr double Row::*salePrice = nullptr;  // a stock-in row has one price
};

struct StockOut {
    using Head = m_ck_head;
    using Row = m_ck_detail;
    static const BillDirection& direction() { return kStockOutBills; }
    static constexpr qint32 Head::*headPartnerId = &m_ck_head::customerId;
    static constexpr QString Head::*headPartnerName = &m_ck_head::customerName;
    static constexpr qint32 Row::*rowPartnerId = &m_ck_detail::customerId;
    static constexpr QString Row::*rowPartnerName = &m_ck_detail::customerName;
    static constexpr double Row::*salePrice = &m_ck_detail::salePrice;
};
