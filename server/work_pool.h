// Threads taking jobs from a bounded queue: a full queue refuses at once, so a flood of work
// gets "busy" answers instead of an ever longer wait.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

class TWorkPool {
 public:
  TWorkPool(int threads, size_t queueLimit, std::function<void()> threadEnd = {})
      : limit_(queueLimit), threadEnd_(std::move(threadEnd)) {
    for (int i = 0; i < threads; ++i) threads_.emplace_back([this] { Run(); });
  }
  ~TWorkPool() { Stop(); }
  TWorkPool(const TWorkPool&) = delete;
  TWorkPool& operator=(const TWorkPool&) = delete;

  // False when the queue is full or the pool stopped; the job is then not run.
  bool Post(std::function<void()> job) {
    {
      std::lock_guard lock(mutex_);
      if (stopping_ || jobs_.size() >= limit_) return false;
      jobs_.push_back(std::move(job));
    }
    ready_.notify_one();
    return true;
  }
  size_t Waiting() const {
    std::lock_guard lock(mutex_);
    return jobs_.size();
  }
  // Runs what is queued, then joins.
  void Stop() {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    ready_.notify_all();
    for (auto& t : threads_)
      if (t.joinable()) t.join();
  }

 private:
  void Run() {
    for (;;) {
      std::function<void()> job;
      {
        std::unique_lock lock(mutex_);
        ready_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
        if (jobs_.empty()) break;
        job = std::move(jobs_.front());
        jobs_.pop_front();
      }
      job();
    }
    if (threadEnd_) threadEnd_();
  }

  mutable std::mutex mutex_;
  std::condition_variable ready_;
  std::deque<std::function<void()>> jobs_;
  size_t limit_;
  bool stopping_ = false;
  std::function<void()> threadEnd_;
  std::vector<std::thread> threads_;
};
