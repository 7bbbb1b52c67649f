#pragma once
// The stock-out detail list's screen (one implementation for both directions, see frm_rpt_detail.h).
#include "frm_rpt_detail.h"
