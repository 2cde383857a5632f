#pragma once
// The window's links to the desktop: SDL's URL opener behind the address
// opener and SDL's clipboard behind the clipboard. Installed only for a real
// window, so offscreen captures and tests never launch a browser.
namespace render {

void InstallSystemLinks();
void RemoveSystemLinks();

}  // namespace render
