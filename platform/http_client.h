// Asynchronous HTTP for the game's few requests to a server of the player's choosing, on Qt's
// network stack. Nothing here blocks: answers come back through the event loop.
#pragma once

#include <functional>
#include <memory>
#include <string>

struct THttpAnswer {
  int Status = 0;  // 0: no answer (no connection, timed out, too big, cancelled)
  std::string Body;
  int RetryAfterS = 0;
};

class THttpClient {
 public:
  THttpClient();
  ~THttpClient();  // requests under way are cancelled and never answered
  THttpClient(const THttpClient&) = delete;
  THttpClient& operator=(const THttpClient&) = delete;

  // `body` goes as JSON with a POST; a GET has none. Redirects are not followed, and an answer
  // longer than `maxAnswer` bytes or slower than `timeoutMs` is no answer.
  void Send(const std::string& method, const std::string& url, const std::string& body,
            std::function<void(const THttpAnswer&)> done, int timeoutMs = 15'000, size_t maxAnswer = 2u << 20);
  // Requests under way.
  int Busy() const;

  static std::string Sha256Hex(const std::string& text);
  // Calls `fn` from the event loop in `ms` milliseconds, unless this client is gone by then.
  void Later(int ms, std::function<void()> fn);

 private:
  struct TImpl;
  std::unique_ptr<TImpl> impl_;
};
