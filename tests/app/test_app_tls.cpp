// The app against a server that speaks only TLS to it: --ca-file is what
// makes the server trusted.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "../../tools/testserver/protocol.h"
#include "support/test_certificates.h"
#include "support/testserver_process.h"

namespace {

namespace fs = std::filesystem;

// Runs the app until its output holds `wanted` or the time is up, then ends
// it; returns what it printed.
std::string RunAppUntil(std::vector<std::string> args, const std::string& wanted) {
  // The program's path goes in front because execv takes argv[0] from this list.
  args.insert(args.begin(), CHIPROW_APP_BIN);
  int out[2];
  if (pipe(out) != 0) return {};
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(out[1], STDOUT_FILENO);
    dup2(out[1], STDERR_FILENO);
    // After dup2 the child writes through its standard streams, so both original descriptors can
    // go.
    close(out[0]);
    close(out[1]);
    std::vector<char*> argv;
    for (auto& arg : args) argv.push_back(arg.data());
    // execv finds the end of the arguments by this null pointer.
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    // Reached only when execv fails; _exit leaves without running the cleanup copied from the test
    // process.
    _exit(127);
  }
  // While the parent held a write end, read would never report the end of the output, even after
  // the app had gone.
  close(out[1]);
  std::string output;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (output.find(wanted) == std::string::npos && std::chrono::steady_clock::now() < deadline) {
    pollfd pfd{out[0], POLLIN, 0};
    // Waits at most 100 ms at a time, so a silent app cannot carry the loop far past the deadline.
    if (poll(&pfd, 1, 100) <= 0) continue;
    char buffer[4096];
    const ssize_t n = read(out[0], buffer, sizeof buffer);
    if (n <= 0) break;
    output.append(buffer, static_cast<std::size_t>(n));
  }
  kill(pid, SIGKILL);
  // Collects the killed child, so that no zombie process stays behind.
  waitpid(pid, nullptr, 0);
  close(out[0]);
  return output;
}

TEST(AppOverTls, TheStartUpReachesAnHttpsServerOnlyThroughTheCaFile) {
  const testsupport::TestCertificates certificates;
  const testsupport::TestServerProcess server(
      {"--tls-cert", certificates.ServerCertFile(), "--tls-key", certificates.ServerKeyFile()});
  const std::string versionPath(testserver::protocol::DefaultPath("versionUrl"));
  struct Case {
    const char* name;
    std::vector<std::string> trust;
    std::string wanted;  // the app's log line of the version check
    // Zero where trust fails: the TLS handshake breaks off before any HTTP request is sent.
    int versionRequests;  // as the server counted them
  };
  const std::vector<Case> cases = {
      {"the CA file", {"--ca-file", certificates.CaFile()}, versionPath + " -> 200", 1},
      {"the system store", {}, versionPath + " failed", 0},
      {"another CA's file", {"--ca-file", certificates.OtherCaFile()}, versionPath + " failed", 0},
  };
  int run = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // One server serves all three cases, so its counts are cleared before each.
    server.Control("reset");
    // Each run gets a fresh directory, data0 to data2, so nothing carries over from the run
    // before.
    const std::string dataDir = (fs::path(certificates.Dir()) / ("data" + std::to_string(run++))).string();
    // Far more frames than needed: RunAppUntil ends the app once the wanted line appears.
    std::vector<std::string> args = {"--headless", "--frames", "100000", "--data-dir", dataDir,
                                     "--server", "https://127.0.0.1:" + std::to_string(server.Port())};
    args.insert(args.end(), c.trust.begin(), c.trust.end());
    const std::string output = RunAppUntil(args, c.wanted);
    EXPECT_NE(output.find(c.wanted), std::string::npos) << output;
    const auto counts = server.Control("requests").at("counts");
    EXPECT_EQ(counts.value(versionPath, 0), c.versionRequests) << counts.dump();
  }
}

}  // namespace
