/*
 * Sets MsgBoxUi to give each box the active or open window as its owner.
 */
#include "PrintMessages.h"

#include "MsgBoxUi.h"

namespace PrintMessages {

void Install() { MsgBoxUi::Install(MsgBoxUi::Owner::ActiveOrOpenWindow); }

}  // namespace PrintMessages
