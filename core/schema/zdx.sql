-- The shipped database of Mostrel. The build turns this script into zdx.db.
-- (A first cut with the rights tables; the full schema follows.)
CREATE TABLE tb_user_group_fun (funCode TEXT COLLATE NOCASE, departmentId INTEGER);
CREATE TABLE tb_account_fun (accountId INTEGER, departmentId INTEGER);
CREATE TABLE tb_location_fun (locationId INTEGER, departmentId INTEGER);
