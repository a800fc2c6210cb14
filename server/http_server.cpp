/*
 * Carries the hall's API over HTTP: the acceptor hands a new socket to a session, which reads a
 * header, then a body, passes the request to the service, writes the answer and starts again if
 * the connection is kept. Whichever handler is pending holds a shared pointer to its session, so a
 * session ends when no handler is left. Its steps run on the strand its socket was accepted with,
 * and answers from other threads are posted back there. Server and sessions share three atomics:
 * open connections, requests in hand and the draining flag.
 */
#include "http_server.h"

#include <array>
#include <boost/asio/dispatch.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/strand.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <nlohmann/json.hpp>
#include <optional>

#include "replay_file.h"

namespace beast = boost::beast;
namespace http = beast::http;
namespace asio = boost::asio;
using tcp = asio::ip::tcp;

namespace {

// The largest request: a replay at its size limit as a JSON string (a line of three bytes
// escapes to four), with room for the name, key, ticket and commitment.
constexpr size_t kBodyLimit = ReplayMaxFileSize / 3 * 4 + 16 * 1024;
constexpr size_t kHeaderLimit = 8 * 1024;

class TSession : public std::enable_shared_from_this<TSession> {
 public:
  TSession(tcp::socket socket, const THallConfig& config, THallService& service,
           std::shared_ptr<std::atomic<int64_t>> connections, std::shared_ptr<std::atomic<int64_t>> inFlight,
           std::shared_ptr<std::atomic<bool>> draining)
      : stream_(std::move(socket)),
        config_(config),
        service_(service),
        connections_(std::move(connections)),
        inFlight_(std::move(inFlight)),
        draining_(std::move(draining)) {
    // Given back in the destructor, so a session counts against the limit until its last handler
    // is gone, lingering included.
    ++*connections_;
    beast::error_code ec;
    // With an error code, a client that has already left does not throw here; its address then
    // reads "unknown".
    const auto remote = stream_.socket().remote_endpoint(ec);
    address_ = ec ? "unknown" : remote.address().to_string();
  }
  ~TSession() { --*connections_; }

  // Kept out of the constructor because shared_from_this needs a shared_ptr that already owns the
  // session. The dispatch brings the first read onto the socket's strand.
  void Start() {
    asio::dispatch(stream_.get_executor(), beast::bind_front_handler(&TSession::Read, shared_from_this()));
  }

 private:
  void Read() {
    // A parser takes one message only, so the next request on a kept connection needs a new one.
    // buffer_ stays as it is, since it may already hold the start of that request.
    parser_.emplace();
    parser_->header_limit(kHeaderLimit);
    parser_->body_limit(kBodyLimit);
    stream_.expires_after(std::chrono::milliseconds(config_.HeaderTimeoutMs));
    http::async_read_header(stream_, buffer_, *parser_,
                            beast::bind_front_handler(&TSession::OnHeader, shared_from_this()));
  }

  void OnHeader(beast::error_code ec, size_t) {
    if (ec == http::error::header_limit) return Fail(431, "The request's header is too large.");
    // A Content-Length past the limit is known from the header alone.
    if (ec == http::error::body_limit) return Fail(413, "This request is larger than any game the hall takes.");
    if (ec) return Close();
    // The whole body within its own deadline, however slowly it trickles in.
    stream_.expires_after(std::chrono::milliseconds(config_.BodyTimeoutMs));
    http::async_read(stream_, buffer_, *parser_, beast::bind_front_handler(&TSession::OnRead, shared_from_this()));
  }

  void OnRead(beast::error_code ec, size_t) {
    if (ec == http::error::body_limit) return Fail(413, "This request is larger than any game the hall takes.");
    // A timeout has closed the connection already: a slow client gets no answer.
    if (ec) return Close();
    // The deadline was for reading alone. No timer runs while the service works; Write sets the
    // next one.
    stream_.expires_never();
    http::request<http::string_body> req = parser_->release();
    keepAlive_ = req.keep_alive() && !draining_->load();
    TRequest request;
    request.Method = std::string(req.method_string());
    request.Target = std::string(req.target());
    request.Body = std::move(req.body());
    request.Address = address_;
    if (const auto origin = req.find(http::field::origin); origin != req.end())
      request.Origin = std::string(origin->value());
    // Counted down on the strand once the answer is back; main waits for this number to reach zero
    // before it stops.
    ++*inFlight_;
    auto self = shared_from_this();
    // While the service works no read or write is pending, so this copy of self is what keeps the
    // session alive.
    service_.Handle(request, [self](TResponse response) {
      asio::post(self->stream_.get_executor(), [self, response = std::move(response)]() mutable {
        --*self->inFlight_;
        self->Write(std::move(response));
      });
    });
  }

  void Write(TResponse r) {
    // The write refers to the response until it completes, so the handler shares ownership of it.
    // 11 is Beast's number for HTTP/1.1.
    auto res = std::make_shared<http::response<http::string_body>>(static_cast<http::status>(r.Status), 11);
    res->set(http::field::server, "zumbrax-hall");
    if (!r.ContentType.empty()) res->set(http::field::content_type, r.ContentType);
    res->set("X-Content-Type-Options", "nosniff");
    for (const auto& [k, v] : r.Headers) res->set(k, v);
    res->body() = std::move(r.Body);
    // Asked again because draining may have begun while the service worked; this answer is then
    // the connection's last.
    res->keep_alive(keepAlive_ && !draining_->load());
    // Sets Content-Length from the body, so it must come after the body is in place.
    res->prepare_payload();
    stream_.expires_after(std::chrono::milliseconds(config_.BodyTimeoutMs));
    http::async_write(stream_, *res, [self = shared_from_this(), res](beast::error_code ec, size_t) {
      if (ec) return self->Close();
      if (!res->keep_alive()) return self->Linger();
      self->Read();
    });
  }

  // Closing with the client's unread bytes would reset the connection before it reads the
  // answer; what it still sends is read and dropped, for a bounded time and amount.
  void Linger() {
    Close();
    // One deadline for all the reads that follow: LingerRead does not renew it, so a client that
    // keeps trickling bytes is still cut off.
    stream_.expires_after(std::chrono::milliseconds(config_.HeaderTimeoutMs));
    LingerRead(0);
  }
  // Returning without another read lets go of the last reference, and the socket closes with the
  // session.
  void LingerRead(size_t total) {
    if (total > 4 * kBodyLimit) return;
    stream_.async_read_some(asio::buffer(discard_), [self = shared_from_this(), total](beast::error_code ec, size_t n) {
      if (!ec) self->LingerRead(total + n);
    });
  }

  // Answers a request that could not be read whole, then closes.
  void Fail(int status, const std::string& why) {
    // What is left of the failed request would otherwise be parsed as the next one.
    keepAlive_ = false;
    TResponse r;
    r.Status = status;
    r.Body = nlohmann::json{{"error", why}, {"reason", "bad_request"}}.dump();
    Write(std::move(r));
  }

  // Shuts the sending side only, which is why Linger can still read after it.
  void Close() {
    beast::error_code ec;
    stream_.socket().shutdown(tcp::socket::shutdown_send, ec);
  }

  beast::tcp_stream stream_;
  beast::flat_buffer buffer_;
  std::optional<http::request_parser<http::string_body>> parser_;
  const THallConfig& config_;
  THallService& service_;
  std::shared_ptr<std::atomic<int64_t>> connections_, inFlight_;
  std::shared_ptr<std::atomic<bool>> draining_;
  std::string address_;
  bool keepAlive_ = false;
  std::array<char, 16 * 1024> discard_;
};

}  // namespace

// Throws when the address cannot be parsed or the port cannot be bound, so main reports it before
// any request is served.
THttpServer::THttpServer(asio::io_context& io, const THallConfig& config, THallService& service,
                         std::function<void(const std::string&)> log)
    : io_(io), config_(config), service_(service), log_(std::move(log)), acceptor_(asio::make_strand(io)) {
  const tcp::endpoint endpoint(asio::ip::make_address(config.Listen), config.Port);
  acceptor_.open(endpoint.protocol());
  acceptor_.set_option(asio::socket_base::reuse_address(true));
  acceptor_.bind(endpoint);
  acceptor_.listen(asio::socket_base::max_listen_connections);
  Accept();
}

// Asks the socket, not the config: with port 0 the system picks the number.
uint16_t THttpServer::Port() const { return acceptor_.local_endpoint().port(); }

void THttpServer::StopAccepting() {
  // The flag is set at once for the sessions to see, while the acceptor is touched only on its own
  // strand, where a pending accept may be waiting.
  draining_->store(true);
  asio::post(acceptor_.get_executor(), [this] {
    beast::error_code ec;
    acceptor_.close(ec);
  });
}

void THttpServer::Accept() {
  acceptor_.async_accept(asio::make_strand(io_), [this](beast::error_code ec, tcp::socket socket) {
    if (ec == asio::error::operation_aborted || !acceptor_.is_open()) return;
    if (!ec) {
      // This check and the count in the session's constructor both run on the acceptor's strand,
      // so two accepts cannot both take the last place. With a limit of 100, the 101st connection
      // is closed without an answer.
      if (connections_->load() >= config_.MaxConnections) {
        beast::error_code ignored;
        socket.close(ignored);
      } else {
        std::make_shared<TSession>(std::move(socket), config_, service_, connections_, inFlight_, draining_)->Start();
      }
    } else {
      log_("accept: " + ec.message());
    }
    Accept();
  });
}
