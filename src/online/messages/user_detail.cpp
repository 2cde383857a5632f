/*
 * Turns an account record into JSON and back, one member per field, with the member named exactly
 * like the field. The two lists have to stay in step: a field added to only one of them would be
 * read but not written, or the reverse.
 */
#include "online/messages/user_detail.h"

namespace online {

void UserDetail::FromJson(const util::Json& j) {
  util::Read(j, "id", id);
  util::Read(j, "name", name);
  util::Read(j, "username", username);
  util::Read(j, "email", email);
  util::Read(j, "profile", profile);
  util::Read(j, "coins", coins);
  util::Read(j, "adspurchased", adspurchased);
  util::Read(j, "auth_type", auth_type);
  util::Read(j, "new_username", new_username);
  util::Read(j, "level", level);
  util::Read(j, "experience", experience);
  util::Read(j, "accountstatus", accountstatus);
  util::Read(j, "blocktime", blocktime);
  util::Read(j, "globalTimestamp", globalTimestamp);
}

// The members go into the value the caller passes in; nothing here resets it first.
void UserDetail::ToJson(util::Json& j) const {
  util::Write(j, "id", id);
  util::Write(j, "name", name);
  util::Write(j, "username", username);
  util::Write(j, "email", email);
  util::Write(j, "profile", profile);
  util::Write(j, "coins", coins);
  util::Write(j, "adspurchased", adspurchased);
  util::Write(j, "auth_type", auth_type);
  util::Write(j, "new_username", new_username);
  util::Write(j, "level", level);
  util::Write(j, "experience", experience);
  util::Write(j, "accountstatus", accountstatus);
  util::Write(j, "blocktime", blocktime);
  util::Write(j, "globalTimestamp", globalTimestamp);
}

}  // namespace online
