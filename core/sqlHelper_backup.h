#pragma once
// Keeping the database file healthy: a compacted backup copy in the program folder, and the
// compaction of the file in use. Both close the shared connection first and report through an
// m_DBresult and message boxes of their own (title "System").
//
// Not for screens: a screen source (compiled with LINDARO_SCREEN_SOURCE, see lindaro_room) runs no
// statement; it backs up and compacts through its room's data class.
#ifdef LINDARO_SCREEN_SOURCE
#error "A screen runs no statement: it asks its room's data class (dal_*), which uses this header."
#endif

#include "ResultRecords.h"

#include <QString>

namespace sqlHelper {

// Writes a compacted copy of the database in use (DatabasePath()) to the program folder as
// "CompactBackUp_" + yyyymmddhhmmss + ".db"; a name already taken (a second backup within the same
// second) becomes "CompactBackUp_<stamp>_2.db", "_3" ... so no backup is ever overwritten.
// A backup is whole or absent: the copy is written as kUnfinishedBackupPrefix + 8 letters or
// digits + kUnfinishedBackupSuffix ("unfinished_backup_k3x9q0za.tmp"), held by its writer, made
// durable and only then given its backup name; a failure removes it. Unfinished copies that no
// backup holds any more (a killed program's) are removed by the next backup, with the engine's
// files beside them (-journal, -wal, -shm); nothing else is. A backup keeps the journal of the file
// it copies (the write-ahead log, or the rollback journal of a file in a networked folder), and
// nothing is left beside it.
// Shows "数据压缩备份完毕!" when showMsg is set; a failure is shown whatever showMsg says.
// The path of the new file is returned in drawn["backupFile"].
m_DBresult BackupDatabase(bool showMsg);

// The name of a copy while it is written: prefix, 8 of [0-9a-z], suffix.
extern const QString kUnfinishedBackupPrefix;
extern const QString kUnfinishedBackupSuffix;

// What a user reads first when the program folder does not let a backup be written in it.
extern const QString kReadOnlyBackupFolderSentence;

// Compacts the database in use in place (VACUUM) and shows "数据压缩修复完毕!".
m_DBresult CompactDatabase();

}  // namespace sqlHelper
