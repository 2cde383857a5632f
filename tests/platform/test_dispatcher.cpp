/*
 * Checks that posted actions run on the thread that calls Drain, in the order they were posted,
 * and that none is lost or repeated. Post only queues; Drain runs what was queued when it began
 * and returns how many actions it took, leaving later posts for the next call. The actions capture
 * the test's locals by reference, so those locals must live until the last Drain.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <numeric>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/net/main_thread_dispatcher.h"

namespace {

TEST(MainThreadDispatcher, RunsInPostingOrderAndDefersWhatIsPostedWhileDraining) {
  net::MainThreadDispatcher dispatcher;
  std::vector<std::string> ran;
  dispatcher.Post([&] {
    ran.push_back("a");
    dispatcher.Post([&] { ran.push_back("c"); });
  });
  dispatcher.Post([&] { ran.push_back("b"); });
  EXPECT_EQ(dispatcher.Pending(), 2u);

  EXPECT_EQ(dispatcher.Drain(), 2u);
  EXPECT_EQ(ran, (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(dispatcher.Pending(), 1u);

  EXPECT_EQ(dispatcher.Drain(), 1u);
  EXPECT_EQ(ran, (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(dispatcher.Drain(), 0u);
}

TEST(MainThreadDispatcher, ActionsFromManyThreadsEachRunOnceOnTheDrainingThread) {
  net::MainThreadDispatcher dispatcher;
  constexpr int kThreads = 4;
  constexpr int kPerThread = 500;
  const auto mainThread = std::this_thread::get_id();
  // These need no lock: posters only queue closures, and the closures that touch the counters run
  // in Drain on this thread.
  std::vector<std::vector<int>> seen(kThreads);
  int total = 0;
  int offThread = 0;

  std::vector<std::thread> posters;
  for (int t = 0; t < kThreads; ++t) {
    posters.emplace_back([&, t] {
      for (int i = 0; i < kPerThread; ++i) {
        dispatcher.Post([&, t, i] {
          if (std::this_thread::get_id() != mainThread) ++offThread;
          seen[t].push_back(i);
          ++total;
        });
      }
    });
  }
  // Drain while the others are still posting.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (total < kThreads * kPerThread && std::chrono::steady_clock::now() < deadline) dispatcher.Drain();
  // The loop above ends at 4 * 500 = 2000 actions or after five seconds, so lost actions fail the
  // test instead of hanging it. Joining comes before the checks because a std::thread destroyed
  // while joinable terminates the program.
  for (auto& poster : posters) poster.join();

  EXPECT_EQ(offThread, 0);
  EXPECT_EQ(dispatcher.Pending(), 0u);
  for (int t = 0; t < kThreads; ++t) {
    std::vector<int> expected(kPerThread);
    std::iota(expected.begin(), expected.end(), 0);
    EXPECT_EQ(seen[t], expected) << "actions of thread " << t << " lost, repeated or reordered";
  }
}

TEST(MainThreadDispatcher, AThrowingActionDoesNotLoseTheOthers) {
  net::MainThreadDispatcher dispatcher;
  int ran = 0;
  dispatcher.Post([&] { ++ran; });
  dispatcher.Post([] { throw std::runtime_error("handler failed"); });
  dispatcher.Post([&] { ++ran; });
  dispatcher.Post({});  // an empty action is ignored

  // Three, not four: the throwing action counts as run, while the empty one was never queued.
  EXPECT_EQ(dispatcher.Drain(), 3u);
  EXPECT_EQ(ran, 2);
  EXPECT_EQ(dispatcher.Pending(), 0u);
}

}  // namespace
