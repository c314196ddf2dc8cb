#pragma once
// Qt's own texts (the print preview, the file and colour dialogs, the
// standard buttons) in the session's language: Traditional Chinese from the
// platform's Qt translations, or Qt's English.

namespace vn::shell {

// Installs Qt's Traditional Chinese translation in the application unless
// `english`, replacing one an earlier start installed; with `english` Qt's
// texts stay as Qt writes them. False when the translation is wanted but
// the platform lacks it (Qt's texts then stay English).
bool loadQtTranslation(bool english);

} // namespace vn::shell
