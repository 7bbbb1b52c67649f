#pragma once
// Qt's own texts (file dialogs, the text boxes' right-click menus, standard buttons) in Chinese,
// as the rest of the programs speak.
#include <QString>

class QTranslator;

namespace QtLanguage {

// Loads Qt's Chinese translation ("qtbase_zh_CN") from the folder where the installed Qt keeps
// its translations (or from `folder` when given) and installs it in the running application.
// Returns the installed translator (owned by the application), or nullptr when the file is not
// there: the program then goes on with Qt's English, without a message. Needs a QCoreApplication.
QTranslator* InstallChinese(const QString& folder = QString());

}  // namespace QtLanguage
