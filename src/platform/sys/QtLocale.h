// Polish for what Qt itself shows: the month and day names of the calendar pop-up
// and of Qt's own widgets come from the default QLocale, and the texts of Qt's
// standard dialogs (file, print, the buttons of its boxes) from Qt's Polish
// translations (Debian qt6-translations-l10n). Only Qt's own texts change: the
// program formats and reads its numbers and dates through sys::Format alone, and
// nothing stored, exported or bound to SQL passes through the default locale.
#pragma once

#include <QString>

namespace sys {

// Makes Polish the default QLocale and, once per application object, installs
// Qt's Polish translations from translationsDir (empty: Qt's own folder). Before
// any widget is made, as widgets take the default locale when they are made.
// True when the translations are installed (now or before); without the file the
// program runs with Qt's English texts.
bool installQtPolish(const QString& translationsDir = QString());

} // namespace sys
