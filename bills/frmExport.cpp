#include "frmExport.h"

// The stock-out screen is frmBill over kStockOutScreen; its names are in the header.
