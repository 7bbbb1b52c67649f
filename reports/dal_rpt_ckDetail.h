#pragma once
// The stock-out detail list's data (one implementation for both directions, see dal_rpt_detail.h).
#include "dal_rpt_detail.h"
