#pragma once
// The entry points of qvPrint's fuzz harness: one per input the program takes. Each returns the
// empty text when the input ended as specified, else a description of the finding.
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace FuzzTargets {

// The command line: the window chosen or a start-up message, then the load of the data file it
// names; a refused name reads no file.
QString Command(const QByteArray& input);

// A data file with its "File_Url.xml": the input is the settings file, the line "--DATA--", then
// the data file (without that line the whole input is the data file beside the shipped settings).
QString DataFile(const QByteArray& input);

// A label data file: loaded, counted and built into jobs with 1, 3 and 12 copies; every job
// ends at a label count in order, the last at the count of DataRow elements.
QString Labels(const QByteArray& input);

// The paged bill fill: a data file, and after the line "--TEMPLATE--" the template's bytes (else
// the fixture template). The fill ends in a saved workbook or a PrintError, and a failed fill
// leaves generateXls/ empty. Inputs beyond 200 records or 10,000 rows are cut short.
QString Fill(const QByteArray& input);
void SetFillTemplate(const QByteArray& bytes);
// How many fills ended in a saved workbook and how many in an error, so far.
QString FillCounts();

// The grouped fill: a grouped data file (group counts, rowsCount texts, "-" columns) into the
// fixture template, bounded as the paged fill.
QString GroupFill(const QByteArray& input);

// The seeds of a target: valid commands, or the data files of every bill code built from the
// XML templates in `templateFolder`.
QList<QByteArray> Seeds(const QString& target, const QString& templateFolder);

// Words the mutator inserts.
QList<QByteArray> Dictionary(const QString& target);

}  // namespace FuzzTargets
