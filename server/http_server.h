// HTTP/1.1 over Boost.Beast, asynchronous: a connection holds no thread while it waits, and one
// that sends its header or body too slowly is closed at its deadline.
#pragma once

#include <atomic>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <cstdint>
#include <functional>
#include <memory>

#include "config.h"
#include "hall_service.h"

class THttpServer {
 public:
  THttpServer(boost::asio::io_context& io, const THallConfig& config, THallService& service,
              std::function<void(const std::string&)> log);
  uint16_t Port() const;
  // Stops taking connections; those open finish the request they are in.
  void StopAccepting();
  int64_t InFlight() const { return inFlight_->load(); }

 private:
  void Accept();

  boost::asio::io_context& io_;
  const THallConfig& config_;
  THallService& service_;
  std::function<void(const std::string&)> log_;
  boost::asio::ip::tcp::acceptor acceptor_;
  std::shared_ptr<std::atomic<int64_t>> connections_ = std::make_shared<std::atomic<int64_t>>(0);
  std::shared_ptr<std::atomic<int64_t>> inFlight_ = std::make_shared<std::atomic<int64_t>>(0);
  std::shared_ptr<std::atomic<bool>> draining_ = std::make_shared<std::atomic<bool>>(false);
};
