// Dabrel: sets in which folder Mostrel finds its database.
#include "MsgBoxUi.h"
#include "QtLanguage.h"
#include "SingleLineBoxes.h"
#include "frmMain.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Dabrel"));
    QtLanguage::InstallChinese();
    MsgBoxUi::Install();
    SingleLineBoxes::Install();
    frmMain window;
    window.show();
    return app.exec();
}
