#pragma once
// The about box of the brand Varnek.
#include "AboutBox.h"

class FrmHelp : public AboutBox {
    Q_OBJECT
public:
    explicit FrmHelp(QWidget* owner = nullptr);
};
