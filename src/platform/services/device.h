#pragma once
// The phone itself, as far as the stand-ins need it: the directory the app
// may keep files in beside its preferences, and the platform version a
// desktop cannot report on its own.
#include <string>

namespace services {

// Empty: the stand-ins keep what they would write in memory only.
void SetDataDirectory(const std::string& dir);
const std::string& DataDirectory();

// The platform version the bridge answers; 0, the default, is no phone at all.
void SetPlatformApiLevel(int level);
int PlatformApiLevel();

}  // namespace services
