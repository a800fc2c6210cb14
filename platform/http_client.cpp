// Asynchronous HTTP over Qt Network.
#include "http_client.h"

#include <QCryptographicHash>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QObject>
#include <QTimer>
#include <QUrl>

// Sends GET and POST requests through one Qt network manager and hands each result to a callback
// from the event loop. A request counts as busy from its sending until its finished signal, whose
// handler turns the reply into a status and body, with status 0 for any failure. Reply handlers
// and timers hang on one shared owner object, which ties them to the client's lifetime.
struct THttpClient::TImpl {
  QNetworkAccessManager Net;
  // The parent of every timer and reply's connection: gone with the client, so nothing of it
  // runs after.
  QObject Owner;
  int Busy = 0;
};

THttpClient::THttpClient() : impl_(std::make_unique<TImpl>()) {}

THttpClient::~THttpClient() {
  // Aborted replies answer `finished` at once: the handlers see the client is going.
  const auto replies = impl_->Net.findChildren<QNetworkReply*>();
  for (QNetworkReply* r : replies) {
    // Must come before the abort, which emits finished synchronously and would otherwise run the
    // caller's callback during destruction.
    r->disconnect(&impl_->Owner);
    r->abort();
  }
}

int THttpClient::Busy() const { return impl_->Busy; }

void THttpClient::Send(const std::string& method, const std::string& url, const std::string& body,
                       std::function<void(const THttpAnswer&)> done, int timeoutMs, size_t maxAnswer) {
  QNetworkRequest request(QUrl(QString::fromStdString(url), QUrl::StrictMode));
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
  request.setTransferTimeout(timeoutMs);
  request.setRawHeader("Accept", "application/json, text/plain");
  QNetworkReply* reply = nullptr;
  if (method == "POST") {
    request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
    reply = impl_->Net.post(request, QByteArray::fromStdString(body));
  } else {
    reply = impl_->Net.get(request);
  }
  ++impl_->Busy;
  QObject::connect(reply, &QNetworkReply::downloadProgress, &impl_->Owner, [reply, maxAnswer](qint64 got, qint64) {
    // The abort ends in the finished handler as a cancelled operation, so the caller still gets
    // its answer, with status 0.
    if (got > static_cast<qint64>(maxAnswer)) reply->abort();
  });
  QObject::connect(reply, &QNetworkReply::finished, &impl_->Owner, [this, reply, done = std::move(done), maxAnswer] {
    // Lowered before the callback runs, so a callback that asks Busy() no longer counts its own
    // request.
    --impl_->Busy;
    reply->deleteLater();
    THttpAnswer a;
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // An aborted or timed-out transfer is no answer, whatever came before it.
    if (status.isValid() && reply->error() != QNetworkReply::OperationCanceledError &&
        reply->error() != QNetworkReply::TimeoutError) {
      a.Status = status.toInt();
      // One byte past the limit tells too long from just fitting: with a limit of 10, a body of 10
      // bytes passes and an 11th makes the status 0.
      const QByteArray bytes = reply->read(static_cast<qint64>(maxAnswer) + 1);
      if (static_cast<size_t>(bytes.size()) > maxAnswer)
        a.Status = 0;
      else
        a.Body = bytes.toStdString();
      // A missing header, or one holding a date instead of seconds, gives 0.
      a.RetryAfterS = reply->rawHeader("Retry-After").toInt();
    }
    done(a);
  });
}

std::string THttpClient::Sha256Hex(const std::string& text) {
  return QCryptographicHash::hash(QByteArray::fromStdString(text), QCryptographicHash::Sha256).toHex().toStdString();
}

void THttpClient::Later(int ms, std::function<void()> fn) { QTimer::singleShot(ms, &impl_->Owner, std::move(fn)); }
