/*
 * Holds the data directory and platform version in function-local statics, which are constructed
 * on first use and so work even during other files' static initialization.
 */
#include "platform/services/device.h"

namespace services {

namespace {

std::string& Directory() {
  static std::string dir;
  return dir;
}

int& ApiLevel() {
  static int level = 0;
  return level;
}

}  // namespace

void SetDataDirectory(const std::string& dir) { Directory() = dir; }
const std::string& DataDirectory() { return Directory(); }

void SetPlatformApiLevel(int level) { ApiLevel() = level; }
int PlatformApiLevel() { return ApiLevel(); }

}  // namespace services
