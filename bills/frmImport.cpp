#include "frmImport.h"

// The stock-in screen is frmBill over kStockInScreen; its names are in the header.
