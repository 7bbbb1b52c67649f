/*
 * Fills in one brand's name, telephone, chat number, addresses and chat host and hands them to
 * AboutBox under the object name FrmHelpLD.
 */
#include "FrmHelpLD.h"

FrmHelpLD::FrmHelpLD(QWidget* owner)
    : AboutBox({QStringLiteral("Lindaro"), QStringLiteral("0755-8000 0000"), QStringLiteral("800000001"),
                QStringLiteral("http://www.lindaro.example/"), QStringLiteral("service@lindaro.example"),
                QStringLiteral("chat.lindaro.example")},
               QStringLiteral("FrmHelpLD"), owner)
{
}
