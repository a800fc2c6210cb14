// The desktop's way to the world's hall of fame: the shell's client over Qt Network, its files
// beside the settings, its address from the settings or $ZUMBRAX_HALL_URL.
#pragma once

#include <string>

#include "http_client.h"
#include "world_hall.h"

class TDesktopWorld final : private TWorldTransport {
 public:
  explicit TDesktopWorld(const std::string& settingsPath);
  TWorldClient& Client() { return client_; }
  THttpClient& Http() { return http_; }

 private:
  void Send(const TWorldRequest& r, std::function<void(const TWorldAnswer&)> done) override;
  void Digest(const std::string& text, std::function<void(const std::string&)> done) override;
  void Later(int ms, std::function<void()> fn) override;

  // The network first: the client goes before it, so no answer reaches a client that is gone.
  THttpClient http_;
  TWorldClient client_;
};
