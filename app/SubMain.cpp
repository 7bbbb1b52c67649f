#include "SubMain.h"

#include "MsgBoxUi.h"
#include "mod_public.h"

#include <QApplication>

namespace SubMain {

int Main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Mostrel"));
    MsgBoxUi::Install();
    mod_public::InitSysVar();
    return 0;
}

}  // namespace SubMain
