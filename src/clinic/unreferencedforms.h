#pragma once
// Four clinic windows that nothing in the program opens, registered by
// name with their captions and controls: the multi-select code list
// `lookicdbrs1`, the detail entry `icdi`, the detail text window `mdetail`
// (form set `accdel`) and the attachment window `attachment`. Where they
// would bind fields that no table of theirs holds, the controls bind
// nothing, so a window opened by name reads and changes nothing.

namespace vn::framework {
class ScreenRegistry;
}

namespace vn::clinic {

void registerUnreferencedForms(framework::ScreenRegistry& registry);

} // namespace vn::clinic
