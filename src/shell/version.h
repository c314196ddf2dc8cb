#pragma once
// The program's version as the settings and the change log record it.

namespace vn::shell {

inline constexpr auto kVerno = "07.01.0058";
inline constexpr auto kPrgver = "DBF";

} // namespace vn::shell
