#pragma once
// Every user-visible text exists as a pair, Traditional Chinese and English;
// the settings pick one for the whole program at start-up.

#include <QString>

namespace vn::store {

void setEnglishTexts(bool english);
bool englishTexts();
// The text of the pair for the current language.
QString uiText(const char* chinese, const char* english);
// The text of the pair for the language the caller's session chose.
QString uiText(bool inEnglish, const char* chinese, const char* english);

} // namespace vn::store
