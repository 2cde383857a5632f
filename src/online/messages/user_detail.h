#pragma once
// The signed-in account record as the server sends it.
#include <string>

#include "platform/util/json_util.h"

namespace online {

class UserDetail {
 public:
  std::string id;
  std::string name;
  std::string username;
  std::string email;
  int profile = 0;  // avatar index
  int coins = 0;
  bool adspurchased = false;
  std::string auth_type;
  std::string new_username;  // the public username
  int level = 0;             // counted from 0
  int experience = 0;
  std::string accountstatus;
  std::string blocktime;
  std::string globalTimestamp;  // the server's time when it answered

  void FromJson(const util::Json& j);
  void ToJson(util::Json& j) const;
};

}  // namespace online
