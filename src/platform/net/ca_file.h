#pragma once
// The certificate file a player may name instead of the system's store.
#include <string>

namespace net {

// Empty when `file` can be read and holds at least one PEM certificate; else
// why it cannot serve as the trusted certificates, for the user.
std::string CheckCaFile(const std::string& file);

}  // namespace net
