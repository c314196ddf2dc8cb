#pragma once
// Qt's own texts (the print preview, the file and colour dialogs, the
// standard buttons) and the month and weekday names of its calendars in the
// session's language: Traditional Chinese from the platform's Qt
// translations and locale data, or Qt's English.

namespace vn::shell {

// Installs Qt's Traditional Chinese translation in the application unless
// `english`, replacing one an earlier start installed; with `english` Qt's
// texts stay as Qt writes them. False when the translation is wanted but
// the platform lacks it (Qt's texts then stay English).
bool loadQtTranslation(bool english);

// Makes the session's language the locale of every widget made from now on:
// Traditional Chinese (Taiwan) unless `english`, so that calendars and date
// editors name months and weekdays in it. Numbers keep the plain form the
// program reads and writes everywhere (no group separators).
void useSessionLocale(bool english);

} // namespace vn::shell
