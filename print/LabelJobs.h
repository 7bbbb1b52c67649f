#pragma once
// The label jobs of a label data file: each DataRow of "Content/datatable" fills the detail
// template once, and the labels gather into printer jobs of printSpace labels framed by the head
// and the footer. The templates carry the printer's own command language; here they are text.
#include <QByteArray>
#include <QDomDocument>
#include <QDomElement>
#include <QList>
#include <QString>

struct LabelJob {
    int count = 0;  // labels up to and including this job's last one
    QString text;   // head CR LF, the labels (each after a CR LF), CR LF, footer CR LF
};

namespace LabelJobs {

// The DataRow elements of "Content/datatable"; other nodes there are no labels.
int CountLabels(const QDomDocument& doc);

// True when "Content/colhead/cols" has a child node; throws PrintError when it is missing.
bool HasColumns(const QDomDocument& doc);

// Every job of the document for the copy count (1 to 32767). A printSpace of 0 or beyond 16 bits,
// or a missing detail or footer template, throws PrintError before any job is made.
QList<LabelJob> Build(const QDomDocument& doc, int copies);

// Each "$" name "$" of the text replaced by the text of the params child of that name; the text
// unchanged when params is missing or the text blank.
QString GetReplaceValue(const QDomElement& params, const QString& text);

// The placeholder of a field: the text of the first child of "Content/barcodeDetail/params" of
// that name, or the empty text.
QString GetparamsName(const QDomDocument& doc, const QString& fieldName);

// The bytes the printer receives (code page 936, "?" for a character outside it), and the bytes of
// the job's text file (the same, then one more CR LF).
QByteArray JobBytes(const QString& job);
QByteArray FileBytes(const QString& job);

// The copies box: the number at its start (0 for an empty box), at least 1. Throws PrintError
// naming the limit above 32767.
int CopiesOf(const QString& box);

}  // namespace LabelJobs

namespace mod_public {
// The copies box takes digits only: any other typed character, Backspace included, becomes 0
// (dropped).
void FilterDigitKey(int& keyAscii);
}  // namespace mod_public
