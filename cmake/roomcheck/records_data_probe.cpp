// A stand-in for a data class of the records room: it reads goods types through the settings data
// classes, as the goods records do. Built with ROOMCHECK_WITH_WIDGET it also pulls in a widget,
// which a data library must refuse.
#include "dal_dictionary.h"
#include "m_dictionary.h"
#ifdef ROOMCHECK_WITH_WIDGET
#include <QComboBox>
#endif

int main()
{
    dal_dictionary dal;
    m_dictionary item = dal.GetModel(0);
#ifdef ROOMCHECK_WITH_WIDGET
    QComboBox box;
    box.addItem(item.uname);
#endif
    return item.id;
}
