// The desktop's way to the world's hall of fame.
#include "desktop_world.h"

#include <cstdlib>

namespace {

std::string AddressFromEnvironment() {
  const char* url = std::getenv(WorldUrlVariable);
  // A std::string can't be made from a null pointer, so an unset variable gives an empty address.
  return url ? url : "";
}

}  // namespace

// http_ is declared before client_, so the transport passed as *this already has its network.
TDesktopWorld::TDesktopWorld(const std::string& settingsPath)
    : client_(WorldFilesBeside(settingsPath), *this, AddressFromEnvironment()) {}

void TDesktopWorld::Send(const TWorldRequest& r, std::function<void(const TWorldAnswer&)> done) {
  http_.Send(r.Method, r.Url, r.Body, [done = std::move(done)](const THttpAnswer& a) {
    done({a.Status, a.Body, a.RetryAfterS});
  });
}

void TDesktopWorld::Digest(const std::string& text, std::function<void(const std::string&)> done) {
  // Hashed on the spot: `done` has run before Digest returns.
  done(THttpClient::Sha256Hex(text));
}

void TDesktopWorld::Later(int ms, std::function<void()> fn) { http_.Later(ms, std::move(fn)); }
