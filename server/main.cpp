// zumbrax-hall: the world's hall of fame. Every game sent is played again before it is ranked.
#include <boost/asio/io_context.hpp>
#include <boost/asio/signal_set.hpp>
#include <boost/asio/steady_timer.hpp>
#include <chrono>
#include <csignal>
#include <cstring>
#include <ctime>
#include <iostream>
#include <mutex>
#include <thread>

#include "config.h"
#include "hall_service.h"
#include "http_server.h"

extern char** environ;

namespace {

std::mutex LogMutex;

// Can be called from several threads: gmtime_r fills a local tm, and the lock keeps lines from
// mixing. Times are UTC.
void Log(const std::string& line) {
  const auto now = std::chrono::system_clock::now();
  const std::time_t t = std::chrono::system_clock::to_time_t(now);
  std::tm tm{};
  gmtime_r(&t, &tm);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%SZ", &tm);
  std::lock_guard lock(LogMutex);
  std::cerr << stamp << " zumbrax-hall: " << line << std::endl;
}

int Usage(std::ostream& out, int code) {
  out << "usage: zumbrax-hall [--config FILE]\n"
         "Settings come from FILE (or $ZUMBRAX_HALL_CONFIG), then from ZUMBRAX_HALL_<SETTING> variables;\n"
         "see zumbrax-hall(1).\n";
  return code;
}

}  // namespace

int main(int argc, char** argv) {
  std::string configPath;
  // Read before the arguments, so that --config overrides it.
  if (const char* env = std::getenv("ZUMBRAX_HALL_CONFIG")) configPath = env;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // A --config with nothing after it falls through to the unknown argument and exits with 2.
    if (arg == "--config" && i + 1 < argc) {
      configPath = argv[++i];
    } else if (arg == "--help" || arg == "-h") {
      return Usage(std::cout, 0);
    } else {
      std::cerr << "zumbrax-hall: unknown argument \"" << arg << "\"\n";
      return Usage(std::cerr, 2);
    }
  }
  // Writing to a connection the client has closed would otherwise end the process; ignored, it
  // comes back as an error code.
  std::signal(SIGPIPE, SIG_IGN);
  THallConfig config;
  try {
    config = LoadConfig(configPath, environ);
  } catch (const EConfig& e) {
    Log(std::string("configuration: ") + e.what());
    return 2;
  }

  try {
    if (config.TestClock) Log("test_clock is on: tickets can be issued back in time; never on a public hall");
    // Destruction runs in reverse: the server goes first, then io with its pending handlers and
    // their sessions, and the service they refer to last.
    THallService service(config, Log);
    boost::asio::io_context io(config.IoThreads);
    THttpServer http(io, config, service, Log);
    Log("listening on " + config.Listen + ":" + std::to_string(http.Port()) + " with " +
        std::to_string(config.CheckWorkers) + " check workers");
    // The log goes to stderr, so stdout carries just this line, flushed at once, for whoever
    // started the hall to read the port.
    std::cout << "port " << http.Port() << std::endl;

    boost::asio::signal_set signals(io, SIGTERM, SIGINT);
    boost::asio::steady_timer drain(io);
    const auto deadline = std::make_shared<std::chrono::steady_clock::time_point>();
    // Looks every 20 ms until nothing is in hand or the deadline has passed. It captures itself
    // and the locals by reference, so they must outlive io.run.
    std::function<void()> waitDrained = [&] {
      drain.expires_after(std::chrono::milliseconds(20));
      drain.async_wait([&](const boost::system::error_code&) {
        if (http.InFlight() == 0 || std::chrono::steady_clock::now() > *deadline) {
          Log(http.InFlight() == 0 ? "drained; stopping" : "drain timed out; stopping");
          io.stop();
          return;
        }
        waitDrained();
      });
    };
    signals.async_wait([&](const boost::system::error_code& ec, int signal) {
      if (ec) return;
      Log(std::string("signal ") + strsignal(signal) + ": finishing the requests in hand");
      *deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(config.DrainTimeoutMs);
      http.StopAccepting();
      waitDrained();
    });

    std::vector<std::thread> threads;
    // The main thread runs io too: with IoThreads at 4, three are started here.
    for (int i = 1; i < config.IoThreads; ++i) threads.emplace_back([&io] { io.run(); });
    io.run();
    // Joined before the service stops, so no handler is still passing it requests.
    for (auto& t : threads) t.join();
    service.Stop();
  } catch (const std::exception& e) {
    Log(std::string("cannot run: ") + e.what());
    return 1;
  }
  return 0;
}
