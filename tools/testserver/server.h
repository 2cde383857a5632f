#pragma once
// The local game server: REST operations, the socket at /ws and the test
// control under /control/, all on one port of 127.0.0.1 (over TLS too when
// given a certificate), served by one thread (so the state needs no locks).
#include <boost/asio/io_context.hpp>
#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace testserver {

struct ServerOptions {
  std::uint16_t port = 0;  // 0: any free port
  // REST operation name (the client's field name) -> path.
  std::map<std::string, std::string> paths;
  std::chrono::milliseconds pingInterval{2000};
  // The key that verifies the sign-in stand-ins' identity tokens (raw bytes);
  // empty: provider sign-ins are refused.
  std::string signinKey;
  // The key store receipts are signed with (raw bytes); empty: every
  // purchase is refused.
  std::string storeKey;
  // Where accounts and tokens are kept (SQLite); empty: memory only.
  std::string dataDir;
  // How the version request is answered until a control changes it.
  std::string versionMode = "ok";
  // PEM files of the certificate chain and its key. With both, the port
  // serves https and wss besides plain connections; the constructor throws
  // when they cannot be loaded.
  std::string tlsCertFile;
  std::string tlsKeyFile;
};

// The version reply modes: "ok", "refused", "maintenance", "408", "500" and
// "hang" (the request is never answered).
bool IsVersionMode(const std::string& mode);

// The built-in default paths (protocol.h).
std::map<std::string, std::string> DefaultPaths();
// Reads a JSON object of operation name -> path; names it lacks keep their
// default. Throws std::runtime_error with the reason on a bad file.
std::map<std::string, std::string> LoadPaths(const std::string& file);

class Server {
 public:
  Server(boost::asio::io_context& io, ServerOptions options);
  ~Server();
  Server(const Server&) = delete;
  Server& operator=(const Server&) = delete;

  std::uint16_t Port() const;

  struct Impl;

 private:
  std::shared_ptr<Impl> impl_;
};

}  // namespace testserver
