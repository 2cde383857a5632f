/*
 * Checks the logger at three points: the redaction function called directly on a table of inputs,
 * the on/off switch, and the sink that receives finished lines. The fixture installs a sink that
 * records level and text in a vector, and the tests log through the helper functions and then read
 * that vector. Switch and sink belong to the whole process, so the fixture sets them before a test
 * and puts them back after it.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/util/log.h"

namespace {

using util::Log;
using util::LogLevel;

struct Captured {
  LogLevel level;
  std::string line;
};

class LogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::SetEnabled(true);
    // The lambda holds a pointer to this fixture, so TearDown has to remove the sink before the
    // fixture is destroyed.
    Log::SetSink([this](LogLevel level, const std::string& line) {
      lines.push_back({level, line});
    });
  }
  void TearDown() override {
    Log::ResetSink();
    Log::SetEnabled(true);
  }
  std::vector<Captured> lines;
};

struct RedactCase {
  const char* input;
  const char* expected;
};

TEST(LogRedact, MasksCredentialsAndKeepsEverythingElse) {
  // The rows fix where a masked value ends: at the line break for a header, at the closing quote
  // for a quoted value, at the ampersand in a query. In the accessToken row the value contains an
  // escaped quote, so masking must run past it to the real closing quote.
  const RedactCase cases[] = {
      {"Authorization: Bearer abc.def-123", "Authorization: ***"},
      {"> authorization: Basic dXNlcjpwYXNz\r\nHost: example.test",
       "> authorization: ***\r\nHost: example.test"},
      {"retrying with Bearer eyJhbGciOi.J9_x+y/z= now", "retrying with Bearer *** now"},
      {"bearer\tabc", "bearer\t***"},
      {R"({"access_token":"s3cr3t","coins":5})", R"({"access_token":"***","coins":5})"},
      {R"({"accessToken": "ab\"cd", "name":"Ann"})", R"({"accessToken": "***", "name":"Ann"})"},
      {R"({"ID_TOKEN":"x","refresh_token":"y"})", R"({"ID_TOKEN":"***","refresh_token":"***"})"},
      {R"({"password":1234,"level":3})", R"({"password":***,"level":3})"},
      {R"({"secret" : "x"})", R"({"secret" : "***"})"},
      {R"({"Authorization":"Bearer abc"})", R"({"Authorization":"***"})"},
      {"GET /login?token=abc123&user=ann", "GET /login?token=***&user=ann"},
      {"idToken: xyz then more", "idToken: *** then more"},
      {"'password': 'hunter2'", "'password': '***'"},
      {R"({"data":"{\"token\":\"abc\",\"x\":1}"})", R"({"data":"{\"token\":\"***\",\"x\":1}"})"},
      // Look-alike names are ordinary data.
      {R"({"tokenCount":3,"gameCode":"AB12","mytoken":"x","token_type":"t"})",
       R"({"tokenCount":3,"gameCode":"AB12","mytoken":"x","token_type":"t"})"},
      {"token expired, please sign in", "token expired, please sign in"},
      {"Bearer", "Bearer"},
      {"token=", "token="},
      {"", ""},
  };
  for (const RedactCase& c : cases) {
    EXPECT_EQ(Log::Redact(c.input), c.expected) << "input: " << c.input;
  }
}

TEST_F(LogTest, SwitchSilencesInfoAndWarningsButNotErrors) {
  Log::SetEnabled(false);
  EXPECT_FALSE(Log::Enabled());
  util::LogInfo("info ", 1);
  util::LogWarning("warning ", 2);
  util::LogError("error ", 3);
  // Just the error arrived, at index 0. The vector is not cleared later, so the next two lines
  // land at indices 1 and 2.
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].level, LogLevel::Error);
  EXPECT_EQ(lines[0].line, "error 3");

  Log::SetEnabled(true);
  util::LogInfo("info ", 4);
  util::LogWarning("warning ", 5);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[1].level, LogLevel::Info);
  EXPECT_EQ(lines[1].line, "info 4");
  EXPECT_EQ(lines[2].level, LogLevel::Warning);
}

TEST_F(LogTest, LinesAreRedactedBeforeTheSink) {
  util::LogInfo("POST /auth ", R"({"idToken":"very-secret"})", " Authorization: Bearer tkn");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].line.find("very-secret"), std::string::npos);
  EXPECT_EQ(lines[0].line.find("tkn"), std::string::npos);
  EXPECT_NE(lines[0].line.find("POST /auth"), std::string::npos);
}

TEST_F(LogTest, DefaultSinkWritesToStderrWithLevelPrefix) {
  // Drops the recording sink, otherwise nothing would reach stderr.
  Log::ResetSink();
  ::testing::internal::CaptureStderr();
  util::LogInfo("hello");
  util::LogWarning("token=abc");
  util::LogError("boom");
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "[info] hello\n[warning] token=***\n[error] boom\n");
}

TEST_F(LogTest, LinesFromSeveralThreadsArriveWhole) {
  constexpr int kPerThread = 2000;
  const auto writer = [](char tag) {
    for (int i = 0; i < kPerThread; ++i) util::LogInfo(std::string(32, tag), i);
  };
  std::thread a(writer, 'a');
  std::thread b(writer, 'b');
  a.join();
  b.join();
  // The recording sink appends without a lock of its own, so the 4000 lines depend on the logger
  // calling it from one thread at a time.
  ASSERT_EQ(lines.size(), 2u * kPerThread);
  for (const Captured& c : lines) {
    // 32 tag letters plus at least one digit, as in the line for i = 0.
    ASSERT_GE(c.line.size(), 33u);
    // A line mixed from both threads would hold a letter that differs from its first.
    EXPECT_EQ(c.line.substr(0, 32), std::string(32, c.line[0]));
  }
}

}  // namespace
