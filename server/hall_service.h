// The hall's API: requests in, answers out, whatever carries them. Answers may come from any
// thread; the work runs on a pool of database connections and a pool of game checks.
#pragma once

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "config.h"
#include "rate_limit.h"
#include "tokens.h"
#include "work_pool.h"

struct TRequest {
  std::string Method;
  std::string Target;
  std::string Body;
  std::string Address;
  std::string Origin;
};

struct TResponse {
  int Status = 200;
  std::string ContentType = "application/json";
  std::string Body;
  std::vector<std::pair<std::string, std::string>> Headers;
};

using TDone = std::function<void(TResponse)>;

class THallService {
 public:
  // Connects, applies the migrations; throws when the database cannot be reached.
  THallService(THallConfig config, std::function<void(const std::string&)> log);
  ~THallService();
  void Handle(const TRequest& request, TDone done);
  // Lets the queued work finish.
  void Stop();
  int64_t NowMs() const;

 private:
  struct TMetrics;
  class TPageCache;
  void Ticket(const TRequest& r, const TDone& done);
  void Commitment(const TRequest& r, const TDone& done);
  void Submit(const TRequest& r, const TDone& done);
  void Hall(const std::string& mazes, const std::string& name, const std::map<std::string, std::string>& query,
            const TDone& done);
  void ReplayFile(const std::string& id, const TDone& done);
  void Health(const TDone& done);
  TResponse Metrics() const;
  // Runs `job` on a database connection; a lost database or a full queue is answered here.
  void WithDb(const TDone& done, std::function<void(class THallDb&)> job);
  void AddCors(const std::string& origin, TResponse& response) const;

  THallConfig config_;
  std::function<void(const std::string&)> log_;
  std::unique_ptr<TSigner> signer_;
  std::unique_ptr<TMetrics> metrics_;
  std::unique_ptr<TPageCache> cache_;
  TRateLimit byAddress_;
  TRateLimit byKey_;
  std::unique_ptr<TWorkPool> db_;
  std::unique_ptr<TWorkPool> checks_;
};
