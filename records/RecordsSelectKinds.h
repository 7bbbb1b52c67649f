#pragma once
// The kinds of the lookup dialog that the basic records own:
//   "location"             the locations in use within the user's permitted locations, handed
//                          back as m_location with id and locationCode set;
//   "inputGoods"           the enabled goods rows by goods code or bar code with their purchase
//                          price, handed back as m_goods_detail with id and inputGoodsCode set;
//   "inputGoodsForExport"  the same with the sale price.
namespace RecordsSelectKinds {
void Register();
}
