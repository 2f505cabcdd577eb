/*
 * Runs checks on worker threads: submit queues a job and wakes a worker, work() runs the check,
 * and takeDone() empties the list of outcomes. mutex_ guards waiting_, done_ and stopping_.
 */
#include "leaderboard/verify_pool.h"

#include <algorithm>
#include <utility>

namespace nm::leaderboard {

VerifyPool::VerifyPool(std::size_t workers, Check check) : check_(std::move(check)) {
  for (std::size_t i = 0; i < std::max<std::size_t>(workers, 1); ++i) threads_.emplace_back([this] { work(); });
}

VerifyPool::~VerifyPool() {
  {
    const std::lock_guard lock(mutex_);
    // Set under the lock, so a worker about to sleep cannot miss the wake-up.
    stopping_ = true;
  }
  wake_.notify_all();
  for (std::thread& thread : threads_) thread.join();
}

void VerifyPool::submit(std::uint64_t ticket, std::vector<std::uint8_t> replay) {
  {
    const std::lock_guard lock(mutex_);
    waiting_.push_back(Job{ticket, std::move(replay)});
  }
  wake_.notify_one();
}

std::vector<VerifyPool::Done> VerifyPool::takeDone() {
  const std::lock_guard lock(mutex_);
  return std::exchange(done_, {});
}

void VerifyPool::work() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stopping_ || !waiting_.empty(); });
    if (stopping_) return;
    Job job = std::move(waiting_.front());
    waiting_.pop_front();
    // Unlocked during the check so that the others can go on; check_ must therefore bear
    // concurrent calls.
    lock.unlock();
    CheckOutcome outcome = check_(job.replay);
    lock.lock();
    done_.push_back(Done{job.ticket, std::move(outcome)});
  }
}

}  // namespace nm::leaderboard
