// The chain of decoder states at a walk's marks: threads that ask for states in any order
// each get the state the runs before it lead to, every run is followed once, and a run that
// cannot be followed fails the states after it, not those before it, without a thread left
// waiting.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "audio/mpc/MPC_StateChain.h"

namespace {

constexpr int Nodes = 12;

int WantedAt(int node) {
  int value = 0;
  for (int run = 1; run <= node; ++run) value = run % 4 == 0 ? 1000 * run : value + run;
  return value;
}

// A chain whose run into node k sets channel 0's band 0 to 1000 k when k is a multiple of
// 4, and steps it by k otherwise: a state joined out of order would show.
struct Steps {
  std::vector<std::atomic<int>> Followed = std::vector<std::atomic<int>>(Nodes + 1);
  int FailingRun = -1;

  MPC_StateChain::Follower Follower() {
    return [this](const MPC_StateChain::Frame& from, const MPC_StateChain::Frame& to, MPC_ScaleSteps& steps) {
      const auto run = static_cast<int>(to.FramesBefore);
      EXPECT_EQ(from.FramesBefore, run - 1);
      ++Followed[static_cast<size_t>(run)];
      std::this_thread::yield();
      steps = MPC_ScaleSteps{};
      steps.Sets[0][0] = run % 4 == 0;
      steps.Value[0][0] = static_cast<uint32_t>(run % 4 == 0 ? 1000 * run : run);
      return run != FailingRun;
    };
  }
};

void AddNodes(MPC_StateChain& chain) {
  for (int k = 1; k <= Nodes; ++k) EXPECT_EQ(chain.Add({k * 100, k}), k);
}

TEST(MPCStateChain, ThreadsAskingInAnyOrderGetEachStateWithEveryRunFollowedOnce) {
  for (const int failing : {-1, 5}) {
    SCOPED_TRACE(failing < 0 ? "every run followed" : "run 5 fails");
    MPC_StateChain chain{MPC_ScaleState{}};
    AddNodes(chain);
    Steps steps;
    steps.FailingRun = failing;
    const MPC_StateChain::Follower follow = steps.Follower();
    std::vector<std::thread> threads;
    std::atomic<int> wrong{0};
    for (int t = 0; t < 8; ++t) {
      threads.emplace_back([&, t] {
        // Each thread asks for every state, starting at a node of its own, late ones first.
        for (int i = 0; i <= Nodes; ++i) {
          const int node = Nodes - (t * 5 + i) % (Nodes + 1);
          MPC_ScaleState state;
          const bool got = chain.StateAt(node, follow, state);
          const bool reachable = failing < 0 || node < failing;
          if (got != reachable || (got && state.Last[0][0] != WantedAt(node))) ++wrong;
        }
      });
    }
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(wrong.load(), 0);
    for (int run = 1; run <= Nodes; ++run) {
      // Past a failed run nothing more needs following; each run is followed at most once.
      EXPECT_LE(steps.Followed[static_cast<size_t>(run)].load(), 1) << run;
      if (failing < 0 || run <= failing) EXPECT_EQ(steps.Followed[static_cast<size_t>(run)].load(), 1) << run;
    }
  }
}

}  // namespace
