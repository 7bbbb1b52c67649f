#pragma once
// The build's shipped folder, found one way by every test and benchmark: LINDARO_SHIPPED_DIR from
// the environment (ctest sets it), else the folder of the build the program was made in. Header
// only, on Qt Core alone (target testsupport_shipped), so that qvPrint's tests, which link no
// database and no test support, take it too.
#include <QDir>
#include <QString>
#include <QtGlobal>

namespace TestSupport {

// The build's shipped files, laid out as the program folder is, with a trailing "/": the empty
// zdx.db, and qvPrint/ with its templates (templeteXls/, templeteXml/) and File_Url.xml.
inline QString ShippedDir()
{
    QString dir = qEnvironmentVariable("LINDARO_SHIPPED_DIR");
    if (dir.isEmpty())
        dir = QStringLiteral(LINDARO_DEFAULT_SHIPPED_DIR);
    return QDir(dir).absolutePath() + QLatin1Char('/');
}

}  // namespace TestSupport
