/*
 * Holds one account as plain values and maps each to its JSON member through a single table. The
 * defaults stand for an account that has not been filled in yet: empty texts, zero counts, no
 * purchase.
 */
#pragma once
// The signed-in account record as the server sends it.
#include <string>

#include "platform/util/json_util.h"

namespace core {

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

  // The quoted names are the wire format and must stay as the server spells them, mixed styles
  // included; a C++ field can be renamed if only its pointer here follows. A new field needs its
  // own entry to take part in the mapping.
  static constexpr auto Members() {
    using R = UserDetail;
    return util::Members(
        util::Member("id", &R::id),
        util::Member("name", &R::name),
        util::Member("username", &R::username),
        util::Member("email", &R::email),
        util::Member("profile", &R::profile),
        util::Member("coins", &R::coins),
        util::Member("adspurchased", &R::adspurchased),
        util::Member("auth_type", &R::auth_type),
        util::Member("new_username", &R::new_username),
        util::Member("level", &R::level),
        util::Member("experience", &R::experience),
        util::Member("accountstatus", &R::accountstatus),
        util::Member("blocktime", &R::blocktime),
        util::Member("globalTimestamp", &R::globalTimestamp));
  }
};

}  // namespace core
