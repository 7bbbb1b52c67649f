#pragma once
// INI files ("linkDB.ini"): sections and keys compared without case, values trimmed of blanks and
// of one pair of surrounding quotes, the way the Windows profile calls read them. Files are UTF-8.
#include <QString>

namespace Ini {

// Reads one value the way the profile call does into a buffer of bufferSize characters:
// at most bufferSize - 1 characters are copied; `copied` receives their number.
// A missing file, section or key gives the default.
QString GetProfileString(const QString& section, const QString& key, const QString& defaultValue,
                         const QString& file, int bufferSize, int* copied = nullptr);

// Writes one value, creating the file and the section when missing; other lines stay as they are.
// Returns false when the file cannot be written.
bool WriteProfileString(const QString& section, const QString& key, const QString& value,
                        const QString& file);

}  // namespace Ini
