#pragma once
// The screens the framework itself provides, registered once at start:
// `vncalendar` (the date pick), `lookphrase` (the grouped phrase list),
// `showphoto` (the photo form) and, unless an area registered its own, the
// phrase picker `seekphra` over phrase_sv.

namespace vn::framework {

class ScreenRegistry;

void registerScreens(ScreenRegistry& registry);

} // namespace vn::framework
