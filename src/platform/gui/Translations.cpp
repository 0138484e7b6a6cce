/*
 * Loads Qt's Chinese texts into one static translator the first time it succeeds, then installs it
 * on every call.
 */
#include "platform/gui/Translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace Translations {

bool Install_Chinese()
{
    static QTranslator qt_texts;
    if (qt_texts.isEmpty() &&
        !qt_texts.load(QStringLiteral("qtbase_zh_CN"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return false;
    return QCoreApplication::installTranslator(&qt_texts);
}

} // namespace Translations
