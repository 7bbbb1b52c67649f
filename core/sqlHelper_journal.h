#pragma once
// The journal of the database file. The shipped file uses the write-ahead log (WAL), which needs
// memory shared by every program on one host; programs on several workstations that open the file
// over a network share (NFS, SMB/CIFS ...) would corrupt it that way, so a file in a networked
// folder uses the rollback journal. The journal mode is a property of the file: it is chosen when
// the file is made (WAL, by the build) or converted here, never at an ordinary open.
#include <QString>
#include <QtGlobal>
#include <functional>
#include <optional>

namespace sqlHelper {

// The kind of file system that the file or folder lies on: the f_type that statfs reports, 0 when
// it cannot be read. IsNetworkFolder and Engine::HasMadeUpInodes decide by it.
quint32 FileSystemType(const QString& path);

// Lets a test type a local folder as another file system (NFS, FUSE ...) for the paths it chooses,
// so that the program's own decisions run on that type: a path the function gives no type for, and
// every path once the function is empty, has statfs's.
void SetFileSystemTypeProbe(std::function<std::optional<quint32>(const QString& path)> probe);

// Whether a file system of this kind (the f_type that statfs reports) is reached over the network.
bool IsNetworkFileSystemType(quint32 type);

// Whether the file or folder lies on a network file system.
bool IsNetworkFolder(const QString& path);

// Whether the header of the database file says it uses the write-ahead log.
bool IsWalFile(const QString& path);

// Called before the shared connection opens the file at `path`. On a local disk the file is left as
// it is. In a networked folder a WAL file is converted to the rollback journal; when that cannot be
// done (another program still has it open in WAL, or the file cannot be written) nothing is
// written and DbError carries a clear message followed by the engine's text.
void PrepareJournal(const QString& path);

}  // namespace sqlHelper
