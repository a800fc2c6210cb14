// What an operator sets: from a file of `key = value` lines, then the environment
// (ZUMBRAX_HALL_<KEY>, upper case), which wins, so a unit file or a container can override one value.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

struct THallConfig {
  std::string Database;  // a libpq connection string
  std::string Listen = "127.0.0.1";
  uint16_t Port = 8080;  // 0: any free port (printed at start)
  int IoThreads = 2;
  int DbConnections = 8;
  int CheckWorkers = 0;        // 0: one per core
  int CheckQueue = 0;          // games waiting for a worker; 0: four per worker
  int HeaderTimeoutMs = 5000;  // also how long an idle connection is kept
  int BodyTimeoutMs = 10000;
  int MaxConnections = 4096;
  double AddressRate = 20;  // requests a second from one address, after a burst of
  double AddressBurst = 60;
  double KeyRate = 1;  // games a second under one name's key, after a burst of
  double KeyBurst = 10;
  int64_t EarlyToleranceMs = 2000;   // a ticket may be issued this long after the game started
  int64_t LateToleranceMs = 10000;   // networks, a retry, the last answer
  double LateToleranceRatio = 0.02;  // and this share of the game's length, for stalls
  int64_t TicketLifetimeS = 86400;
  // Two hours of play: a check holds a worker for as long as the game claims to have run.
  int64_t MaxGameTicks = 144'000;
  int DrainTimeoutMs = 10000;
  int HallCacheMs = 1000;  // a page of the hall may be this old; 0: always read afresh
  std::vector<std::string> CorsOrigins;
  std::string Secret;      // signs tickets; shared by every server of one hall
  bool TestClock = false;  // tickets may be issued back in time (tests and benchmarks)
};

class EConfig : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// `path` may be empty (no file). Throws EConfig naming the key and what is wrong.
THallConfig LoadConfig(const std::string& path, char** environment);
