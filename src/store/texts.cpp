/*
 * Picks one text of a Chinese and English pair, by a process-wide atomic flag that starts as
 * Chinese or by the caller's own choice.
 */
#include "store/texts.h"

#include <atomic>

namespace vn::store {

namespace {
std::atomic<bool> g_english{false};
}

void setEnglishTexts(bool english) { g_english = english; }
bool englishTexts() { return g_english; }

QString uiText(const char* chinese, const char* english)
{
    return g_english ? QString::fromUtf8(english) : QString::fromUtf8(chinese);
}

QString uiText(bool inEnglish, const char* chinese, const char* english)
{
    return inEnglish ? QString::fromUtf8(english) : QString::fromUtf8(chinese);
}

} // namespace vn::store
