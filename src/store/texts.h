#pragma once
// Every user-visible text exists as a pair, Traditional Chinese and English.
// The language is the session's: the caller passes it (Globals::english()
// above the store, Store::english() inside it), so two sessions never
// share one.

#include <QString>

namespace vn::store {

// The text of the pair for the language.
QString uiText(bool inEnglish, const char* chinese, const char* english);

} // namespace vn::store
