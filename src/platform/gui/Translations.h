#pragma once

// Qt's own texts (standard buttons, file and input dialogs) in Chinese, from the translations
// the system ships with Qt.
namespace Translations {

/** Installs them for the running application; false when the system has none. */
bool Install_Chinese();

} // namespace Translations
