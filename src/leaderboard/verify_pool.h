#pragma once
// The workers that drive uploads again: a queue of replays and N threads, each taking the oldest and
// running the check on it. The service hands jobs in and takes verdicts out from its own thread.

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <span>
#include <thread>
#include <vector>

#include "leaderboard/replay_check.h"

namespace nm::leaderboard {

class VerifyPool {
public:
  using Check = std::function<CheckOutcome(std::span<const std::uint8_t> replay)>;
  struct Done {
    std::uint64_t ticket = 0;
    CheckOutcome outcome;
  };

  // `workers` threads (at least one), each running `check` on one replay at a time.
  VerifyPool(std::size_t workers, Check check);
  // Lets the running checks end and drops those still waiting.
  ~VerifyPool();
  VerifyPool(const VerifyPool&) = delete;
  VerifyPool& operator=(const VerifyPool&) = delete;

  void submit(std::uint64_t ticket, std::vector<std::uint8_t> replay);
  // The checks that ended since the last call, in the order they ended.
  std::vector<Done> takeDone();
  std::size_t workers() const { return threads_.size(); }

private:
  struct Job {
    std::uint64_t ticket;
    std::vector<std::uint8_t> replay;
  };

  void work();

  Check check_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Job> waiting_;
  std::vector<Done> done_;
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};

}  // namespace nm::leaderboard
