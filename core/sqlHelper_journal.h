#pragma once
// The journal of the database file. The shipped file uses the write-ahead log (WAL), which needs
// memory shared by every program on one host; programs on several workstations that open the file
// over a network share (NFS, SMB/CIFS ...) would corrupt it that way, so a file in a networked
// folder uses the rollback journal. The journal mode is a property of the file: it is chosen when
// the file is made (WAL, by the build) or converted here, never at an ordinary open.
#include <QString>
#include <QtGlobal>
#include <functional>

namespace sqlHelper {

// Whether a file system of this kind (the f_type that statfs reports) is reached over the network.
bool IsNetworkFileSystemType(quint32 type);

// Whether the file or folder lies on a network file system.
bool IsNetworkFolder(const QString& path);

// Lets a test stand a local folder in for a networked one; an empty function gives statfs back.
void SetNetworkFolderProbe(std::function<bool(const QString& path)> probe);

// Whether the header of the database file says it uses the write-ahead log.
bool IsWalFile(const QString& path);

// Called before the shared connection opens the file at `path`. On a local disk the file is left as
// it is. In a networked folder a WAL file is converted to the rollback journal; when that cannot be
// done (another program still has it open in WAL, or the file cannot be written) nothing is
// written and DbError carries a clear message followed by the engine's text.
void PrepareJournal(const QString& path);

}  // namespace sqlHelper
