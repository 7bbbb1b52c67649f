#pragma once
// The cells of an exported workbook, read back from its .xlsx package by a small zip reader
// (QuaZip cannot share a process with libxlsxwriter), for the tests of the list exports.
#include <QByteArray>
#include <QMap>
#include <QString>

namespace TestSupport {

// The texts of the first sheet's cells by address ("A1", "B2"), shared strings resolved.
QMap<QString, QString> ReadXlsxCells(const QString& path);

// One entry of the zip package at the path (stored or deflated); empty when it is not there.
QByteArray ReadZipEntry(const QString& zipPath, const QString& entry);

}  // namespace TestSupport
