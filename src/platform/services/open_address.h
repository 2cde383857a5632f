#pragma once
// Opening an address in the phone's browser, mail app or store. Only https
// and mailto addresses are opened: any other scheme could start an app or
// read a file. Every address opened is remembered; the app installs a
// launcher (the window's URL opener), tests and headless runs launch nothing.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace services {

class AddressOpener {
 public:
  static AddressOpener& Device();

  // True when the address was accepted (and launched, when a launcher is set).
  bool Open(const std::string& address);

  using Launcher = std::function<bool(const std::string& address)>;
  void SetLauncher(Launcher launcher) { launcher_ = std::move(launcher); }

  // Every address opened, oldest first.
  const std::vector<std::string>& opened() const { return opened_; }
  void Clear() { opened_.clear(); }

 private:
  std::vector<std::string> opened_;
  Launcher launcher_;
};

// An address that may be opened when it came from outside the app: https
// with a host.
bool IsSecureWebAddress(const std::string& address);
// The address escaping of a form field: letters, digits and - _ . ~ stay,
// a space becomes '+', every other byte %XX.
std::string EscapeAddressText(std::string_view text);

// https with a host, or mailto with a recipient; no spaces or control
// characters (they must arrive escaped).
bool IsOpenableAddress(const std::string& address);

// The system clipboard. Text put there is remembered; the app installs the
// window's clipboard as the writer.
class Clipboard {
 public:
  static Clipboard& Device();

  // True when the text reached the clipboard (or was remembered, without a writer).
  bool SetText(const std::string& text);
  const std::string& text() const { return text_; }

  using Writer = std::function<bool(const std::string& text)>;
  void SetWriter(Writer writer) { writer_ = std::move(writer); }
  void Clear() { text_.clear(); }

 private:
  std::string text_;
  Writer writer_;
};

}  // namespace services
