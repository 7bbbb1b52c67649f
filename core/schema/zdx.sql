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
    rowNo           INTEGER DEFAULT 0,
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

------------------------------------------------------------------------------------------------
-- Views. References to other rows are LEFT JOINs, so a row whose referenced row is gone is still
-- listed (with an empty name).
--
-- Formatted numbers. The report and bill totals read like VB's Format with '#0.0#' (at most two
-- decimals) and '#0.0##' (at most three): at least one decimal, trailing zeros dropped down to
-- one, rounded half away from zero on the number's first 15 significant digits, the sign kept
-- (24 -> '24.0', 1.5 -> '1.5', 1.23456 -> '1.235', 0.125 -> '0.13' with two decimals,
-- 1E+16 -> '10000000000000000.0'); Null stays Null. The text is the one the program's vbformat()
-- writes. Only built-in functions may stand here, so every such column is the same sub-select
-- over its value v (a = abs(v), d decimals, P = 10^d), in whole numbers wherever a REAL allows:
--   the 15 significant digits dg and the exponent e of the first (a = dg * 10^(e-14)), rounded
--   to the nearest, a tie to the even digit:
--     1 <= a < 2^63: i = the whole part (exact), f = a - i (exact); with n digits in i, n >= 15
--       rounds i itself, else the q = 15 - n decimals of f are f * 2^52 * 5^q / 2^(52-q), worked
--       in two 26-bit halves so that no product leaves 64 bits;
--     else: the digits of printf('%.14e', a);
--   e >= 14: no decimals are left; the text is dg, e-14 zeros and '.0';
--   else k = a * P rounded half up (dg shifted by e-14+d places, each power of ten written as
--   '1' and zeros), and the text is k / P, '.', and k % P as d digits without trailing zeros, or
--   '0'.
-- SQLite names ignore case, so no two names below differ only in it.
------------------------------------------------------------------------------------------------

-- users with the name of their department
CREATE VIEW v_user AS
SELECT u.id,
       u.user,
       u.pw,
       u.usex,
       u.isStart,
       u.dictionaryId,
       ifnull(d.uname, '') AS department
FROM tb_user AS u
LEFT JOIN tb_dictionary AS d ON d.id = u.dictionaryId;

-- dictionary items with their parent's name and their number of children
CREATE VIEW v_dictionary AS
SELECT d.id,
       d.utype,
       d.uname,
       d.parentId,
       p.uname AS parentName,
       d.orderBy,
       d.remark,
       d.isSystemSet,
       d.isstart,
       CASE WHEN d.isstart = 1 THEN '启用' ELSE '禁用' END AS startName,
       (SELECT count(*) FROM tb_dictionary AS c WHERE c.parentId = d.id) AS iCount
FROM tb_dictionary AS d
LEFT JOIN tb_dictionary AS p ON p.id = d.parentId
ORDER BY d.orderBy, d.id;

CREATE VIEW v_goods_head AS
SELECT h.id,
       h.goodsTypeId,
       ifnull(t.uname, '') AS goodsTypeName,
       h.goodsCode,
       h.goodsName,
       h.goodsDesc,
       h.pinyin,
       h.upqty,
       h.downqty,
       h.status,
       h.imageUrl,
       h.creator,
       h.createTime,
       h.updateLastUser,
       h.updateLastTime
FROM tb_goods_head AS h
LEFT JOIN tb_dictionary AS t ON t.id = h.goodsTypeId;

-- one row per packing unit with its goods item (the unit written together with its goods item
-- has no row number: it reads 0)
CREATE VIEW v_goods_detail AS
SELECT d.id,
       d.headId,
       ifnull(d.rowNo, 0) AS rowNo,
       ifnull(h.goodsTypeId, 0) AS goodsTypeId,
       ifnull(t.uname, '') AS goodsTypeName,
       h.goodsCode,
       h.goodsName,
       h.goodsDesc,
       h.pinyin,
       ifnull(h.status, '') AS status,
       ifnull(h.upqty, 0) AS upqty,
       ifnull(h.downqty, 0) AS downqty,
       d.isDefault,
       d.goodsDetailCode,
       d.unit,
       d.packQty,
       d.weight,
       d.inPrice,
       d.salePrice
FROM tb_goods_detail AS d
LEFT JOIN tb_goods_head AS h ON h.id = d.headId
LEFT JOIN tb_dictionary AS t ON t.id = h.goodsTypeId;

-- every code that can be typed or scanned on a bill: per packing unit one row reached by the goods
-- code (utype 'goodsCode') and, when the unit has a bar code, one row reached by the bar code
-- (utype 'barCode'); id (the unit) and inputGoodsCode together pick one row. A unit whose goods
-- item is gone leads to no goods and is left out.
CREATE VIEW v_goods_detail_input AS
SELECT 'goodsCode' AS utype,
       d.id,
       d.headId,
       ifnull(d.rowNo, 0) AS rowNo,
       ifnull(h.goodsTypeId, 0) AS goodsTypeId,
       ifnull(t.uname, '') AS goodsTypeName,
       h.goodsCode,
       d.goodsDetailCode,
       h.goodsCode AS inputGoodsCode,
       d.isDefault,
       h.goodsName,
       h.goodsDesc,
       h.pinyin,
       ifnull(h.status, '') AS status,
       ifnull(h.upqty, 0) AS upqty,
       ifnull(h.downqty, 0) AS downqty,
       d.unit,
       d.packQty,
       d.weight,
       d.inPrice,
       d.salePrice
FROM tb_goods_detail AS d
JOIN tb_goods_head AS h ON h.id = d.headId
LEFT JOIN tb_dictionary AS t ON t.id = h.goodsTypeId
UNION ALL
SELECT 'barCode' AS utype,
       d.id,
       d.headId,
       ifnull(d.rowNo, 0) AS rowNo,
       ifnull(h.goodsTypeId, 0) AS goodsTypeId,
       ifnull(t.uname, '') AS goodsTypeName,
       h.goodsCode,
       d.goodsDetailCode,
       d.goodsDetailCode AS inputGoodsCode,
       d.isDefault,
       h.goodsName,
       h.goodsDesc,
       h.pinyin,
       ifnull(h.status, '') AS status,
       ifnull(h.upqty, 0) AS upqty,
       ifnull(h.downqty, 0) AS downqty,
       d.unit,
       d.packQty,
       d.weight,
       d.inPrice,
       d.salePrice
FROM tb_goods_detail AS d
JOIN tb_goods_head AS h ON h.id = d.headId
LEFT JOIN tb_dictionary AS t ON t.id = h.goodsTypeId
WHERE ifnull(d.goodsDetailCode, '') <> '';

CREATE VIEW v_location AS
SELECT l.id,
       l.locationCode,
       l.uname,
       l.capacity,
       l.parentId,
       p.locationCode AS parentlocationCode,
       p.uname AS parentName,
       l.orderby,
       l.isLock,
       CASE WHEN l.isLock = 1 THEN '锁定' ELSE '未锁定' END AS lockName,
       l.isVirtual,
       CASE WHEN l.isVirtual = 1 THEN '虚拟库位' ELSE '实体库位' END AS VirtualName,
       l.state,
       CASE WHEN l.state = 1 THEN '启用' ELSE '禁用' END AS stateName,
       l.remark,
       (SELECT count(*) FROM tb_location AS c WHERE c.parentId = l.id) AS iCount
FROM tb_location AS l
LEFT JOIN tb_location AS p ON p.id = l.parentId
ORDER BY l.orderby, l.id;

-- the texts of utypeName and statusName are those of the partner screen's lists
CREATE VIEW v_customer AS
SELECT c.id,
       c.utype,
       CASE c.utype WHEN 0 THEN '供应商' WHEN 1 THEN '客户' WHEN 2 THEN '两者都是' ELSE '' END AS utypeName,
       c.customType,
       ifnull(t.uname, '') AS customTypeName,
       c.customerCode,
       c.uname,
       c.pinyin,
       c.contact,
       c.companyName,
       c.taxNumber,
       c.bankName,
       c.bankAccount,
       c.address,
       c.tel,
       c.email,
       c.fax,
       c.status,
       CASE WHEN c.status = 1 THEN '启用' ELSE '禁用' END AS statusName,
       c.imageUrl,
       c.creator,
       c.createTime,
       c.updateLastUser,
       c.updateLastTime,
       c.userId
FROM tb_customer AS c
LEFT JOIN tb_dictionary AS t ON t.id = c.customType;

-- bill heads with names, approval text and the totals over their rows; a bill without rows reads
-- 1单0项, 0 rows, quantity 0 and amount 0.0
CREATE VIEW v_rk_head AS
SELECT h.id,
       h.accountId,
       ifnull(a.uname, '') AS accountName,
       h.billNo,
       h.ubillNo,
       h.utypeId,
       ifnull(t.uname, '') AS utype,
       h.supplierId,
       h.ispass,
       CASE WHEN h.ispass = 0 THEN '未审核' ELSE '已审核' END AS passName,
       h.supplierName,
       h.remark,
       h.creator,
       h.createTime,
       h.updateLastUser,
       h.updateLastTime,
       h.userId,
       '1单' || (SELECT count(*) FROM tb_rk_detail WHERE headId = h.id) || '项' AS totalItemRow,
       (SELECT count(*) FROM tb_rk_detail WHERE headId = h.id) AS rowsCount,
       (SELECT ifnull(sum(qty), 0) FROM tb_rk_detail WHERE headId = h.id) AS totalQty,
       (SELECT CASE WHEN v < 0 THEN '-' ELSE '' END || CASE WHEN e >= 14 THEN dg || substr(hex(zeroblob(150)), 1, e - 14) || '.0'
               ELSE (k / 100) || '.' || CASE WHEN k % 100 = 0 THEN '0' ELSE rtrim(substr('0' || (k % 100), -2), '0') END END
          FROM (SELECT v, dg, e, CASE WHEN e >= 14 THEN 0 WHEN e >= 12 THEN dg * CAST('1' || substr('000000000000000000', 1, e - 12) AS INTEGER) WHEN e < -3 THEN 0
                                     ELSE (dg + 5 * CAST('1' || substr('000000000000000000', 1, 11 - e) AS INTEGER)) / CAST('1' || substr('000000000000000000', 1, 12 - e) AS INTEGER) END AS k
          FROM (SELECT v, CASE WHEN d0 >= 1000000000000000 THEN d0 / 10 ELSE d0 END AS dg, e0 + (d0 >= 1000000000000000) AS e
          FROM (SELECT v, CASE WHEN NOT x THEN CAST(substr(s, 1, 1) || substr(s, 3, 14) AS INTEGER)
                               WHEN n >= 15 THEN top + (2 * low + 2 * f > p OR (2 * low + 2 * f = p AND top % 2 = 1))
                               ELSE i * c + w + (rem > half OR (rem = half AND w % 2 = 1)) END AS d0,
                       CASE WHEN x THEN n - 1 ELSE CAST(substr(s, 18) AS INTEGER) END AS e0
          FROM (SELECT v, x, s, i, f, n, c, p, i / p AS top, i % p AS low, (hi >> (26 - q)) + (tw >> (52 - q)) AS w,
                       tw & ((1 << (52 - q)) - 1) AS rem, 1 << (51 - q) AS half
          FROM (SELECT v, x, s, i, f, n, c, q, p, (((hi & ((1 << (26 - q)) - 1)) << 26) + lo) AS tw, hi
          FROM (SELECT v, x, s, i, f, n, c, q, p, (fb >> 26) * (c >> q) AS hi, (fb & 67108863) * (c >> q) AS lo
          FROM (SELECT v, x, s, i, f, n, 15 - n AS q, CASE WHEN n >= 15 THEN CAST('1' || substr('000000000000000000', 1, n - 15) AS INTEGER) ELSE 1 END AS p,
                       CASE WHEN n < 15 THEN CAST('1' || substr('000000000000000000', 1, 15 - n) AS INTEGER) ELSE 1 END AS c, CAST(f * 4503599627370496.0 AS INTEGER) AS fb
          FROM (SELECT v, x, s, i, a - i AS f, length(i) AS n
          FROM (SELECT v, a, a >= 1.0 AND a < 9223372036854775808.0 AS x, printf('%.14e', a) AS s, CAST(a AS INTEGER) AS i
          FROM (SELECT v, abs(v) AS a FROM (SELECT (SELECT ifnull(sum(qty * inPrice), 0) FROM tb_rk_detail WHERE headId = h.id) AS v) WHERE v IS NOT NULL))))))))))) AS totalAmount
FROM tb_rk_head AS h
LEFT JOIN tb_dictionary AS a ON a.id = h.accountId
LEFT JOIN tb_dictionary AS t ON t.id = h.utypeId;

CREATE VIEW v_ck_head AS
SELECT h.id,
       h.accountId,
       ifnull(a.uname, '') AS accountName,
       h.billNo,
       h.ubillNo,
       h.utypeId,
       ifnull(t.uname, '') AS utype,
       h.customerId,
       h.ispass,
       CASE WHEN h.ispass = 0 THEN '未审核' ELSE '已审核' END AS passName,
       h.customerName,
       h.remark,
       h.creator,
       h.createTime,
       h.updateLastUser,
       h.updateLastTime,
       h.userId,
       '1单' || (SELECT count(*) FROM tb_ck_detail WHERE headId = h.id) || '项' AS totalItemRow,
       (SELECT count(*) FROM tb_ck_detail WHERE headId = h.id) AS rowsCount,
       (SELECT ifnull(sum(qty), 0) FROM tb_ck_detail WHERE headId = h.id) AS totalQty,
       (SELECT CASE WHEN v < 0 THEN '-' ELSE '' END || CASE WHEN e >= 14 THEN dg || substr(hex(zeroblob(150)), 1, e - 14) || '.0'
               ELSE (k / 100) || '.' || CASE WHEN k % 100 = 0 THEN '0' ELSE rtrim(substr('0' || (k % 100), -2), '0') END END
          FROM (SELECT v, dg, e, CASE WHEN e >= 14 THEN 0 WHEN e >= 12 THEN dg * CAST('1' || substr('000000000000000000', 1, e - 12) AS INTEGER) WHEN e < -3 THEN 0
                                     ELSE (dg + 5 * CAST('1' || substr('000000000000000000', 1, 11 - e) AS INTEGER)) / CAST('1' || substr('000000000000000000', 1, 12 - e) AS INTEGER) END AS k
          FROM (SELECT v, CASE WHEN d0 >= 1000000000000000 THEN d0 / 10 ELSE d0 END AS dg, e0 + (d0 >= 1000000000000000) AS e
          FROM (SELECT v, CASE WHEN NOT x THEN CAST(substr(s, 1, 1) || substr(s, 3, 14) AS INTEGER)
                               WHEN n >= 15 THEN top + (2 * low + 2 * f > p OR (2 * low + 2 * f = p AND top % 2 = 1))
                               ELSE i * c + w + (rem > half OR (rem = half AND w % 2 = 1)) END AS d0,
                       CASE WHEN x THEN n - 1 ELSE CAST(substr(s, 18) AS INTEGER) END AS e0
          FROM (SELECT v, x, s, i, f, n, c, p, i / p AS top, i % p AS low, (hi >> (26 - q)) + (tw >> (52 - q)) AS w,
                       tw & ((1 << (52 - q)) - 1) AS rem, 1 << (51 - q) AS half
          FROM (SELECT v, x, s, i, f, n, c, q, p, (((hi & ((1 << (26 - q)) - 1)) << 26) + lo) AS tw, hi
          FROM (SELECT v, x, s, i, f, n, c, q, p, (fb >> 26) * (c >> q) AS hi, (fb & 67108863) * (c >> q) AS lo
          FROM (SELECT v, x, s, i, f, n, 15 - n AS q, CASE WHEN n >= 15 THEN CAST('1' || substr('000000000000000000', 1, n - 15) AS INTEGER) ELSE 1 END AS p,
                       CASE WHEN n < 15 THEN CAST('1' || substr('000000000000000000', 1, 15 - n) AS INTEGER) ELSE 1 END AS c, CAST(f * 4503599627370496.0 AS INTEGER) AS fb
          FROM (SELECT v, x, s, i, a - i AS f, length(i) AS n
          FROM (SELECT v, a, a >= 1.0 AND a < 9223372036854775808.0 AS x, printf('%.14e', a) AS s, CAST(a AS INTEGER) AS i
          FROM (SELECT v, abs(v) AS a FROM (SELECT (SELECT ifnull(sum(qty * salePrice), 0) FROM tb_ck_detail WHERE headId = h.id) AS v) WHERE v IS NOT NULL))))))))))) AS totalAmount
FROM tb_ck_head AS h
LEFT JOIN tb_dictionary AS a ON a.id = h.accountId
LEFT JOIN tb_dictionary AS t ON t.id = h.utypeId;

-- bill rows with their head's columns and the row totals; totalDefaultQty counts the row in the
-- goods item's default unit
CREATE VIEW v_rk_detail AS
SELECT d.id,
       d.headId,
       h.accountId,
       ifnull(a.uname, '') AS accountName,
       h.ispass,
       CASE WHEN h.ispass = 0 THEN '未审核' ELSE '已审核' END AS passName,
       h.billNo,
       h.ubillNo,
       h.utypeId,
       ifnull(t.uname, '') AS utype,
       h.supplierId,
       h.supplierName,
       h.userId,
       d.rowNo,
       d.goodsTypeId,
       d.goodsTypeName,
       d.goodsId,
       d.goodsCode,
       d.goodsDetailCode,
       d.goodsName,
       d.goodsDesc,
       d.unit,
       d.inPrice,
       d.packQty,
       d.weight,
       d.qty,
       d.packQty * d.qty AS totalQty,
       (SELECT CASE WHEN v < 0 THEN '-' ELSE '' END || CASE WHEN e >= 14 THEN dg || substr(hex(zeroblob(150)), 1, e - 14) || '.0'
               ELSE (k / 1000) || '.' || CASE WHEN k % 1000 = 0 THEN '0' ELSE rtrim(substr('00' || (k % 1000), -3), '0') END END
          FROM (SELECT v, dg, e, CASE WHEN e >= 14 THEN 0 WHEN e >= 11 THEN dg * CAST('1' || substr('000000000000000000', 1, e - 11) AS INTEGER) WHEN e < -4 THEN 0
                                     ELSE (dg + 5 * CAST('1' || substr('000000000000000000', 1, 10 - e) AS INTEGER)) / CAST('1' || substr('000000000000000000', 1, 11 - e) AS INTEGER) END AS k
          FROM (SELECT v, CASE WHEN d0 >= 1000000000000000 THEN d0 / 10 ELSE d0 END AS dg, e0 + (d0 >= 1000000000000000) AS e
          FROM (SELECT v, CASE WHEN NOT x THEN CAST(substr(s, 1, 1) || substr(s, 3, 14) AS INTEGER)
                               WHEN n >= 15 THEN top + (2 * low + 2 * f > p OR (2 * low + 2 * f = p AND top % 2 = 1))
                               ELSE i * c + w + (rem > half OR (rem = half AND w % 2 = 1)) END AS d0,
                       CASE WHEN x THEN n - 1 ELSE CAST(substr(s, 18) AS INTEGER) END AS e0
          FROM (SELECT v, x, s, i, f, n, c, p, i / p AS top, i % p AS low, (hi >> (26 - q)) + (tw >> (52 - q)) AS w,
                       tw & ((1 << (52 - q)) - 1) AS rem, 1 << (51 - q) AS half
          FROM (SELECT v, x, s, i, f, n, c, q, p, (((hi & ((1 << (26 - q)) - 1)) << 26) + lo) AS tw, hi
          FROM (SELECT v, x, s, i, f, n, c, q, p, (fb >> 26) * (c >> q) AS hi, (fb & 67108863) * (c >> q) AS lo
          FROM (SELECT v, x, s, i, f, n, 15 - n AS q, CASE WHEN n >= 15 THEN CAST('1' || substr('000000000000000000', 1, n - 15) AS INTEGER) ELSE 1 END AS p,
                       CASE WHEN n < 15 THEN CAST('1' || substr('000000000000000000', 1, 15 - n) AS INTEGER) ELSE 1 END AS c, CAST(f * 4503599627370496.0 AS INTEGER) AS fb
          FROM (SELECT v, x, s, i, a - i AS f, length(i) AS n
          FROM (SELECT v, a, a >= 1.0 AND a < 9223372036854775808.0 AS x, printf('%.14e', a) AS s, CAST(a AS INTEGER) AS i
          FROM (SELECT v, abs(v) AS a FROM (SELECT d.packQty * d.qty / (SELECT packQty FROM tb_goods_detail WHERE isDefault = 1 AND headId = d.goodsId ORDER BY id LIMIT 1) AS v) WHERE v IS NOT NULL))))))))))) AS totalDefaultQty,
       d.weight * d.qty AS totalWeight,
       (SELECT CASE WHEN v < 0 THEN '-' ELSE '' END || CASE WHEN e >= 14 THEN dg || substr(hex(zeroblob(150)), 1, e - 14) || '.0'
               ELSE (k / 1000) || '.' || CASE WHEN k % 1000 = 0 THEN '0' ELSE rtrim(substr('00' || (k % 1000), -3), '0') END END
          FROM (SELECT v, dg, e, CASE WHEN e >= 14 THEN 0 WHEN e >= 11 THEN dg * CAST('1' || substr('000000000000000000', 1, e - 11) AS INTEGER) WHEN e < -4 THEN 0
                                     ELSE (dg + 5 * CAST('1' || substr('000000000000000000', 1, 10 - e) AS INTEGER)) / CAST('1' || substr('000000000000000000', 1, 11 - e) AS INTEGER) END AS k
          FROM (SELECT v, CASE WHEN d0 >= 1000000000000000 THEN d0 / 10 ELSE d0 END AS dg, e0 + (d0 >= 1000000000000000) AS e
          FROM (SELECT v, CASE WHEN NOT x THEN CAST(substr(s, 1, 1) || substr(s, 3, 14) AS INTEGER)
                               WHEN n >= 15 THEN top + (2 * low + 2 * f > p OR (2 * low + 2 * f = p AND top % 2 = 1))
                               ELSE i * c + w + (rem > half OR (rem = half AND w % 2 = 1)) END AS d0,
                       CASE WHEN x THEN n - 1 ELSE CAST(substr(s, 18) AS INTEGER) END AS e0
          FROM (SELECT v, x, s, i, f, n, c, p, i / p AS top, i % p AS low, (hi >> (26 - q)) + (tw >> (52 - q)) AS w,
                       tw & ((1 << (52 - q)) - 1) AS rem, 1 << (51 - q) AS half
          FROM (SELECT v, x, s, i, f, n, c, q, p, (((hi & ((1 << (26 - q)) - 1)) << 26) + lo) AS tw, hi
          FROM (SELECT v, x, s, i, f, n, c, q, p, (fb >> 26) * (c >> q) AS hi, (fb & 67108863) * (c >> q) AS lo
          FROM (SELECT v, x, s, i, f, n, 15 - n AS q, CASE WHEN n >= 15 THEN CAST('1' || substr('000000000000000000', 1, n - 15) AS INTEGER) ELSE 1 END AS p,
                       CASE WHEN n < 15 THEN CAST('1' || substr('000000000000000000', 1, 15 - n) AS INTEGER) ELSE 1 END AS c, CAST(f * 4503599627370496.0 AS INTEGER) AS fb
          FROM (SELECT v, x, s, i, a - i AS f, length(i) AS n
          FROM (SELECT v, a, a >= 1.0 AND a < 9223372036854775808.0 AS x, printf('%.14e', a) AS s, CAST(a AS INTEGER) AS i
          FROM (SELECT v, abs(v) AS a FROM (SELECT d.inPrice * d.qty AS v) WHERE v IS NOT NULL))))))))))) AS totalAmount,
       d.locationId,
       ifnull(l.locationCode, '') AS locationCode,
       d.lotNo,
       d.remark
FROM tb_rk_detail AS d
LEFT JOIN tb_rk_head AS h ON h.id = d.headId
LEFT JOIN tb_dictionary AS a ON a.id = h.accountId
LEFT JOIN tb_dictionary AS t ON t.id = h.utypeId
LEFT JOIN tb_location AS l ON l.id = d.locationId;

CREATE VIEW v_ck_detail AS
SELECT d.id,
       d.headId,
       h.accountId,
       ifnull(a.uname, '') AS accountName,
       h.ispass,
       CASE WHEN h.ispass = 0 THEN '未审核' ELSE '已审核' END AS passName,
       h.billNo,
       h.ubillNo,
       h.utypeId,
       ifnull(t.uname, '') AS utype,
       h.customerId,
       h.customerName,
       h.userId,
       d.rowNo,
       d.goodsTypeId,
       d.goodsTypeName,
       d.goodsId,
       d.goodsCode,
       d.goodsDetailCode,
       d.goodsName,
       d.goodsDesc,
       d.unit,
       d.inPrice,
       d.salePrice,
       d.packQty,
       d.weight,
       d.qty,
       d.packQty * d.qty AS totalQty,
       (SELECT CASE WHEN v < 0 THEN '-' ELSE '' END || CASE WHEN e >= 14 THEN dg || substr(hex(zeroblob(150)), 1, e - 14) || '.0'
               ELSE (k / 1000) || '.' || CASE WHEN k % 1000 = 0 THEN '0' ELSE rtrim(substr('00' || (k % 1000), -3), '0') END END
          FROM (SELECT v, dg, e, CASE WHEN e >= 14 THEN 0 WHEN e >= 11 THEN dg * CAST('1' || substr('000000000000000000', 1, e - 11) AS INTEGER) WHEN e < -4 THEN 0
                                     ELSE (dg + 5 * CAST('1' || substr('000000000000000000', 1, 10 - e) AS INTEGER)) / CAST('1' || substr('000000000000000000', 1, 11 - e) AS INTEGER) END AS k
          FROM (SELECT v, CASE WHEN d0 >= 1000000000000000 THEN d0 / 10 ELSE d0 END AS dg, e0 + (d0 >= 1000000000000000) AS e
          FROM (SELECT v, CASE WHEN NOT x THEN CAST(substr(s, 1, 1) || substr(s, 3, 14) AS INTEGER)
                               WHEN n >= 15 THEN top + (2 * low + 2 * f > p OR (2 * low + 2 * f = p AND top % 2 = 1))
                               ELSE i * c + w + (rem > half OR (rem = half AND w % 2 = 1)) END AS d0,
                       CASE WHEN x THEN n - 1 ELSE CAST(substr(s, 18) AS INTEGER) END AS e0
          FROM (SELECT v, x, s, i, f, n, c, p, i / p AS top, i % p AS low, (hi >> (26 - q)) + (tw >> (52 - q)) AS w,
                       tw & ((1 << (52 - q)) - 1) AS rem, 1 << (51 - q) AS half
          FROM (SELECT v, x, s, i, f, n, c, q, p, (((hi & ((1 << (26 - q)) - 1)) << 26) + lo) AS tw, hi
          FROM (SELECT v, x, s, i, f, n, c, q, p, (fb >> 26) * (c >> q) AS hi, (fb & 67108863) * (c >> q) AS lo
          FROM (SELECT v, x, s, i, f, n, 15 - n AS q, CASE WHEN n >= 15 THEN CAST('1' || substr('000000000000000000', 1, n - 15) AS INTEGER) ELSE 1 END AS p,
                       CASE WHEN n < 15 THEN CAST('1' || substr('000000000000000000', 1, 15 - n) AS INTEGER) ELSE 1 END AS c, CAST(f * 4503599627370496.0 AS INTEGER) AS fb
          FROM (SELECT v, x, s, i, a - i AS f, length(i) AS n
          FROM (SELECT v, a, a >= 1.0 AND a < 9223372036854775808.0 AS x, printf('%.14e', a) AS s, CAST(a AS INTEGER) AS i
          FROM (SELECT v, abs(v) AS a FROM (SELECT d.packQty * d.qty / (SELECT packQty FROM tb_goods_detail WHERE isDefault = 1 AND headId = d.goodsId ORDER BY id LIMIT 1) AS v) WHERE v IS NOT NULL))))))))))) AS totalDefaultQty,
       d.weight * d.qty AS totalWeight,
       (SELECT CASE WHEN v < 0 THEN '-' ELSE '' END || CASE WHEN e >= 14 THEN dg || substr(hex(zeroblob(150)), 1, e - 14) || '.0'
               ELSE (k / 1000) || '.' || CASE WHEN k % 1000 = 0 THEN '0' ELSE rtrim(substr('00' || (k % 1000), -3), '0') END END
          FROM (SELECT v, dg, e, CASE WHEN e >= 14 THEN 0 WHEN e >= 11 THEN dg * CAST('1' || substr('000000000000000000', 1, e - 11) AS INTEGER) WHEN e < -4 THEN 0
                                     ELSE (dg + 5 * CAST('1' || substr('000000000000000000', 1, 10 - e) AS INTEGER)) / CAST('1' || substr('000000000000000000', 1, 11 - e) AS INTEGER) END AS k
          FROM (SELECT v, CASE WHEN d0 >= 1000000000000000 THEN d0 / 10 ELSE d0 END AS dg, e0 + (d0 >= 1000000000000000) AS e
          FROM (SELECT v, CASE WHEN NOT x THEN CAST(substr(s, 1, 1) || substr(s, 3, 14) AS INTEGER)
                               WHEN n >= 15 THEN top + (2 * low + 2 * f > p OR (2 * low + 2 * f = p AND top % 2 = 1))
                               ELSE i * c + w + (rem > half OR (rem = half AND w % 2 = 1)) END AS d0,
                       CASE WHEN x THEN n - 1 ELSE CAST(substr(s, 18) AS INTEGER) END AS e0
          FROM (SELECT v, x, s, i, f, n, c, p, i / p AS top, i % p AS low, (hi >> (26 - q)) + (tw >> (52 - q)) AS w,
                       tw & ((1 << (52 - q)) - 1) AS rem, 1 << (51 - q) AS half
          FROM (SELECT v, x, s, i, f, n, c, q, p, (((hi & ((1 << (26 - q)) - 1)) << 26) + lo) AS tw, hi
          FROM (SELECT v, x, s, i, f, n, c, q, p, (fb >> 26) * (c >> q) AS hi, (fb & 67108863) * (c >> q) AS lo
          FROM (SELECT v, x, s, i, f, n, 15 - n AS q, CASE WHEN n >= 15 THEN CAST('1' || substr('000000000000000000', 1, n - 15) AS INTEGER) ELSE 1 END AS p,
                       CASE WHEN n < 15 THEN CAST('1' || substr('000000000000000000', 1, 15 - n) AS INTEGER) ELSE 1 END AS c, CAST(f * 4503599627370496.0 AS INTEGER) AS fb
          FROM (SELECT v, x, s, i, a - i AS f, length(i) AS n
          FROM (SELECT v, a, a >= 1.0 AND a < 9223372036854775808.0 AS x, printf('%.14e', a) AS s, CAST(a AS INTEGER) AS i
          FROM (SELECT v, abs(v) AS a FROM (SELECT d.salePrice * d.qty AS v) WHERE v IS NOT NULL))))))))))) AS totalAmount,
       d.locationId,
       ifnull(l.locationCode, '') AS locationCode,
       d.lotNo,
       d.remark
FROM tb_ck_detail AS d
LEFT JOIN tb_ck_head AS h ON h.id = d.headId
LEFT JOIN tb_dictionary AS a ON a.id = h.accountId
LEFT JOIN tb_dictionary AS t ON t.id = h.utypeId
LEFT JOIN tb_location AS l ON l.id = d.locationId;

-- exactly one row: the goods screen unions constant codes "from v_sys_goodsCode"
CREATE VIEW v_sys_goodsCode AS
SELECT 1 AS id;

------------------------------------------------------------------------------------------------
-- Scratch tables: each is emptied and refilled as a whole by its owner and shared by everybody
-- who works on the file. Formatted totals are TEXT, so that '24.0' keeps its '.0' and a zero
-- total set to 0 reads '0'; the stock balances are plain differences (NUMERIC: 24 - 0 reads 24,
-- 2.5 - 4.0 reads -1.5). No keys: a goods item with two default units has two ledger rows.
------------------------------------------------------------------------------------------------

-- print copies of one bill: the columns of v_rk_head / v_ck_head and v_rk_detail / v_ck_detail
CREATE TABLE temp_rk_head (
    id             INTEGER,
    accountId      INTEGER,
    accountName    TEXT COLLATE NOCASE,
    billNo         TEXT COLLATE NOCASE,
    ubillNo        TEXT,
    utypeId        INTEGER,
    utype          TEXT COLLATE NOCASE,
    supplierId     INTEGER,
    ispass         INTEGER,
    passName       TEXT,
    supplierName   TEXT COLLATE NOCASE,
    remark         TEXT,
    creator        TEXT COLLATE NOCASE,
    createTime     TEXT,
    updateLastUser TEXT,
    updateLastTime TEXT,
    userId         INTEGER,
    totalItemRow   TEXT,
    rowsCount      INTEGER,
    totalQty       REAL,
    totalAmount    TEXT
);

CREATE TABLE temp_ck_head (
    id             INTEGER,
    accountId      INTEGER,
    accountName    TEXT COLLATE NOCASE,
    billNo         TEXT COLLATE NOCASE,
    ubillNo        TEXT,
    utypeId        INTEGER,
    utype          TEXT COLLATE NOCASE,
    customerId     INTEGER,
    ispass         INTEGER,
    passName       TEXT,
    customerName   TEXT COLLATE NOCASE,
    remark         TEXT,
    creator        TEXT COLLATE NOCASE,
    createTime     TEXT,
    updateLastUser TEXT,
    updateLastTime TEXT,
    userId         INTEGER,
    totalItemRow   TEXT,
    rowsCount      INTEGER,
    totalQty       REAL,
    totalAmount    TEXT
);

CREATE TABLE temp_rk_detail (
    id              INTEGER,
    headId          INTEGER,
    accountId       INTEGER,
    accountName     TEXT COLLATE NOCASE,
    ispass          INTEGER,
    passName        TEXT,
    billNo          TEXT COLLATE NOCASE,
    ubillNo         TEXT,
    utypeId         INTEGER,
    utype           TEXT COLLATE NOCASE,
    supplierId      INTEGER,
    supplierName    TEXT COLLATE NOCASE,
    userId          INTEGER,
    rowNo           INTEGER,
    goodsTypeId     INTEGER,
    goodsTypeName   TEXT COLLATE NOCASE,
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
    totalQty        REAL,
    totalDefaultQty TEXT,
    totalWeight     REAL,
    totalAmount     TEXT,
    locationId      INTEGER,
    locationCode    TEXT COLLATE NOCASE,
    lotNo           TEXT,
    remark          TEXT
);

CREATE TABLE temp_ck_detail (
    id              INTEGER,
    headId          INTEGER,
    accountId       INTEGER,
    accountName     TEXT COLLATE NOCASE,
    ispass          INTEGER,
    passName        TEXT,
    billNo          TEXT COLLATE NOCASE,
    ubillNo         TEXT,
    utypeId         INTEGER,
    utype           TEXT COLLATE NOCASE,
    customerId      INTEGER,
    customerName    TEXT COLLATE NOCASE,
    userId          INTEGER,
    rowNo           INTEGER,
    goodsTypeId     INTEGER,
    goodsTypeName   TEXT COLLATE NOCASE,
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
    totalQty        REAL,
    totalDefaultQty TEXT,
    totalWeight     REAL,
    totalAmount     TEXT,
    locationId      INTEGER,
    locationCode    TEXT COLLATE NOCASE,
    lotNo           TEXT,
    remark          TEXT
);

-- bill lists: one row per bill, createTime as 'yyyy-MM-dd'
CREATE TABLE temp_rpt_rkHead (
    id             INTEGER,
    accountId      INTEGER,
    accountName    TEXT COLLATE NOCASE,
    billNo         TEXT COLLATE NOCASE,
    ubillNo        TEXT,
    utypeId        INTEGER,
    utype          TEXT COLLATE NOCASE,
    supplierId     INTEGER,
    ispass         INTEGER,
    passName       TEXT,
    supplierName   TEXT COLLATE NOCASE,
    remark         TEXT,
    creator        TEXT COLLATE NOCASE,
    createTime     TEXT,
    updateLastUser TEXT,
    updateLastTime TEXT,
    userId         INTEGER,
    totalItemRow   TEXT,
    rowsCount      INTEGER,
    totalQty       REAL,
    totalAmount    TEXT
);

CREATE TABLE temp_rpt_ckHead (
    id             INTEGER,
    accountId      INTEGER,
    accountName    TEXT COLLATE NOCASE,
    billNo         TEXT COLLATE NOCASE,
    ubillNo        TEXT,
    utypeId        INTEGER,
    utype          TEXT COLLATE NOCASE,
    customerId     INTEGER,
    ispass         INTEGER,
    passName       TEXT,
    customerName   TEXT COLLATE NOCASE,
    remark         TEXT,
    creator        TEXT COLLATE NOCASE,
    createTime     TEXT,
    updateLastUser TEXT,
    updateLastTime TEXT,
    userId         INTEGER,
    totalItemRow   TEXT,
    rowsCount      INTEGER,
    totalQty       REAL,
    totalAmount    TEXT
);

-- detail lists: one row per bill row; prices and amounts arrive formatted
CREATE TABLE temp_rpt_rkDetail (
    id              INTEGER,
    headId          INTEGER,
    accountId       INTEGER,
    accountName     TEXT COLLATE NOCASE,
    ispass          INTEGER,
    passName        TEXT,
    billNo          TEXT COLLATE NOCASE,
    ubillNo         TEXT,
    utypeId         INTEGER,
    utype           TEXT COLLATE NOCASE,
    supplierId      INTEGER,
    supplierName    TEXT COLLATE NOCASE,
    userId          INTEGER,
    rowNo           INTEGER,
    goodsTypeId     INTEGER,
    goodsTypeName   TEXT COLLATE NOCASE,
    goodsId         INTEGER,
    goodsCode       TEXT COLLATE NOCASE,
    goodsDetailCode TEXT COLLATE NOCASE,
    goodsName       TEXT COLLATE NOCASE,
    pinyin          TEXT COLLATE NOCASE,
    goodsDesc       TEXT,
    unit            TEXT,
    inPrice         TEXT,
    packQty         REAL,
    weight          REAL,
    qty             REAL,
    totalQty        REAL,
    totalDefaultQty TEXT,
    totalWeight     REAL,
    totalAmount     TEXT,
    locationId      INTEGER,
    locationCode    TEXT COLLATE NOCASE,
    lotNo           TEXT,
    remark          TEXT,
    creator         TEXT COLLATE NOCASE,
    createTime      TEXT
);

CREATE TABLE temp_rpt_ckDetail (
    id              INTEGER,
    headId          INTEGER,
    accountId       INTEGER,
    accountName     TEXT COLLATE NOCASE,
    ispass          INTEGER,
    passName        TEXT,
    billNo          TEXT COLLATE NOCASE,
    ubillNo         TEXT,
    utypeId         INTEGER,
    utype           TEXT COLLATE NOCASE,
    customerId      INTEGER,
    customerName    TEXT COLLATE NOCASE,
    userId          INTEGER,
    rowNo           INTEGER,
    goodsTypeId     INTEGER,
    goodsTypeName   TEXT COLLATE NOCASE,
    goodsId         INTEGER,
    goodsCode       TEXT COLLATE NOCASE,
    goodsDetailCode TEXT COLLATE NOCASE,
    goodsName       TEXT COLLATE NOCASE,
    pinyin          TEXT COLLATE NOCASE,
    goodsDesc       TEXT,
    unit            TEXT,
    inPrice         TEXT,
    salePrice       TEXT,
    packQty         REAL,
    weight          REAL,
    qty             REAL,
    totalQty        REAL,
    totalDefaultQty TEXT,
    totalWeight     REAL,
    totalAmount     TEXT,
    locationId      INTEGER,
    locationCode    TEXT COLLATE NOCASE,
    lotNo           TEXT,
    remark          TEXT,
    creator         TEXT COLLATE NOCASE,
    createTime      TEXT
);

-- summaries: one row per goods item (its default unit) with the formatted totals
CREATE TABLE temp_rpt_rkSum (
    id                    INTEGER,
    goodsTypeId           INTEGER,
    goodsTypeName         TEXT COLLATE NOCASE,
    goodsCode             TEXT COLLATE NOCASE,
    goodsName             TEXT COLLATE NOCASE,
    goodsDesc             TEXT,
    pinyin                TEXT COLLATE NOCASE,
    upqty                 REAL,
    downqty               REAL,
    status                TEXT,
    isDefault             INTEGER,
    unit                  TEXT,
    totalImportQty        TEXT,
    totalImportDefaultQty TEXT,
    totalImportWeight     TEXT
);

CREATE TABLE temp_rpt_ckSum (
    id                    INTEGER,
    goodsTypeId           INTEGER,
    goodsTypeName         TEXT COLLATE NOCASE,
    goodsCode             TEXT COLLATE NOCASE,
    goodsName             TEXT COLLATE NOCASE,
    goodsDesc             TEXT,
    pinyin                TEXT COLLATE NOCASE,
    upqty                 REAL,
    downqty               REAL,
    status                TEXT,
    isDefault             INTEGER,
    unit                  TEXT,
    totalExportQty        TEXT,
    totalExportDefaultQty TEXT,
    totalExportWeight     TEXT
);

-- the stock ledger; the stock-out screen reads the balance of one goods item from it
CREATE TABLE temp_rpt_stock (
    id                    INTEGER,
    goodsTypeId           INTEGER,
    goodsTypeName         TEXT COLLATE NOCASE,
    goodsCode             TEXT COLLATE NOCASE,
    goodsName             TEXT COLLATE NOCASE,
    goodsDesc             TEXT,
    pinyin                TEXT COLLATE NOCASE,
    upqty                 REAL,
    downqty               REAL,
    status                TEXT,
    isDefault             INTEGER,
    unit                  TEXT,
    totalImportQty        TEXT,
    totalImportDefaultQty TEXT,
    totalImportWeight     TEXT,
    totalExportQty        TEXT,
    totalExportDefaultQty TEXT,
    totalExportWeight     TEXT,
    totalBlanceQty        NUMERIC,
    totalBlanceDefaultQty NUMERIC,
    totalBlanceWeight     NUMERIC
);

------------------------------------------------------------------------------------------------
-- Indexes: where the queries look rows up
------------------------------------------------------------------------------------------------

CREATE INDEX ix_user_user ON tb_user (user);
CREATE INDEX ix_user_dictionaryId ON tb_user (dictionaryId);
CREATE INDEX ix_dictionary_utype ON tb_dictionary (utype, parentId);
CREATE INDEX ix_dictionary_parentId ON tb_dictionary (parentId);
CREATE INDEX ix_user_group_fun_departmentId ON tb_user_group_fun (departmentId);
CREATE INDEX ix_location_fun_departmentId ON tb_location_fun (departmentId);
CREATE INDEX ix_account_fun_departmentId ON tb_account_fun (departmentId);
CREATE INDEX ix_sys_fun_parentid ON tb_sys_fun (parentid);
CREATE INDEX ix_sys_fun_funCode ON tb_sys_fun (funCode);
CREATE UNIQUE INDEX ix_setting_setKey ON tb_setting (setKey);
CREATE INDEX ix_goods_head_goodsCode ON tb_goods_head (goodsCode);
CREATE INDEX ix_goods_head_goodsTypeId ON tb_goods_head (goodsTypeId);
CREATE INDEX ix_goods_detail_headId ON tb_goods_detail (headId, isDefault);
CREATE INDEX ix_goods_detail_goodsDetailCode ON tb_goods_detail (goodsDetailCode);
CREATE INDEX ix_location_parentId ON tb_location (parentId);
CREATE INDEX ix_location_locationCode ON tb_location (locationCode);
CREATE INDEX ix_customer_customType ON tb_customer (customType);
CREATE INDEX ix_customer_uname ON tb_customer (uname);
CREATE INDEX ix_customer_userId ON tb_customer (userId);
CREATE INDEX ix_rk_head_createTime ON tb_rk_head (createTime);
CREATE INDEX ix_rk_head_supplierId ON tb_rk_head (supplierId);
CREATE INDEX ix_rk_head_accountId ON tb_rk_head (accountId);
CREATE INDEX ix_rk_head_utypeId ON tb_rk_head (utypeId);
CREATE INDEX ix_rk_detail_headId ON tb_rk_detail (headId);
CREATE INDEX ix_rk_detail_goodsId ON tb_rk_detail (goodsId);
CREATE INDEX ix_rk_detail_goodsCode ON tb_rk_detail (goodsCode);
CREATE INDEX ix_rk_detail_locationId ON tb_rk_detail (locationId);
CREATE INDEX ix_ck_head_createTime ON tb_ck_head (createTime);
CREATE INDEX ix_ck_head_customerId ON tb_ck_head (customerId);
CREATE INDEX ix_ck_head_accountId ON tb_ck_head (accountId);
CREATE INDEX ix_ck_head_utypeId ON tb_ck_head (utypeId);
CREATE INDEX ix_ck_detail_headId ON tb_ck_detail (headId);
CREATE INDEX ix_ck_detail_goodsId ON tb_ck_detail (goodsId);
CREATE INDEX ix_ck_detail_goodsCode ON tb_ck_detail (goodsCode);
CREATE INDEX ix_ck_detail_locationId ON tb_ck_detail (locationId);
CREATE INDEX ix_events_createTime ON tb_events (createTime);
CREATE INDEX ix_events_createUserId ON tb_events (createUserId);
CREATE INDEX ix_temp_rpt_stock_id ON temp_rpt_stock (id);

------------------------------------------------------------------------------------------------
-- Shipped rows
------------------------------------------------------------------------------------------------

-- Departments and the system items the bill screens need (isSystemSet 1: neither changed nor
-- deleted, kept by the initialisation).
INSERT INTO tb_dictionary (id, utype, uname, parentId, orderBy, remark, isstart, isSystemSet) VALUES
    (1, 'department',  '系统管理部', 0, 1, '系统管理员所在部门', 1, 1),
    (2, 'department',  '仓储部',     0, 2, '',                 1, 0),
    (3, 'accountType', '现金账',     0, 1, '',                 1, 1),
    (4, 'accountType', '月结账',     0, 2, '',                 1, 1),
    (5, 'importType',  '采购入库',   0, 1, '',                 1, 1),
    (6, 'importType',  '退货入库',   0, 2, '',                 1, 1),
    (7, 'exportType',  '销售出库',   0, 1, '',                 1, 1),
    (8, 'exportType',  '领用出库',   0, 2, '',                 1, 1);

-- The first user: admin with the password 846 (stored as its digest), enabled, in the
-- administrators' department.
INSERT INTO tb_user (id, user, pw, usex, isStart, dictionaryId) VALUES
    (1, 'admin', '69dea92a925508f7', '男', 1, 1);

-- The catalogue of function codes as the rights editor shows it: everything under 全部功能, the
-- menus of the main window below it, their screens below them and each screen's actions below
-- the screen. The report screens that the program does not have are hidden (type -1).
INSERT INTO tb_sys_fun (id, funCode, displaytext, parentid, type, orderby) VALUES
    (1, 'SysMenu', '全部功能', 0, 0, 1),
    (2, 'customer', '往来单位', 1, 0, 1),
    (3, 'ckmg', '仓库管理', 1, 0, 2),
    (4, 'reportCenter', '报表分析', 1, 0, 3),
    (5, 'rcmg', '日程管理', 1, 0, 4),
    (6, 'basicInfor', '基础档案', 1, 0, 5),
    (7, 'system', '系统管理', 1, 0, 6),
    (8, 'import', '入库业务', 3, 1, 1),
    (9, 'export', '出库业务', 3, 1, 2),
    (10, 'rpt_kctz', '库存台账', 4, -1, 1),
    (11, 'rpt_kczz', '库存总账', 4, 1, 2),
    (12, 'rpt_kwjk', '库位监控', 4, -1, 3),
    (13, 'rpt_hpjk', '货品监控', 4, -1, 4),
    (14, 'rpt_fckc', '分仓库存', 4, -1, 5),
    (15, 'rpt_rkbill', '入库单据', 4, 1, 6),
    (16, 'rpt_rk_detail_bill', '入库明细', 4, 1, 7),
    (17, 'rpt_rksum', '入库汇总', 4, 1, 8),
    (18, 'rpt_ckbill', '出库单据', 4, 1, 9),
    (19, 'rpt_ck_detail_bill', '出库明细', 4, 1, 10),
    (20, 'rpt_cksum', '出库汇总', 4, 1, 11),
    (21, 'goodsInfor', '货品信息', 6, 1, 1),
    (22, 'locationInfor', '库位信息', 6, 1, 2),
    (23, 'dictionary', '数据字典', 7, 1, 1),
    (24, 'limited', '权限设置', 7, 1, 2),
    (25, 'optionset', '选项', 7, 1, 3),
    (26, 'user', '用户信息', 7, 1, 4),
    (27, 'modifyPW', '修改密码', 7, 1, 5),
    (28, 'customer_save', '新增保存', 2, 2, 1),
    (29, 'customer_update', '修改保存', 2, 2, 2),
    (30, 'customer_delete', '删除', 2, 2, 3),
    (31, 'customer_export', '导出', 2, 2, 4),
    (32, 'import_save', '新增保存', 8, 2, 1),
    (33, 'import_update', '修改保存', 8, 2, 2),
    (34, 'import_delete', '删除', 8, 2, 3),
    (35, 'import_pass', '审核', 8, 2, 4),
    (36, 'import_nopass', '反审', 8, 2, 5),
    (37, 'import_print', '打印', 8, 2, 6),
    (38, 'import_searchBill', '单据查询', 8, 2, 7),
    (39, 'export_save', '新增保存', 9, 2, 1),
    (40, 'export_update', '修改保存', 9, 2, 2),
    (41, 'export_delete', '删除', 9, 2, 3),
    (42, 'export_pass', '审核', 9, 2, 4),
    (43, 'export_nopass', '反审', 9, 2, 5),
    (44, 'export_print', '打印', 9, 2, 6),
    (45, 'export_searchBill', '单据查询', 9, 2, 7),
    (46, 'goodsInfor_save', '新增保存', 21, 2, 1),
    (47, 'goodsInfor_update', '修改保存', 21, 2, 2),
    (48, 'goodsInfor_delete', '删除', 21, 2, 3),
    (49, 'goodsInfor_export', '导出', 21, 2, 4),
    (50, 'locationInfor_save', '新增保存', 22, 2, 1),
    (51, 'locationInfor_update', '修改保存', 22, 2, 2),
    (52, 'locationInfor_delete', '删除', 22, 2, 3),
    (53, 'locationInfor_export', '导出', 22, 2, 4),
    (54, 'dictionary_save', '新增保存', 23, 2, 1),
    (55, 'dictionary_update', '修改保存', 23, 2, 2),
    (56, 'dictionary_delete', '删除', 23, 2, 3),
    (57, 'dictionary_export', '导出', 23, 2, 4),
    (58, 'user_save', '新增保存', 26, 2, 1),
    (59, 'user_update', '修改保存', 26, 2, 2),
    (60, 'user_delete', '删除', 26, 2, 3),
    (61, 'user_export', '导出', 26, 2, 4),
    (62, 'rpt_kctz_print', '打印', 10, -1, 1),
    (63, 'rpt_kctz_export', '导出', 10, -1, 2),
    (64, 'rpt_kczz_print', '打印', 11, 2, 1),
    (65, 'rpt_kczz_export', '导出', 11, 2, 2),
    (66, 'rpt_kwjk_print', '打印', 12, -1, 1),
    (67, 'rpt_kwjk_export', '导出', 12, -1, 2),
    (68, 'rpt_hpjk_print', '打印', 13, -1, 1),
    (69, 'rpt_hpjk_export', '导出', 13, -1, 2),
    (70, 'rpt_fckc_print', '打印', 14, -1, 1),
    (71, 'rpt_fckc_export', '导出', 14, -1, 2),
    (72, 'rpt_rkbill_print', '打印', 15, 2, 1),
    (73, 'rpt_rkbill_export', '导出', 15, 2, 2),
    (74, 'rpt_rkbill_browse', '查看单据', 15, 2, 3),
    (75, 'rpt_rkbill_delete', '删除', 15, 2, 4),
    (76, 'rpt_rkbill_pass', '审核', 15, 2, 5),
    (77, 'rpt_rkbill_nopass', '反审', 15, 2, 6),
    (78, 'rpt_rkbill_add', '新增单据', 15, 2, 7),
    (79, 'rpt_rk_detail_bill_print', '打印', 16, 2, 1),
    (80, 'rpt_rk_detail_bill_export', '导出', 16, 2, 2),
    (81, 'rpt_rk_detail_bill_browse', '查看单据', 16, 2, 3),
    (82, 'rpt_rk_detail_bill_delete', '删除', 16, 2, 4),
    (83, 'rpt_rksum_print', '打印', 17, 2, 1),
    (84, 'rpt_rksum_export', '导出', 17, 2, 2),
    (85, 'rpt_ckbill_print', '打印', 18, 2, 1),
    (86, 'rpt_ckbill_export', '导出', 18, 2, 2),
    (87, 'rpt_ckbill_browse', '查看单据', 18, 2, 3),
    (88, 'rpt_ckbill_delete', '删除', 18, 2, 4),
    (89, 'rpt_ckbill_pass', '审核', 18, 2, 5),
    (90, 'rpt_ckbill_nopass', '反审', 18, 2, 6),
    (91, 'rpt_ckbill_add', '新增单据', 18, 2, 7),
    (92, 'rpt_ck_detail_bill_print', '打印', 19, 2, 1),
    (93, 'rpt_ck_detail_bill_export', '导出', 19, 2, 2),
    (94, 'rpt_ck_detail_bill_browse', '查看单据', 19, 2, 3),
    (95, 'rpt_ck_detail_bill_delete', '删除', 19, 2, 4),
    (96, 'rpt_cksum_print', '打印', 20, 2, 1),
    (97, 'rpt_cksum_export', '导出', 20, 2, 2);

-- The administrators' department holds every function code and every account type.
INSERT INTO tb_user_group_fun (funCode, departmentId)
SELECT funCode, 1 FROM tb_sys_fun ORDER BY id;

INSERT INTO tb_account_fun (accountId, departmentId)
SELECT id, 1 FROM tb_dictionary WHERE utype = 'accountType' ORDER BY id;

-- Settings: the calendar's view, and the password that a new user gets.
INSERT INTO tb_setting (id, setKey, setValue) VALUES
    (1, 'viewType', '列表显示'),
    (2, 'defaultPassword', '846');
