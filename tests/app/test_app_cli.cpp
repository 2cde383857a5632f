// The app as a user starts it: options, bad input, screenshots.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/storage/preference_store.h"

namespace {

namespace fs = std::filesystem;

// Runs the built app as a child process through the shell and judges it by its exit code, its
// merged output and the files it leaves. Each test gets a temporary directory from the fixture,
// puts scenes or a preference store in it, and passes its paths to the app as options. Bad input
// is a table of cases sharing one test body, which expects a plain error exit and a given piece of
// text. Other tests open the preference store in the test process, before, during or after a run,
// to check what the app kept.
struct RunResult {
  int code = -1;
  std::string output;  // stdout and stderr together
};

// The arguments are pasted into a shell command unescaped, so callers quote what the shell must
// keep: '' arrives as an empty argument. Returns only after the app has ended, so its files can be
// read at once.
RunResult RunApp(const std::string& args) {
  // A run that never ends would hang the suite; timeout makes it a failure.
  const std::string cmd = std::string("SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy timeout 60 ") +
                          CHIPROW_APP_BIN + " " + args + " 2>&1";
  // If popen fails, the result keeps code -1 and empty output, which fails a test that expects 0.
  RunResult r;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return r;
  char buf[4096];
  // Reads to the end of the output before pclose, so a run that prints more than the pipe holds
  // cannot block on a full pipe.
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.output.append(buf, n);
  const int status = pclose(p);
  // Death by a signal maps to 128 plus its number, the shell's own convention: signal 11 gives 139
  // by either route. So codes of 128 and up mean a crash, while an expired timeout gives 124.
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return r;
}

// Gives each test an empty directory of its own, named after the process and the test, so that
// parallel runs do not meet.
class AppTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("chiprow_app_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    // A parameterised test's name holds a slash, as in
    // "GivesOneClearMessageAndANonZeroExit/BadSize", so the path can be two levels deep and needs
    // create_directories.
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  // The fixture does not create this directory; a test that passes it on untouched also checks
  // that the app makes it.
  std::string Data() const { return (dir_ / "data").string(); }
  fs::path dir_;
};

TEST_F(AppTest, HeadlessRunOfTheShippedSceneExitsCleanly) {
  const RunResult r = RunApp("--headless --frames 30 --seed 7 --data-dir " + Data());
  EXPECT_EQ(r.code, 0) << r.output;
  EXPECT_TRUE(fs::exists(dir_ / "data" / "prefs.db"));
  // The struct keyword is needed because stat is also the name of a function.
  struct stat st {};
  ASSERT_EQ(::stat((dir_ / "data" / "prefs.db").c_str(), &st), 0);
  // The mask keeps only the permission bits; 0600 means that only the owner may read or write the
  // preferences.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

// One rejected command line. The name becomes part of the test's name, so it must be unique and
// hold only letters, digits or underscores.
struct BadInput {
  const char* name;
  std::string args;
  const char* message;  // part of the one clear line the user gets
};

// WithParamInterface adds just the parameter; TestWithParam would bring in a second
// ::testing::Test base beside the one from AppTest.
class AppBadInput : public AppTest, public ::testing::WithParamInterface<BadInput> {};

TEST_P(AppBadInput, GivesOneClearMessageAndANonZeroExit) {
  const BadInput& c = GetParam();
  // Works on a copy because the parameter is const. Each pass replaces the first @ left, so
  // "--data-dir @/d --scene @/bad_scene" takes two passes.
  std::string args = c.args;
  // The parameter names a path under the per-test directory as @.
  for (size_t at; (at = args.find('@')) != std::string::npos;) args.replace(at, 1, dir_.string());
  // All fixtures are set out for every case, whichever one its arguments name.
  fs::create_directories(dir_ / "bad_scene");
  // The text breaks off after a comma, so it cannot parse. The temporary stream closes at the end
  // of the statement, which puts the text on disk before the app starts.
  std::ofstream(dir_ / "bad_scene" / "a.json") << "{ \"objects\": [ { \"name\": \"X\", ";
  // Serves two cases: as a parent under which no directory can be made (a_file/sub), and as a
  // readable file without a certificate.
  std::ofstream(dir_ / "a_file") << "not a directory";
  fs::create_directories(dir_ / "typed_scene");
  // This one parses, but the name is a number and the layer, 1e10, is past a 32-bit integer. The
  // case looks only for the complaint about the name.
  std::ofstream(dir_ / "typed_scene" / "a.json") << R"({"objects": [{"name": 5}, {"name": "N", "layer": 1e10}]})";
  const RunResult r = RunApp(args);
  EXPECT_NE(r.code, 0) << r.output;
  // A crash also exits non-zero, so the upper bound is what tells a refusal from a signal.
  EXPECT_LT(r.code, 128) << "crashed: " << r.output;
  EXPECT_NE(r.output.find(c.message), std::string::npos) << r.output;
}

// The messages are matched as substrings, so a case pins only as much wording as it gives. Quotes
// inside the arguments are for the shell: ' 540x960' reaches the app with its leading space. The
// case with -1 frames ends in a newline, so nothing may follow the message on its line.
INSTANTIATE_TEST_SUITE_P(
    Cases, AppBadInput,
    ::testing::Values(
        BadInput{"UnknownOption", "--headless --frames 1 --no-such-option", "no-such-option"},
        BadInput{"MalformedSceneFile", "--headless --frames 1 --data-dir @/d --scene @/bad_scene", "not valid JSON"},
        BadInput{"SceneValueOfTheWrongType", "--headless --frames 1 --data-dir @/d --scene @/typed_scene",
                 "name must be a text"},
        BadInput{"MissingSceneDirectory", "--headless --frames 1 --scene @/nowhere", "nowhere"},
        // The whole line, so a doubled prefix shows.
        BadInput{"DataDirThatCannotBeCreated", "--headless --frames 1 --data-dir @/a_file/sub",
                 "chiprow: preferences: cannot create the data directory"},
        BadInput{"EmptyDataDir", "--headless --frames 1 --data-dir ''", "--data-dir is empty"},
        BadInput{"BadSize", "--headless --frames 1 --size 12", "--size must be WIDTHxHEIGHT, e.g. 540x960 (got '12')"},
        BadInput{"SizeWithAThirdSide", "--headless --frames 1 --size 540x960x3", "(got '540x960x3')"},
        BadInput{"SizeWithALeadingSpace", "--headless --frames 1 --size ' 540x960'", "(got ' 540x960')"},
        BadInput{"SizeWithASign", "--headless --frames 1 --size +540x960", "(got '+540x960')"},
        BadInput{"SizeOfNothing", "--headless --frames 1 --size 0x0",
                 "--size 0x0 is out of range: width and height must each be 120 to 8192"},
        BadInput{"SizePastTheLargest", "--headless --frames 1 --size 100000x100000",
                 "--size 100000x100000 is out of range"},
        BadInput{"SizePastAnInteger", "--headless --frames 1 --size 540x99999999999", "is out of range"},
        BadInput{"FramesBelowZero", "--headless --frames -1", "chiprow: --frames must be 0 or more (got -1)\n"},
        BadInput{"HeadlessWithoutFrames", "--headless --data-dir @/d", "--headless needs --frames N, N of 1 or more"},
        BadInput{"HeadlessWithNoFrames", "--headless --frames 0 --data-dir @/d", "--headless needs --frames N"},
        BadInput{"OffscreenWithoutFrames", "--offscreen --data-dir @/d", "--offscreen needs --frames N"},
        BadInput{"ServerWithoutAHost", "--headless --frames 1 --server http://",
                 "--server http:// is no server address: give http://HOST[:PORT] or https://HOST[:PORT]"},
        BadInput{"ServerWithOnlyAPort", "--headless --frames 1 --server https://:8480/", "is no server address"},
        BadInput{"ServerOfAnotherScheme", "--headless --frames 1 --server ftp://h", "is no server address"},
        BadInput{"CaFileMissing", "--headless --frames 1 --data-dir @/d --ca-file @/nowhere.pem",
                 "--ca-file: cannot read the certificate file"},
        BadInput{"CaFileWithoutCertificates", "--headless --frames 1 --data-dir @/d --ca-file @/a_file",
                 "/a_file holds no PEM certificate"},
        BadInput{"CaFileEmpty", "--headless --frames 1 --data-dir @/d --ca-file ''",
                 "--ca-file: the certificate file name is empty"},
        BadInput{"ApiLevelPastThePlatforms", "--headless --frames 1 --data-dir @/d --api-level 100", "--api-level"},
        BadInput{"ApiLevelThatIsNoNumber", "--headless --frames 1 --data-dir @/d --api-level high", "--api-level"},
        BadInput{"ScreenshotWithoutRenderer", "--headless --frames 1 --data-dir @/d --screenshot @/x.png",
                 "--screenshot"}),
    [](const auto& info) { return std::string(info.param.name); });

// The edges of what the options take still start the game.
TEST_F(AppTest, TheSmallestAndLargestSizesAndAServerWithAHostStart) {
  // Both limits, 120 and 8192, are tried on each side, once with a capital X as separator. No
  // server is started here: the addresses only have to be accepted.
  for (const std::string args : {"--size 120X8192 --server http://127.0.0.1:9", "--size 8192x120 --server https://h/"}) {
    const RunResult r = RunApp("--headless --frames 2 --data-dir " + Data() + " " + args);
    EXPECT_EQ(r.code, 0) << args << ": " << r.output;
  }
}

TEST_F(AppTest, ASecondGameOnTheSameDataDirectorySaysSoAndLeavesItsValues) {
  {
    // The inner scope ends this store before the next one opens the same directory.
    storage::PreferenceStore seed;
    ASSERT_TRUE(seed.Open(Data()));
    seed.SetInt("Coins", 4242);
  }
  // A running game holds the directory; this store stands in for it.
  storage::PreferenceStore running;
  ASSERT_TRUE(running.Open(Data()));
  const RunResult second = RunApp("--headless --frames 5 --data-dir " + Data());
  EXPECT_NE(second.code, 0) << second.output;
  EXPECT_LT(second.code, 128) << second.output;
  EXPECT_NE(second.output.find("already running"), std::string::npos) << second.output;
  // Exactly one newline means the refusal is a single line, with no further errors after it.
  EXPECT_EQ(std::count(second.output.begin(), second.output.end(), '\n'), 1) << second.output;
  // The directory must be released before the next run, which is expected to start normally.
  running.Close();

  const RunResult alone = RunApp("--headless --frames 5 --data-dir " + Data());
  EXPECT_EQ(alone.code, 0) << alone.output;
  storage::PreferenceStore after;
  ASSERT_TRUE(after.Open(Data()));
  // Neither the refused run nor the normal one may have replaced the seeded value.
  EXPECT_EQ(after.GetInt("Coins"), 4242);
}

// One run must report three separate faults, so loading may not stop at the first: an unknown
// component type on A, an unknown field on B, and a number where C's sprite needs a text.
TEST_F(AppTest, ASceneWithUnknownTypesFieldsAndReferencesListsThemAll) {
  fs::create_directories(dir_ / "scene");
  std::ofstream(dir_ / "scene" / "a.json") << R"({"objects": [
    {"name": "A", "components": [{"type": "NoSuchComponent"}]},
    {"name": "B", "components": [{"type": "Camera", "orthographicSize": 5, "zoom": 2}]},
    {"name": "C", "components": [{"type": "SpriteRenderer", "sprite": 3}]}
  ]})";
  const RunResult r = RunApp("--headless --frames 1 --data-dir " + Data() + " --scene " + (dir_ / "scene").string());
  EXPECT_NE(r.code, 0);
  EXPECT_NE(r.output.find("a.json: /A: unknown component type 'NoSuchComponent'"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("/B [Camera]: unknown field 'zoom'"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("/C [SpriteRenderer].sprite: expected a text"), std::string::npos) << r.output;
}

TEST_F(AppTest, ACorruptPreferenceFileIsMovedAsideAndTheGameStarts) {
  // An output stream does not create missing directories, so the data directory has to exist
  // before the bad file is written.
  fs::create_directories(dir_ / "data");
  std::ofstream(dir_ / "data" / "prefs.db") << "this is not a database, not even close to one";
  const RunResult r = RunApp("--headless --frames 2 --data-dir " + Data());
  EXPECT_EQ(r.code, 0) << r.output;
  EXPECT_TRUE(fs::exists(dir_ / "data" / "prefs.db.corrupt-1")) << r.output;
}

TEST_F(AppTest, OffscreenScreenshotIsAPngOfTheWindowSize) {
  const std::string png = (dir_ / "out.png").string();
  // Uses --offscreen because a screenshot needs a renderer; the bad input cases expect --headless
  // to refuse one.
  const RunResult r = RunApp("--offscreen --frames 5 --size 360x640 --data-dir " + Data() + " --screenshot " + png);
  ASSERT_EQ(r.code, 0) << r.output;
  std::ifstream in(png, std::ios::binary);
  // 24 bytes reach to the end of the height: 8 of signature, 4 of chunk length, 4 of chunk type,
  // then 4 each for width and height. Zero filling makes a short file fail the checks below.
  char header[24] = {};
  in.read(header, sizeof header);
  // The first signature byte is not a letter, so the name starts at offset 1.
  ASSERT_EQ(std::string(header + 1, 3), "PNG");
  // PNG stores numbers with the high byte first. The bytes are read as unsigned so that those of
  // 128 and up do not turn negative: 640 is 0, 0, 2, 128, and 2 * 256 + 128 gives it back.
  auto be32 = [&](int at) {
    const auto* b = reinterpret_cast<const unsigned char*>(header + at);
    return (b[0] << 24) | (b[1] << 16) | (b[2] << 8) | b[3];
  };
  EXPECT_EQ(be32(16), 360);
  EXPECT_EQ(be32(20), 640);
}

}  // namespace
