// A stand-in for a data class of the records room: it reads goods types through the settings data
// classes, as the goods records do. Built with ROOMCHECK_WIDGET it also pulls in a widget by
// its short name, with ROOMCHECK_WIDGET_PATH one by its path in Qt's include folder; a data
// library must refuse both.
#include "dal_dictionary.h"
#include "m_dictionary.h"
#if defined(ROOMCHECK_WIDGET)
#include <QComboBox>
#elif defined(ROOMCHECK_WIDGET_PATH)
#include <QtWidgets/QLabel>
#endif

int main()
{
    dal_dictionary dal;
    m_dictionary item = dal.GetModel(0);
#if defined(ROOMCHECK_WIDGET)
    QComboBox box;
    box.addItem(item.uname);
#elif defined(ROOMCHECK_WIDGET_PATH)
    // Only the declaration: a data library is never linked on its own, so what it must refuse is the
    // header, not a call into Qt Widgets.
    return item.id + static_cast<int>(sizeof(QLabel));
#endif
    return item.id;
}
