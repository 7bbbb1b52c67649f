-- The shipped database of Mostrel. The build turns this script into zdx.db (mkdb runs it in one
-- transaction and then switches the file to WAL).
--
-- Conventions of the whole file:
--  * ids are INTEGER PRIMARY KEY; the program draws new ids itself (max(id)+1) inside the write
--    transaction that inserts them.
--  * quantities, prices, weights and capacities are REAL, so a division is never an integer one.
--  * flags hold 1 and 0; bill dates are 'yyyy-MM-dd', moments 'yyyy-MM-dd HH:mm:ss' (ISO text,
--    so a date range compares the column directly).
--  * codes, names, user names and kinds compare without case, as the users are used to; function
--    codes compare exactly (the rights test is case-sensitive).
--  * only SQLite's built-in functions and collations appear here, so any SQLite tool reads the file.

------------------------------------------------------------------------------------------------
-- Users, dictionary, rights
------------------------------------------------------------------------------------------------

CREATE TABLE tb_user (
    id           INTEGER PRIMARY KEY,
    user         TEXT COLLATE NOCASE,
    pw           TEXT,
    usex         TEXT,
    isStart      INTEGER NOT NULL DEFAULT 0,
    dictionaryId INTEGER
);

-- every dictionary kind in one table, each kind a tree on parentId
CREATE TABLE tb_dictionary (
    id          INTEGER PRIMARY KEY,
    utype       TEXT COLLATE NOCASE,
    uname       TEXT COLLATE NOCASE,
    parentId    INTEGER NOT NULL DEFAULT 0,
    orderBy     INTEGER NOT NULL DEFAULT 0,
    remark      TEXT,
    isstart     INTEGER NOT NULL DEFAULT 1,
    isSystemSet INTEGER NOT NULL DEFAULT 0
);

-- the rights of a department: one row per granted function code, account mark, location
CREATE TABLE tb_user_group_fun (
    funCode      TEXT,
    departmentId INTEGER
);

CREATE TABLE tb_location_fun (
    locationId   INTEGER,
    departmentId INTEGER
);

CREATE TABLE tb_account_fun (
    accountId    INTEGER,
    departmentId INTEGER
);

-- the catalogue of function codes that the rights editor offers (type -1: hidden there)
CREATE TABLE tb_sys_fun (
    id          INTEGER PRIMARY KEY,
    funCode     TEXT,
    displaytext TEXT,
    parentid    INTEGER NOT NULL DEFAULT 0,
    type        INTEGER NOT NULL DEFAULT 0,
    orderby     INTEGER NOT NULL DEFAULT 0
);

CREATE TABLE tb_setting (
    id       INTEGER PRIMARY KEY,
    setKey   TEXT COLLATE NOCASE,
    setValue TEXT
);

------------------------------------------------------------------------------------------------
-- Basic records
------------------------------------------------------------------------------------------------

CREATE TABLE tb_goods_head (
    id             INTEGER PRIMARY KEY,
    goodsTypeId    INTEGER,
    goodsCode      TEXT COLLATE NOCASE,
    goodsName      TEXT COLLATE NOCASE,
    goodsDesc      TEXT,
    pinyin         TEXT COLLATE NOCASE,
    upqty          REAL,
    downqty        REAL,
    status         TEXT,
    imageUrl       TEXT,
    creator        TEXT,
    createTime     TEXT,
    updateLastUser TEXT,
    updateLastTime TEXT
);

-- the packing units of a goods item; exactly one of them is the default unit
CREATE TABLE tb_goods_detail (
    id              INTEGER PRIMARY KEY,
    headId          INTEGER,
    isDefault       INTEGER NOT NULL DEFAULT 0,
    rowNo           INTEGER,
    goodsDetailCode TEXT COLLATE NOCASE,
    unit            TEXT,
    packQty         REAL,
    weight          REAL,
    inPrice         REAL,
    salePrice       REAL
);

CREATE TABLE tb_location (
    id           INTEGER PRIMARY KEY,
    locationCode TEXT COLLATE NOCASE,
    uname        TEXT COLLATE NOCASE,
    capacity     REAL,
    parentId     INTEGER NOT NULL DEFAULT 0,
    orderby      INTEGER NOT NULL DEFAULT 0,
    isLock       INTEGER NOT NULL DEFAULT 0,
    isVirtual    INTEGER NOT NULL DEFAULT 0,
    state        INTEGER NOT NULL DEFAULT 1,
    remark       TEXT
);

-- trading partners; utype 0 supplier, 1 customer, 2 both
CREATE TABLE tb_customer (
    id             INTEGER PRIMARY KEY,
    utype          INTEGER,
    customType     INTEGER,
    customerCode   TEXT COLLATE NOCASE UNIQUE,
    uname          TEXT COLLATE NOCASE,
    pinyin         TEXT COLLATE NOCASE,
    contact        TEXT,
    companyName    TEXT,
    taxNumber      TEXT,
    bankName       TEXT,
    bankAccount    TEXT,
    address        TEXT,
    tel            TEXT,
    email          TEXT,
    fax            TEXT,
    status         INTEGER NOT NULL DEFAULT 1,
    imageUrl       TEXT,
    creator        TEXT,
    createTime     TEXT,
    updateLastUser TEXT,
    updateLastTime TEXT,
    userId         INTEGER
);

------------------------------------------------------------------------------------------------
-- Bills (createTime of a head is the bill's date, 'yyyy-MM-dd')
------------------------------------------------------------------------------------------------

CREATE TABLE tb_rk_head (
    id             INTEGER PRIMARY KEY,
    accountId      INTEGER,
    billNo         TEXT COLLATE NOCASE UNIQUE,
    ubillNo        TEXT,
    utypeId        INTEGER,
    supplierId     INTEGER,
    supplierName   TEXT,
    remark         TEXT,
    ispass         INTEGER NOT NULL DEFAULT 0,
    creator        TEXT,
    createTime     TEXT,
    updateLastUser TEXT,
    updateLastTime TEXT,
    userId         INTEGER
);

CREATE TABLE tb_rk_detail (
    id              INTEGER PRIMARY KEY,
    headId          INTEGER,
    rowNo           INTEGER,
    goodsTypeId     INTEGER,
    goodsTypeName   TEXT,
    goodsId         INTEGER,
    goodsCode       TEXT COLLATE NOCASE,
    goodsDetailCode TEXT COLLATE NOCASE,
    goodsName       TEXT COLLATE NOCASE,
    goodsDesc       TEXT,
    unit            TEXT,
    inPrice         REAL,
    packQty         REAL,
    weight          REAL,
    qty             REAL,
    locationId      INTEGER,
    lotNo           TEXT,
    remark          TEXT
);

CREATE TABLE tb_ck_head (
    id             INTEGER PRIMARY KEY,
    accountId      INTEGER,
    billNo         TEXT COLLATE NOCASE UNIQUE,
    ubillNo        TEXT,
    utypeId        INTEGER,
    customerId     INTEGER,
    customerName   TEXT,
    remark         TEXT,
    ispass         INTEGER NOT NULL DEFAULT 0,
    creator        TEXT,
    createTime     TEXT,
    updateLastUser TEXT,
    updateLastTime TEXT,
    userId         INTEGER
);

CREATE TABLE tb_ck_detail (
    id              INTEGER PRIMARY KEY,
    headId          INTEGER,
    rowNo           INTEGER,
    goodsTypeId     INTEGER,
    goodsTypeName   TEXT,
    goodsId         INTEGER,
    goodsCode       TEXT COLLATE NOCASE,
    goodsDetailCode TEXT COLLATE NOCASE,
    goodsName       TEXT COLLATE NOCASE,
    goodsDesc       TEXT,
    unit            TEXT,
    inPrice         REAL,
    salePrice       REAL,
    packQty         REAL,
    weight          REAL,
    qty             REAL,
    locationId      INTEGER,
    lotNo           TEXT,
    remark          TEXT
);

------------------------------------------------------------------------------------------------
-- Calendar notes
------------------------------------------------------------------------------------------------

CREATE TABLE tb_events (
    id           INTEGER PRIMARY KEY,
    eventContent TEXT,
    createTime   TEXT,
    createUserId INTEGER,
    flgType      TEXT,
    isStart      INTEGER NOT NULL DEFAULT 1
);

------------------------------------------------------------------------------------------------
-- Tables of the old user-group rights screen; nothing a user reaches reads them, they ship empty
------------------------------------------------------------------------------------------------

CREATE TABLE tb_Messagebox (Code TEXT, CDESC TEXT);
CREATE TABLE tb_Usergrp (id INTEGER PRIMARY KEY, uname TEXT COLLATE NOCASE, uremark TEXT);
CREATE TABLE tb_sysuserfun (nodecode TEXT, usergrpid INTEGER);
CREATE TABLE tb_sysmenu (
    id          INTEGER PRIMARY KEY,
    menucode    TEXT,
    displaytext TEXT,
    icon        TEXT,
    parentid    INTEGER,
    type        INTEGER,
    orderid     INTEGER,
    isstop      INTEGER
);
CREATE TABLE tb_Staff (ugrpid INTEGER);
