#pragma once
// How qvPrint finds the files a command names. Mostrel writes its names in lower case, but a user
// may have copied a file in with capitals, and Linux names are case-sensitive: names are found
// exactly, else as the one name of the folder equal to it without regard to case. A name from a
// command is only ever a bare file name inside its folder.
#include <QString>

namespace PrintFiles {

// True for a bare file name: not empty, no "/" or "\", not "." or "..", no control characters,
// at most 255 bytes in UTF-8.
bool IsBareFileName(const QString& name);

// True for a bill code: 1 to 64 of a-z, 0-9 and "_".
bool IsBillCode(const QString& code);

enum class Found { Yes, Missing, Refused };

// The path of the file `name` (a bare name) in `folder`: the exact name when it exists, else the
// one name there that equals it without regard to case. A missing file, or two names that differ
// only in case, give the empty text and Missing; a name that is not bare, or a link whose target
// lies outside the folder, gives the empty text and Refused.
QString FindInFolder(const QString& folder, const QString& name, Found* how = nullptr);

// "templeteXls/<billCode>.xlsx" of the program folder, found without regard to case; the empty
// text for a refused bill code or a missing workbook.
QString FindTemplateWorkbook(const QString& billCode);

// How many data files have been opened for reading (a refused name must open none).
int ReadsSoFar();
void CountRead();

}  // namespace PrintFiles
