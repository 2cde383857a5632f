/*
 * Gives the address opener and the clipboard SDL callbacks that return true when SDL reports 0,
 * and otherwise log SDL's error and return false. RemoveSystemLinks undoes InstallSystemLinks by
 * setting both callbacks to null.
 */
#include "platform/render/sdl/sdl_system_links.h"

#include <SDL.h>

#include "platform/services/open_address.h"
#include "platform/util/log.h"

namespace render {

void InstallSystemLinks() {
  services::AddressOpener::Device().SetLauncher([](const std::string& address) {
    if (SDL_OpenURL(address.c_str()) == 0) return true;
    util::LogWarning("SDL could not open the address: ", SDL_GetError());
    return false;
  });
  services::Clipboard::Device().SetWriter([](const std::string& text) {
    if (SDL_SetClipboardText(text.c_str()) == 0) return true;
    util::LogWarning("SDL could not set the clipboard: ", SDL_GetError());
    return false;
  });
}

void RemoveSystemLinks() {
  services::AddressOpener::Device().SetLauncher(nullptr);
  services::Clipboard::Device().SetWriter(nullptr);
}

}  // namespace render
