#pragma once
// Keeping the database file healthy: a compacted backup copy in the program folder, and the
// compaction of the file in use. Both close the shared connection first and report through an
// m_DBresult and message boxes of their own (title "System").
#include "ResultRecords.h"

namespace sqlHelper {

// Writes a compacted copy of the database in use (DatabasePath()) to the program folder as
// "CompactBackUp_" + yyyymmddhhmmss + ".db"; a name already taken (a second backup within the same
// second) becomes "CompactBackUp_<stamp>_2.db", "_3" ... so no backup is ever overwritten.
// Shows "数据压缩备份完毕!" when showMsg is set; a failure is shown whatever showMsg says.
// The path of the new file is returned in drawn["backupFile"].
m_DBresult BackupDatabase(bool showMsg);

// Compacts the database in use in place (VACUUM) and shows "数据压缩修复完毕!".
m_DBresult CompactDatabase();

}  // namespace sqlHelper
