#pragma once

namespace app {

// The release number, "+" and the build identifier (the checkout's short revision, "unknown" outside one); the
// same static text on every call.
const char* buildVersion();

// False in sanitized and Debug builds, true in the shipped configuration.
bool releaseBuild();

} // namespace app
