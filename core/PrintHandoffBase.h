#pragma once
// What Mostrel and qvPrint share of the print hand-off, without database or widgets: the folders
// below the program folder, the reading of the print command by key, the path lookup in the XML
// documents and the purge of files of earlier days. qvPrint links this code as it stands, so that
// both programs agree on every name. The path lookup in QDom documents, which only qvPrint uses, is
// in PrintHandoffDom.h: Mostrel starts without the Qt XML library.
#include "XmlTree.h"

#include <QDate>
#include <QString>
#include <stdexcept>

// The error of the hand-off: a missing template, a template without the element of a path, a
// folder that cannot be written, a file that cannot be deleted. The screen shows description().
class PrintError : public std::runtime_error {
public:
    explicit PrintError(const QString& description)
        : std::runtime_error(description.toStdString()), m_description(description) {}
    const QString& description() const { return m_description; }

private:
    QString m_description;
};

namespace ProcessFuntion {

// Folders below the program folder (AppFolder), each with a trailing "/". qvPrint is the folder of
// the print program; the other four lie inside it.
QString PrintProgramFolder();   // "qvPrint/"
QString TemplateXmlFolder();    // "qvPrint/templeteXml/": one XML template per bill code
QString GenerateXmlFolder();    // "qvPrint/generateXml/": the print data files
QString GenerateXlsFolder();    // "qvPrint/generateXls/": the filled workbooks and the Excel exports

// The time stamp that names data files and workbooks: "yyyyMMdd-HHMMSS" (hour 00-23).
QString FileTimeStamp(const QDateTime& moment);

// Claims a new file name in the folder: creates the empty file `stem` + `extension` exclusively,
// or `stem` + "-2", "-3" ... + `extension` when the name is taken, and returns its path. Creating
// is the claim, so two programs naming a file in the same second never share one. The caller
// writes the file (a rename over it, as QSaveFile does, keeps the name) or removes it on failure.
// A folder that cannot be written throws PrintError.
QString ClaimNewFile(const QString& folder, const QString& stem, const QString& extension);

// True when the name is one the system writes into its output folders, and so one that the purge
// may delete: the time stamp "yyyyMMdd-HHMMSS", then either the 32 lower-case hexadecimal digits
// of a GUID (print data files) or nothing or "-" and a number (workbooks written within one
// second), then an extension of letters and digits.
bool IsGeneratedFileName(const QString& name);

// Deletes the files of the folder that match the pattern ("*.xml", "*.xlsx"; hidden and read-only
// files included) and whose names are names the system writes (IsGeneratedFileName), when the
// date at the start of the name, as the number yyyyMMdd, is not above today minus `days` days
// (days = 1: yesterday and before). days = -1 deletes every such file of the pattern. Any other
// file stays, whatever its name or age. A file that cannot be deleted throws PrintError.
void DeleteOldFiles(const QString& folder, const QString& pattern, int days);
void DeleteOldFiles(const QString& folder, const QString& pattern, int days, const QDate& today);

// The first element, in document order, at the relative path ("Content/DataDetail/DataRecord")
// below the node; null when there is none. The first child of the first step's name that holds the
// rest of the path wins, not merely the first child of that name. PrintHandoffDom.h has the same
// lookup for QDom documents.
const XmlElement* SelectSingleElement(const XmlElement& from, const QString& path);

// The place of that same element: its parent and its index among the parent's children, so that
// the caller may replace it. A null parent when there is none.
struct XmlPlace {
    XmlElement* parent = nullptr;
    qsizetype index = -1;
};
XmlPlace FindSingleElement(XmlElement& from, const QString& path);

}  // namespace ProcessFuntion

namespace Develop_Tool {

// The value of `key` in the print command "obrPrint:TypeId=1002&BillCode=qv_stock_bill&FileName=x":
// the command and the key are lower-cased, every "obrprint:" is removed, the rest is split at "&",
// and the first part that contains the key and has, split at "=", a piece equal to the key gives
// the value: that part with every key + "=" removed. The value comes back lower-case; a key that
// no part carries gives the empty text.
QString GetCommandValue(const QString& command, const QString& key);

}  // namespace Develop_Tool
