// Token buckets by key (an address, a name's key): each holds `burst` and refills at `rate` a second.
#pragma once

#include <chrono>
#include <mutex>
#include <string>
#include <unordered_map>

class TRateLimit {
 public:
  TRateLimit(double rate, double burst) : rate_(rate), burst_(burst) {}
  // False when `key` has nothing left; then `retryAfterS` says when it has.
  bool Take(const std::string& key, int& retryAfterS) {
    const double now = Now();
    std::lock_guard lock(mutex_);
    if (buckets_.size() > kMaxKeys) Forget(now);
    auto [it, fresh] = buckets_.try_emplace(key, TBucket{burst_, now});
    TBucket& b = it->second;
    if (!fresh) {
      b.Tokens = std::min(burst_, b.Tokens + (now - b.At) * rate_);
      b.At = now;
    }
    if (b.Tokens >= 1) {
      b.Tokens -= 1;
      return true;
    }
    retryAfterS = static_cast<int>((1 - b.Tokens) / rate_) + 1;
    return false;
  }

 private:
  struct TBucket {
    double Tokens;
    double At;
  };
  static constexpr size_t kMaxKeys = 100'000;
  static double Now() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
  }
  // A full bucket says nothing: dropping it keeps the table small under a storm of addresses.
  void Forget(double now) {
    for (auto it = buckets_.begin(); it != buckets_.end();)
      it = it->second.Tokens + (now - it->second.At) * rate_ >= burst_ ? buckets_.erase(it) : std::next(it);
    if (buckets_.size() > kMaxKeys) buckets_.clear();
  }

  double rate_, burst_;
  std::mutex mutex_;
  std::unordered_map<std::string, TBucket> buckets_;
};
