// chiprow: the command line, the window (or none) and the frame loop.
#include <SDL.h>

#include <charconv>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>

#include <CLI/CLI.hpp>

#include "cardmode/card_game_manager.h"
#include "core/match/game_manager.h"
#include "dicemode/dice_game_manager.h"
#include "lobby/screens/ui_manager.h"
#include "online/server_link.h"
#include "platform/net/ca_file.h"
#include "platform/render/draw_list.h"
#include "platform/render/scene_draw.h"
#include "platform/render/sdl/sdl_audio.h"
#include "platform/render/sdl/sdl_system_links.h"
#include "platform/render/sdl/sdl_renderer.h"
#include "platform/render/sdl/sdl_window.h"
#include "platform/services/device.h"
#include "platform/services/sign_in.h"
#include "platform/util/log.h"
#include "wiring/game_runtime.h"

namespace {

struct Options {
  bool headless = false;
  bool offscreen = false;
  long long frames = 0;  // 0: until the window closes
  std::string screenshot;
  std::string dataDir;
  std::string sceneDir;
  std::string server;  // empty: the configured game server
  std::optional<unsigned long long> seed;
  std::string size = "540x960";
  int width = 540, height = 960;
  std::string practice;  // a practice match to start at launch: "cards" or "dice"
  std::string signinKey;  // the key file the sign-in stand-ins sign with
  std::string caFile;     // the certificates the server is trusted through
  int apiLevel = 0;       // the phone system's level the desktop reports; 0: none
};

int Fail(const std::string& message) {
  std::cerr << "chiprow: " << message << "\n";
  return 1;
}

std::string DefaultDataDir() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/chiprow";
  if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/chiprow";
  return ".chiprow";
}

constexpr int kMinSide = 120, kMaxSide = 8192;

// "WIDTHxHEIGHT" (an upper-case X too) and nothing around it; an empty text
// when it is a usable size, else what is wrong with it.
std::string ParseSize(const std::string& text, int& w, int& h) {
  const auto x = text.find_first_of("xX");
  const auto digits = [](std::string_view part) {
    return !part.empty() && part.find_first_not_of("0123456789") == std::string_view::npos;
  };
  const std::string_view all(text);
  if (x == std::string::npos || !digits(all.substr(0, x)) || !digits(all.substr(x + 1))) {
    return "--size must be WIDTHxHEIGHT, e.g. 540x960 (got '" + text + "')";
  }
  // Digits only by now; too many of them to fit an int is out of range too.
  const auto side = [](std::string_view part) {
    int n = 0;
    return std::from_chars(part.data(), part.data() + part.size(), n).ec == std::errc() ? n : -1;
  };
  const int a = side(all.substr(0, x)), b = side(all.substr(x + 1));
  if (a < kMinSide || b < kMinSide || a > kMaxSide || b > kMaxSide) {
    return "--size " + text + " is out of range: width and height must each be " + std::to_string(kMinSide) +
           " to " + std::to_string(kMaxSide);
  }
  w = a;
  h = b;
  return {};
}

// Two frames that draw the same need no second present.
bool SameFrame(const render::DrawList& a, const render::DrawList& b) {
  if (a.width != b.width || a.height != b.height || a.commands.size() != b.commands.size()) return false;
  for (size_t i = 0; i < a.commands.size(); ++i) {
    const auto& x = a.commands[i];
    const auto& y = b.commands[i];
    if (x.kind != y.kind || x.cx != y.cx || x.cy != y.cy || x.w != y.w || x.h != y.h || x.rotation != y.rotation ||
        x.color.r != y.color.r || x.color.g != y.color.g || x.color.b != y.color.b || x.color.a != y.color.a ||
        x.fill != y.fill || x.fillAmount != y.fillAmount || x.sprite != y.sprite || x.text != y.text ||
        x.fontSize != y.fontSize || x.align != y.align || x.bold != y.bold || x.clipW != y.clipW ||
        x.clipX != y.clipX || x.clipY != y.clipY || x.clipH != y.clipH || x.backdrop != y.backdrop)
      return false;
  }
  return true;
}

// The quit confirmation's quit button ends the app as the phone would.
bool QuitRequested() {
  const auto* screens = lobby::UiManager::instance;
  return screens && screens->quitRequested;
}

// The home screen's practice button of the card mode, pressed at launch.
bool StartPracticeCards() {
  auto* screens = lobby::UiManager::instance;
  if (!screens || !core::GameManager::instance || !cardmode::CardGameManager::instance) return false;
  screens->HomePracticeCardClick();
  return true;
}

// The home screen's practice button of the dice mode, pressed at launch.
bool StartPracticeDice() {
  auto* screens = lobby::UiManager::instance;
  if (!screens || !core::GameManager::instance || !dicemode::DiceGameManager::instance) return false;
  screens->HomePracticeDiceClick();
  return true;
}

int RunHeadless(wiring::GameRuntime& game, const Options& o) {
  if (!o.screenshot.empty()) return Fail("--screenshot needs a renderer: use --offscreen or a window");
  render::DrawList list;
  for (long long f = 0; o.frames == 0 || f < o.frames; ++f) {
    game.Tick(1.0f / 60.0f);
    if (QuitRequested()) break;
    // Headless runs still walk the scene for drawing, so they cost what a frame costs.
    list.width = game.scene().screenWidth;
    list.height = game.scene().screenHeight;
    render::BuildDrawList(game.scene(), list);
  }
  return 0;
}

int RunWindow(wiring::GameRuntime& game, const Options& o, render::SdlWindow& window, render::SdlRenderer& renderer) {
  render::DrawList list, previous;
  using Clock = std::chrono::steady_clock;
  const auto frameTime = std::chrono::microseconds(1000000 / 60);
  auto last = Clock::now();
  for (long long f = 0; o.frames == 0 || f < o.frames; ++f) {
    engine::InputEvents events;
    window.Poll(events);
    if (events.quit) break;
    float dt = 1.0f / 60.0f;
    if (!o.offscreen) {
      const auto now = Clock::now();
      dt = std::min(0.1f, std::chrono::duration<float>(now - last).count());
      last = now;
    }
    if (events.resized || game.scene().screenWidth != renderer.Width() || game.scene().screenHeight != renderer.Height()) {
      events.resized = true;
      events.width = renderer.Width();
      events.height = renderer.Height();
    }
    game.Tick(dt, events);
    if (QuitRequested()) break;
    list.width = game.scene().screenWidth;
    list.height = game.scene().screenHeight;
    render::BuildDrawList(game.scene(), list);
    const bool last_frame = o.frames != 0 && f + 1 == o.frames;
    if (o.offscreen || !SameFrame(list, previous) || last_frame) {
      renderer.Present(list);
      std::swap(list, previous);
    }
    if (!o.offscreen) {
      // Sleep in the event wait until the next frame is due: an idle game
      // costs almost nothing, and input still wakes it at once.
      const auto due = last + frameTime;
      const auto now = Clock::now();
      if (due > now)
        window.WaitEvent(static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(due - now).count()));
    }
  }
  if (!o.screenshot.empty() && !renderer.Screenshot(o.screenshot)) return Fail("could not write " + o.screenshot);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  CLI::App cli{"chiprow: a two-player board game of chips in rows of five"};
  cli.add_flag("--headless", o.headless, "No window: a null renderer, fixed 1/60 s frames; needs --frames");
  cli.add_flag("--offscreen", o.offscreen, "Render offscreen (software), fixed 1/60 s frames; needs --frames");
  cli.add_option("--frames", o.frames, "Stop after N frames (0: when the window closes)");
  cli.add_option("--screenshot", o.screenshot, "Write the last frame as PNG");
  const CLI::Option* dataDirOption = cli.add_option("--data-dir", o.dataDir, "Where preferences are kept");
  cli.add_option("--scene", o.sceneDir, "Scene directory to load")->check(CLI::ExistingDirectory);
  cli.add_option("--seed", o.seed, "Seed of the random generator");
  cli.add_option("--size", o.size, "Window size WxH, each side 120 to 8192");
  cli.add_option("--practice", o.practice, "Start a practice match at launch")->check(CLI::IsMember({"cards", "dice"}));
  cli.add_option("--server", o.server, "Game server to use, e.g. http://127.0.0.1:8480");
  cli.add_option("--signin-key", o.signinKey, "Key file (64 hex digits) the sign-in stand-ins sign with");
  const CLI::Option* caFileOption =
      cli.add_option("--ca-file", o.caFile, "PEM certificates to trust for https/wss instead of the system's");
  cli.add_option("--api-level", o.apiLevel, "The phone system's API level to report (0: none, 33 and up ask for notifications)")
      ->check(CLI::Range(0, 99));
  try {
    cli.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    return cli.exit(e) == 0 ? 0 : 2;
  }
  if (o.frames < 0) return Fail("--frames must be 0 or more (got " + std::to_string(o.frames) + ")");
  if (const std::string sizeError = ParseSize(o.size, o.width, o.height); !sizeError.empty()) return Fail(sizeError);
  if (o.headless && o.offscreen) return Fail("--headless and --offscreen exclude each other");
  // Without a window to close nothing else would end the run.
  if (o.headless && o.frames == 0) return Fail("--headless needs --frames N, N of 1 or more");
  if (o.offscreen && o.frames == 0) return Fail("--offscreen needs --frames N, N of 1 or more");
  if (dataDirOption->count() > 0 && o.dataDir.empty()) {
    return Fail("--data-dir is empty: name a directory, or leave the option out for " + DefaultDataDir());
  }
  if (!o.server.empty() && !online::IsServerUrl(o.server)) {
    return Fail("--server " + o.server + " is no server address: give http://HOST[:PORT] or https://HOST[:PORT]");
  }

  if (caFileOption->count() > 0) {
    if (const std::string problem = net::CheckCaFile(o.caFile); !problem.empty()) return Fail("--ca-file: " + problem);
  }

  if (o.dataDir.empty()) o.dataDir = DefaultDataDir();
  services::SetPlatformApiLevel(o.apiLevel);
  if (!o.signinKey.empty()) {
    std::string keyError;
    if (!services::SignInKey::LoadFile(o.signinKey, &keyError)) return Fail(keyError);
  }

  std::unique_ptr<render::SdlWindow> window;
  std::unique_ptr<render::SdlRenderer> renderer;
  std::unique_ptr<render::SdlAudio> audio;
  std::string error;
  if (!o.headless) {
    if (o.offscreen) setenv("SDL_VIDEODRIVER", "offscreen", 1);
    render::SdlWindow::Options wo;
    wo.width = o.width;
    wo.height = o.height;
    wo.offscreen = o.offscreen;
    window = render::SdlWindow::Create(wo, &error);
    if (!window) return Fail("cannot open a window: " + error);
    render::SdlRenderer::Options ro;
    ro.assetDir = wiring::ShippedAssetDir();
    renderer = render::SdlRenderer::Create(window->Renderer(), ro, &error);
    if (!renderer) return Fail(error);
    if (!o.offscreen) {
      audio = render::SdlAudio::Create(wiring::ShippedAssetDir() + "/sounds.json", &error);
      if (!audio) return Fail(error);
      render::InstallSystemLinks();
    }
  }

  wiring::GameRuntime game;
  wiring::RuntimeOptions ro;
  ro.sceneDir = o.sceneDir;
  ro.dataDir = o.dataDir;
  ro.seed = o.seed;
  ro.serverUrl = o.server;
  ro.caFile = o.caFile;
  // A practice match at launch leaves the start-up and its sign-in out.
  ro.startup = o.practice.empty();
  ro.width = renderer ? renderer->Width() : o.width;
  ro.height = renderer ? renderer->Height() : o.height;
  ro.audio = audio.get();
  std::vector<std::string> errors;
  if (!game.Start(ro, errors)) {
    for (auto& e : errors) std::cerr << "chiprow: " << e << "\n";
    return 1;
  }

  if (o.practice == "cards" && !StartPracticeCards()) return Fail("the scene has no card match to start");
  if (o.practice == "dice" && !StartPracticeDice()) return Fail("the scene has no dice match to start");

  const int rc = o.headless ? RunHeadless(game, o) : RunWindow(game, o, *window, *renderer);
  render::RemoveSystemLinks();
  renderer.reset();
  // The scene's objects need no freeing one by one on the way out.
  game.EndForExit();
  return rc;
}
