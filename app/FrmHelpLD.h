#pragma once
// The about box of the brand Lindaro, which the product title carries.
#include "AboutBox.h"

class FrmHelpLD : public AboutBox {
    Q_OBJECT
public:
    explicit FrmHelpLD(QWidget* owner = nullptr);
};
