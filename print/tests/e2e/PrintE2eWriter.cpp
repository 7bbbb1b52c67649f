// The writer of the end-to-end print tests: Mostrel's own data-file code (the data-row rule and
// CreatePrintXml) writes a print data file of a bill code from fixture rows into the program
// folder's qvPrint/generateXml/. It runs as a program of its own because it links the data layer
// (and with it libxlsxwriter), which never shares a process with qvPrint's zip code.
//   qvprint_e2e_writer <program folder> <bill code> <detail rows> [clerk]
// With "clerk" the rows are a clerk's (E2eRows::ClerkDetailText, ClerkHeadText).
// Prints the data file's name; on failure prints the cause to stderr and ends with 1.
#include "E2eRows.h"
#include "PrintHandoff.h"
#include "ProcessFuntion.h"

#include <QCoreApplication>
#include <QTextStream>

namespace {

// The source columns of a section: the BindFields of its DataCols, the words marker removed.
QStringList sourceColumns(const XmlElement& doc, const QString& section)
{
    QStringList columns;
    const XmlElement* cols =
        ProcessFuntion::SelectSingleElement(doc, QStringLiteral("Content/") + section + QStringLiteral("/DataCols"));
    if (!cols)
        return columns;
    for (const XmlElement& c : cols->children) {
        QString field = c.Attribute(QStringLiteral("BindField"));
        field.remove(QStringLiteral("$CMoneyToWord$:"));
        if (!columns.contains(field))
            columns << field;
    }
    return columns;
}

QVariant value(const QString& column, const QString& text)
{
    return E2eRows::IsNumber(column) ? QVariant(text.toDouble()) : QVariant(text);
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 4 && !(args.size() == 5 && args[4] == QLatin1String("clerk"))) {
        QTextStream(stderr) << "usage: qvprint_e2e_writer <program folder> <bill code> <detail rows> [clerk]\n";
        return 2;
    }
    const QString code = args[2];
    const int rows = args[3].toInt();
    const bool clerk = args.size() == 5;
    const auto headText = clerk ? E2eRows::ClerkHeadText : E2eRows::HeadText;
    const auto detailText = clerk ? E2eRows::ClerkDetailText : E2eRows::DetailText;
    ProcessFuntion::SetAppFolder(args[1]);
    try {
        const XmlElement doc = ProcessFuntion::LoadTemplateXml(code);
        PrintNodes nodes;
        const QStringList headColumns = sourceColumns(doc, QStringLiteral("DataGroupHead"));
        if (!headColumns.isEmpty()) {
            QList<QVariant> head;
            for (const QString& c : headColumns)
                head << value(c, headText(c, rows));
            nodes.AddItem(QStringLiteral("Content/DataGroupHead/DataRecord"),
                          ProcessFuntion::BuildDataRecord(Recordset(headColumns, {head}), code, QStringLiteral("DataGroupHead")));
        }
        const QStringList detailColumns = sourceColumns(doc, QStringLiteral("DataDetail"));
        QList<QList<QVariant>> detail;
        for (int i = 1; i <= rows; ++i) {
            QList<QVariant> row;
            for (const QString& c : detailColumns)
                row << value(c, detailText(c, i));
            detail << row;
        }
        nodes.AddItem(QStringLiteral("Content/DataDetail/DataRecord"),
                      ProcessFuntion::BuildDataRecord(Recordset(detailColumns, detail), code, QStringLiteral("DataDetail")));
        QTextStream(stdout) << ProcessFuntion::CreatePrintXml(code, nodes) << '\n';
    } catch (const PrintError& e) {
        QTextStream(stderr) << e.description() << '\n';
        return 1;
    }
    return 0;
}
