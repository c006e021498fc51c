#pragma once
// Where the running program lives, for the files installed beside it.
#include <string>

namespace platform {

// The folder of the running executable, without a trailing "/"; empty when the
// system does not say.
std::string GetExecutableDirectory();

} // namespace platform
