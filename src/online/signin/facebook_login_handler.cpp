#include "online/signin/facebook_login_handler.h"

namespace online {

FacebookLoginHandler* FacebookLoginHandler::instance = nullptr;

void FacebookLoginHandler::Awake() { instance = this; }

void FacebookLoginHandler::OnDestroy() {
  if (instance == this) instance = nullptr;
}

void FacebookLoginHandler::SignOutFacebookIfNeeded() {}

}  // namespace online
