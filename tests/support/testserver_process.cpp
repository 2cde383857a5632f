/*
 * Runs the test server as a child process and talks to it over loopback. The constructor forks,
 * starts the binary and learns the port from the first line on the child's standard output; the
 * URLs and requests are built on that port. The process id is shared by Kill and the destructor,
 * and a value of zero or less means there is no child left to stop.
 */
#include "support/testserver_process.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <stdexcept>
#include <thread>

#include "../../tools/testserver/protocol.h"

#ifndef CHIPROW_TESTSERVER_BIN
#error "CHIPROW_TESTSERVER_BIN must name the chiprow_testserver binary"
#endif

namespace testsupport {

namespace beast = boost::beast;
namespace http = boost::beast::http;
using tcp = boost::asio::ip::tcp;

namespace {

// Reads the first line the server prints, waiting at most `timeout`.
std::string ReadLine(int fd, std::chrono::milliseconds timeout) {
  // The deadline is fixed once, so output that trickles in byte by byte cannot stretch the wait.
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  std::string line;
  while (line.empty() || line.back() != '\n') {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    pollfd pfd{fd, POLLIN, 0};
    if (poll(&pfd, 1, static_cast<int>(left.count())) <= 0) break;
    char c;
    // A read of 0 is the end of the pipe, which comes at once when the child exits early. The
    // caller then gets whatever part of the line had arrived.
    if (read(fd, &c, 1) != 1) break;
    line += c;
  }
  return line;
}

}  // namespace

TestServerProcess::TestServerProcess(std::vector<std::string> extraArgs) {
  int out[2];
  if (pipe(out) != 0) throw std::runtime_error("pipe failed");
  std::vector<std::string> args = {CHIPROW_TESTSERVER_BIN, "--port", "0"};
  args.insert(args.end(), extraArgs.begin(), extraArgs.end());

  pid_ = fork();
  if (pid_ < 0) throw std::runtime_error("fork failed");
  if (pid_ == 0) {
    dup2(out[1], STDOUT_FILENO);
    close(out[0]);
    close(out[1]);
    std::vector<char*> argv;
    for (auto& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    // _exit leaves out the exit handlers and buffered output that the child copied from the test
    // process.
    _exit(127);
  }
  // While the parent held this write end open, the pipe would not end with the child's death and a
  // failed start would take the full five seconds.
  close(out[1]);
  const std::string line = ReadLine(out[0], std::chrono::seconds(5));
  close(out[0]);
  const std::string prefix = "listening on 127.0.0.1:";
  if (line.rfind(prefix, 0) != 0) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    throw std::runtime_error("chiprow_testserver did not start (" + std::string(CHIPROW_TESTSERVER_BIN) +
                             "): '" + line + "'");
  }
  port_ = static_cast<std::uint16_t>(std::stoi(line.substr(prefix.size())));
}

TestServerProcess::~TestServerProcess() {
  if (pid_ <= 0) return;
  kill(pid_, SIGTERM);
  // Up to 200 waits of 10 ms give the server about two seconds to stop on SIGTERM before it is
  // killed. A successful waitpid also reaps it, so no zombie stays behind.
  for (int i = 0; i < 200; ++i) {
    if (waitpid(pid_, nullptr, WNOHANG) == pid_) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  kill(pid_, SIGKILL);
  waitpid(pid_, nullptr, 0);
}

void TestServerProcess::Kill() {
  if (pid_ <= 0) return;
  kill(pid_, SIGKILL);
  waitpid(pid_, nullptr, 0);
  // Makes a second Kill and the destructor return early, so neither signals a process id that has
  // been reaped.
  pid_ = -1;
}

std::string TestServerProcess::BaseUrl() const { return "http://127.0.0.1:" + std::to_string(port_); }

std::string TestServerProcess::SocketUrl() const { return "ws://127.0.0.1:" + std::to_string(port_) + "/ws"; }

PlainReply TestServerProcess::Post(const std::string& path, const std::string& body, const std::string& token) const {
  boost::asio::io_context io;
  beast::tcp_stream stream(io);
  stream.expires_after(std::chrono::seconds(5));
  stream.connect(tcp::endpoint(boost::asio::ip::make_address("127.0.0.1"), port_));
  // 11 stands for HTTP/1.1.
  http::request<http::string_body> request{http::verb::post, path, 11};
  request.set(http::field::host, "127.0.0.1");
  request.set(http::field::content_type, "application/json");
  if (!token.empty()) request.set(http::field::authorization, "Bearer " + token);
  request.body() = body;
  request.prepare_payload();
  http::write(stream, request);
  beast::flat_buffer buffer;
  http::response<http::string_body> response;
  http::read(stream, buffer, response);
  beast::error_code ignored;
  // The reply is already read in full, so an error while closing does not matter.
  stream.socket().shutdown(tcp::socket::shutdown_both, ignored);
  return {response.result_int(), response.body()};
}

nlohmann::json TestServerProcess::Control(const std::string& name, const nlohmann::json& body) const {
  const PlainReply reply = Post("/control/" + name, body.dump());
  return nlohmann::json::parse(reply.body);
}

Guest TestServerProcess::CreateGuest() const {
  const std::string path(testserver::protocol::DefaultPath("generateGuest"));
  const auto reply = nlohmann::json::parse(Post(path, "{}").body);
  return {reply.at("userId").get<std::string>(), reply.at("accessToken").get<std::string>()};
}

bool PumpUntil(const std::function<bool()>& done, const std::function<void()>& pump,
               std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  // The condition is tested before the clock, so one met by the last pump still counts, and one
  // that holds from the start pumps nothing.
  while (!done()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    pump();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

}  // namespace testsupport
