#pragma once
// Mostrel's side of the print hand-off: the data-row rule that turns the rows to print into a
// DataRecord element shaped by the bill code's XML template, the writing of the print data file
// into qvPrint/generateXml/, and the start of qvPrint with the print command.
//
// A screen prints so:
//   DataRecordNode rows = dal_rk_detail.GetDetailRowNode(...);   // BuildDataRecord inside
//   DataRecordNode head = dal_rk_head.GetGroupHeadRowNode(...);
//   PrintNodes nodes;
//   nodes.AddItem(QStringLiteral("Content/DataGroupHead/DataRecord"), head);
//   nodes.AddItem(QStringLiteral("Content/DataDetail/DataRecord"), rows);
//   const QString file = ProcessFuntion::CreatePrintXml(QStringLiteral("qv_import_bill"), nodes);
//   ProcessFuntion::RunPrintProgram(SysVar.Sys_importBill + file);
// CreatePrintXml and BuildDataRecord throw PrintError; the screen shows its description().
#include "PrintHandoffBase.h"
#include "Recordset.h"

#include "XmlTree.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

// A DataRecord element with its DataRow children (a tree of its own, cheap to copy). A
// default-made node is "no node": the source had no row.
class DataRecordNode {
public:
    DataRecordNode() = default;
    explicit DataRecordNode(const XmlElement& element) : m_element(element) {}
    bool IsNothing() const { return m_element.name.isEmpty(); }
    const XmlElement& Element() const { return m_element; }

private:
    XmlElement m_element;
};

// The elements a screen hands to CreatePrintXml: template paths to DataRecord nodes, kept in the
// order they were added. Adding a path twice, or no node, is an error (std::logic_error).
class PrintNodes {
public:
    void AddItem(const QString& path, const DataRecordNode& node);
    void Clear() { m_items.clear(); }
    int Count() const { return int(m_items.size()); }
    const QList<QPair<QString, DataRecordNode>>& Items() const { return m_items; }

private:
    QList<QPair<QString, DataRecordNode>> m_items;
};

namespace ProcessFuntion {

// The template file of a bill code: AppFolder + "qvPrint/templeteXml/" + code + ".xml".
QString TemplateXmlPath(const QString& templateName);

// The template loaded as its document node (XmlTree::Read); throws PrintError when the file is
// missing or is no XML document.
XmlElement LoadTemplateXml(const QString& templateName);

// The text of a field value in a data row or an export: empty for Null; numbers in plain decimal
// form with a full stop (at most 15 significant digits); texts as stored, untrimmed.
QString FieldText(const QVariant& value);

// The data-row rule, shared by every GetGroupHeadRowNode and GetDetailRowNode: from the source
// rows, first to last, a DataRecord with one DataRow per row, and in each DataRow one element per
// child of the template's Content/<section>/DataCols, named like the child, in the children's
// order. The child's BindField names the source column; a BindField holding "$CMoneyToWord$:"
// names, with that marker removed, a column whose value formatted "#0.0#" is written in Chinese
// capitals (CMoney::ToChineseMoney). A blank value (Null, empty or spaces) gives an empty element.
// No source row: no node, and no template is read. section is "DataGroupHead" or "DataDetail".
// Throws PrintError for a missing template or DataCols, or a BindField naming no source column.
DataRecordNode BuildDataRecord(const Recordset& source, const QString& templateName, const QString& section);

// Writes a print data file: the purge of earlier days' data files in qvPrint/generateXml/, then
// the template's Content element under the declaration <?xml version='1.0' encoding='utf-8'?>,
// each path of `nodes` (in their order) replaced by its DataRecord, which becomes the last child
// of the replaced element's parent. The file is named "yyyyMMdd-HHMMSS" + 32 lower-case
// hexadecimal digits of a new GUID + ".xml" (51 characters); the bare name is returned.
// Throws PrintError: a missing template, no Content, no element at a path, an unwritable folder.
QString CreatePrintXml(const QString& templateName, const PrintNodes& nodes);

// Starts AppFolder + "qvPrint/qvPrint" with the command as its one argument and returns at once;
// nothing is waited for or read back. A missing print program, or one that does not start, is
// reported by a message (exclamation icon, title "System").
void RunPrintProgram(const QString& command);

}  // namespace ProcessFuntion
