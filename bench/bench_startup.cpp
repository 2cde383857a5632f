// Start-up: `chiprow --headless --frames 1` from exec to exit, against a
// program that does nothing but is linked to the same shared libraries.
// The two run interleaved (the order alternating), so a noisy machine moves
// both alike; the counters give each median and their ratio.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// Wall time of one run to its exit, output discarded; negative on failure.
double RunSeconds(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const auto& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  const auto start = Clock::now();
  pid_t pid = -1;
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? seconds : -1;
}

double Median(std::vector<double> samples) {
  std::sort(samples.begin(), samples.end());
  return samples[samples.size() / 2];
}

void BM_StartupAgainstEmptyLinkedProgram(benchmark::State& state) {
  std::string dir = (std::filesystem::temp_directory_path() / "chiprow-startup-XXXXXX").string();
  if (!mkdtemp(dir.data())) return state.SkipWithError("cannot make a data directory");
  // Offline, so the run does not depend on a server being there or not.
  setenv("CHIPROW_OFFLINE", "1", 1);
  const std::vector<std::string> project = {CHIPROW_APP_BIN, "--headless", "--frames", "1", "--data-dir", dir};
  const std::vector<std::string> reference = {STARTUP_REFERENCE_BIN};
  // The first run of each fills the page cache; it is not counted.
  if (RunSeconds(project) < 0 || RunSeconds(reference) < 0) {
    std::filesystem::remove_all(dir);
    return state.SkipWithError("a program did not run to a clean exit");
  }
  std::vector<double> projectSamples, referenceSamples;
  bool projectFirst = true;
  for (auto _ : state) {
    double p = 0, r = 0;
    if (projectFirst) {
      p = RunSeconds(project);
      r = RunSeconds(reference);
    } else {
      r = RunSeconds(reference);
      p = RunSeconds(project);
    }
    projectFirst = !projectFirst;
    if (p < 0 || r < 0) {
      state.SkipWithError("a program did not run to a clean exit");
      break;
    }
    projectSamples.push_back(p);
    referenceSamples.push_back(r);
    state.SetIterationTime(p);
  }
  std::filesystem::remove_all(dir);
  if (projectSamples.empty()) return;
  const double p = Median(projectSamples), r = Median(referenceSamples);
  state.counters["project_ms"] = p * 1e3;
  state.counters["reference_ms"] = r * 1e3;
  state.counters["ratio"] = p / r;
}
BENCHMARK(BM_StartupAgainstEmptyLinkedProgram)->UseManualTime()->Iterations(41)->Unit(benchmark::kMillisecond);

}  // namespace
