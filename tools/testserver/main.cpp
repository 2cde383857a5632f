// chiprow_testserver: the local game server for tests and for two clients on
// one machine. Prints "listening on 127.0.0.1:<port>" once it accepts.
#include <boost/asio/io_context.hpp>
#include <boost/asio/signal_set.hpp>
#include <csignal>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <string>
#include <string_view>

#include "identity_token.h"
#include "server.h"
#include "store.h"

namespace {

// Goes to standard error even for --help, which leaves standard output to the listening line and
// the one-time codes.
void Usage() {
  std::cerr << "usage: chiprow_testserver [--port N] [--paths FILE] [--ping-interval-ms N] [--signin-key FILE]\n"
               "                          [--store-key FILE] [--data-dir DIR] [--version-mode MODE]\n"
               "                          [--tls-cert FILE --tls-key FILE]\n"
               "  --port N              port on 127.0.0.1, 0 (default) for any free one\n"
               "  --paths FILE          JSON object of REST operation name -> path\n"
               "  --ping-interval-ms N  time between the server's socket pings (default 2000)\n"
               "  --signin-key FILE     64 hex digits that verify the sign-in stand-ins' identity tokens;\n"
               "                        without it provider sign-ins are refused\n"
               "  --store-key FILE      64 hex digits that verify store receipts (default: the store key of\n"
               "                        the shipped scene, the one the game's store signs with)\n"
               "  --data-dir DIR        keep accounts and tokens in DIR/testserver.sqlite (default: memory only)\n"
               "  --version-mode MODE   version reply: ok (default), refused, maintenance, 408, 500 or hang\n"
               "  --tls-cert FILE       PEM certificate chain; with --tls-key the port also serves https and wss\n"
               "  --tls-key FILE        PEM private key of the certificate\n";
}

}  // namespace

// Works in two stages, each with its own try block: the options are read and checked, then the
// server is built and run. An exception in either stage prints its message and gives EXIT_FAILURE.
int main(int argc, char** argv) {
  testserver::ServerOptions options;
  try {
    // Set before the loop, so that --paths can replace them.
    options.paths = testserver::DefaultPaths();
    bool storeKeyGiven = false;
    for (int i = 1; i < argc; ++i) {
      const std::string_view arg = argv[i];
      // An option that takes a value matches only when another argument follows. A trailing
      // "--port" therefore reaches the last branch and is reported as incomplete. Each match steps
      // i once more, so the value is not read as an option itself.
      const bool hasValue = i + 1 < argc;
      if (arg == "--port" && hasValue) {
        const int port = std::stoi(argv[++i]);
        // Checked before the cast, which would turn 65536 into 0, and 0 asks for any free port.
        if (port < 0 || port > 65535) throw std::invalid_argument("port out of range");
        options.port = static_cast<std::uint16_t>(port);
      } else if (arg == "--paths" && hasValue) {
        options.paths = testserver::LoadPaths(argv[++i]);
      } else if (arg == "--ping-interval-ms" && hasValue) {
        const int ms = std::stoi(argv[++i]);
        if (ms <= 0) throw std::invalid_argument("ping interval must be above 0");
        options.pingInterval = std::chrono::milliseconds(ms);
      } else if (arg == "--signin-key" && hasValue) {
        options.signinKey = testserver::LoadSigninKey(argv[++i]);
      } else if (arg == "--store-key" && hasValue) {
        options.storeKey = testserver::StoreKeyFromFile(argv[++i]);
        storeKeyGiven = true;
      } else if (arg == "--data-dir" && hasValue) {
        options.dataDir = argv[++i];
        if (options.dataDir.empty()) throw std::invalid_argument("the data directory must not be empty");
      } else if (arg == "--version-mode" && hasValue) {
        options.versionMode = argv[++i];
        if (!testserver::IsVersionMode(options.versionMode)) {
          throw std::invalid_argument("unknown version mode " + options.versionMode);
        }
      } else if (arg == "--tls-cert" && hasValue) {
        options.tlsCertFile = argv[++i];
      } else if (arg == "--tls-key" && hasValue) {
        options.tlsKeyFile = argv[++i];
      } else if (arg == "--help" || arg == "-h") {
        Usage();
        return EXIT_SUCCESS;
      } else {
        std::cerr << "unknown or incomplete option: " << arg << "\n";
        Usage();
        return EXIT_FAILURE;
      }
    }
    // Decided after the loop, since --store-key may stand anywhere on the command line. The inner
    // try block lets the server start without the default key, whereas an exception while reading
    // a key file named by the option reaches the outer handler and ends the start.
    if (!storeKeyGiven) {
      try {
        options.storeKey = testserver::StoreKeyFromScene(testserver::ShippedStoreScene());
      } catch (const std::exception& e) {
        std::cerr << "chiprow_testserver: " << e.what() << "; store purchases are refused\n";
      }
    }
  } catch (const std::exception& e) {
    std::cerr << "chiprow_testserver: " << e.what() << "\n";
    return EXIT_FAILURE;
  }

  // One-time codes go to standard output; a reader that went away must not
  // end the server.
  std::signal(SIGPIPE, SIG_IGN);
  try {
    boost::asio::io_context io;
    testserver::Server server(io, options);
    // Declared after io and server, so it is destroyed before them; io has to outlive both objects
    // that use it.
    boost::asio::signal_set signals(io, SIGINT, SIGTERM);
    // Stopping the context makes run() return, so an interrupt ends main in the normal way and the
    // destructors run.
    signals.async_wait([&io](const boost::system::error_code&, int) { io.stop(); });
    // Printed only once the server has been constructed. std::endl flushes the line, which would
    // otherwise sit in the buffer when a test reads it through a pipe.
    std::cout << "listening on 127.0.0.1:" << server.Port() << std::endl;
    // Blocks while the server works. An exception that escapes a handler comes out of run() and
    // lands in the catch below.
    io.run();
  } catch (const std::exception& e) {
    std::cerr << "chiprow_testserver: " << e.what() << "\n";
    return EXIT_FAILURE;
  }
  return EXIT_SUCCESS;
}
