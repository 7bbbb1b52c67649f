#pragma once
// qvPrint's reading of its data: the data file the command names, loaded from the folder that
// "File_Url.xml" gives, and the two readers the windows use on it. The reading of the command by
// key (Develop_Tool::GetCommandValue) is shared with Mostrel (PrintHandoffBase.h).
#include "PrintHandoffDom.h"

#include <QDomDocument>
#include <QDomElement>
#include <QString>

// The line-break marker of "File_Url.xml" (Conifg/NewLine) as the last load read it.
QString& NewLineMark();

// The sheet-protection password of the filled workbooks (Conifg/SheetPassword of "File_Url.xml"
// as the last load read it; empty protects without a password).
QString& SheetPassword();

struct XmlLoadResult {
    bool isOk = false;
    QString message;
};

struct DataRowValue {
    QString colName;
    QString value;
    qint32 row = 0;
    QString FillType;
};

namespace Develop_Tool {

// Loads the data file of PrintCommand into `document` (replaced by a new one first). When isOk is
// False the document has no root element, so the next press loads again. A FileName that is not a
// bare name inside the data folder is refused with "服务器XML数据文件名不正确..." and nothing is read.
XmlLoadResult LoadXmlData(QDomDocument& document);

// The text of the first element at the path, or the empty text; "GetNodeValue: 数据未加载..."
// (title "System") for a document without root element.
QString GetNodeValue(const QDomDocument& document, const QString& path);

// The cell of one field of a data row, through the column map "Content/<section>/DataCols".
// A missing column map, a matching column without "colName" or a row beyond 32 bits throws
// PrintError; an unmapped field shows "DataCols子节点名称 <name> 不符." and gives an empty colName.
DataRowValue GetDataRowValue(const QDomDocument& document, const QDomElement& field, qint32 currentRow,
                             const QString& section);

// Parses XML text into the document the way every file of qvPrint is read: no DTD or external
// entity is fetched, entity expansion is bounded by the parser, white space between elements is
// dropped. False (and a document without root element) when the text is not well-formed.
bool ParseXml(QDomDocument& document, const QByteArray& bytes);

// Reads a file into the document by ParseXml; False when it cannot be read or parsed.
bool LoadXmlFile(QDomDocument& document, const QString& path);

// The element's text as a whole number the way the settings are read: Val's leading number,
// rounded half to even. Throws PrintError (naming `what`) beyond the 32-bit range.
qint32 WholeNumber(const QString& text, const QString& what);

}  // namespace Develop_Tool
