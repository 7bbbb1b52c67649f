/*
 * Fills in one brand's name, telephone, chat number, addresses and chat host and hands them to
 * AboutBox under the object name FrmHelp.
 */
#include "FrmHelp.h"

FrmHelp::FrmHelp(QWidget* owner)
    : AboutBox({QStringLiteral("Varnek"), QStringLiteral("0755-8000 0001"), QStringLiteral("800000002"),
                QStringLiteral("http://www.varnek.example/"), QStringLiteral("service@varnek.example"),
                QStringLiteral("chat.varnek.example")},
               QStringLiteral("FrmHelp"), owner)
{
}
