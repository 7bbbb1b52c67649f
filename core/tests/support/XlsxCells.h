#pragma once
// The cells of a workbook, read back from its .xlsx package by a small zip reader (QuaZip cannot
// share a process with libxlsxwriter), for the tests of the list exports and of qvPrint's fills.
// It links neither the database nor libxlsxwriter, so qvPrint's tests may take it too.
#include <QByteArray>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

namespace TestSupport {

// The texts of the first sheet's cells by address ("A1", "B2"), shared strings resolved, as
// written (see DecodeXlsxText). `numbers`, where given, gets the addresses of the cells that hold
// a number rather than a text.
QMap<QString, QString> ReadXlsxCells(const QString& path, QSet<QString>* numbers = nullptr);

// One entry of the zip package at the path (stored or deflated); empty when it is not there.
QByteArray ReadZipEntry(const QString& zipPath, const QString& entry);

// Every XML part of the package (".xml", ".rels") that does not parse, as "name: the reader's
// error"; empty when all parse. A package without any XML part is an error of its own.
QStringList XlsxPartErrors(const QString& path);

// A cell's text as a spreadsheet program reads it: each "_xHHHH_", from the left, the character of
// that UTF-16 code.
QString DecodeXlsxText(const QString& written);

}  // namespace TestSupport
