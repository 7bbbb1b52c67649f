// qvPrint: fills the print templates with the data Mostrel hands over.
#include "QtLanguage.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("qvPrint"));
    QtLanguage::InstallChinese();
    return 0;
}
