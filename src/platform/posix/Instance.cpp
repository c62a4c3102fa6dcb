#include "platform/Instance.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>

#include "platform/PlatformState.h"

namespace {

const char kRaiseRequest[] = "raise";

// The abstract address: a leading NUL, then the name, the user id and the display, so that the
// lock is per desktop session as the original's is: copies run by other users, or on another
// display, do not see each other.
socklen_t MakeAddress(const char* name, sockaddr_un& addr) {
  std::memset(&addr, 0, sizeof addr);
  addr.sun_family = AF_UNIX;
  std::string id = std::string(name) + "." + std::to_string(static_cast<unsigned>(getuid()));
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  const char* x11 = std::getenv("DISPLAY");
  if (wayland && *wayland) {
    id += std::string(".") + wayland;
  } else if (x11 && *x11) {
    id += std::string(".") + x11;
  }
  const size_t n = std::min(id.size(), sizeof addr.sun_path - 1);
  std::memcpy(addr.sun_path + 1, id.data(), n);
  return static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + n);
}

void ServeRaiseRequests(int listener, std::atomic<bool>* raiseRequested) {
  for (;;) {
    const int peer = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
    if (peer < 0) {
      if (errno == EINTR || errno == ECONNABORTED) continue;
      return;  // the lock was let go (shutdown) or the socket failed
    }
    // Only a copy run by the same user may ask for the window.
    ucred cred{};
    socklen_t len = sizeof cred;
    const bool sameUser = getsockopt(peer, SOL_SOCKET, SO_PEERCRED, &cred, &len) == 0 &&
                          cred.uid == getuid();
    char buffer[16] = {};
    pollfd p{peer, POLLIN, 0};
    ssize_t got = 0;
    if (sameUser && poll(&p, 1, 1000) > 0) got = read(peer, buffer, sizeof buffer - 1);
    if (got > 0 && std::strncmp(buffer, kRaiseRequest, sizeof kRaiseRequest - 1) == 0) {
      raiseRequested->store(true);
    }
    close(peer);
  }
}

}  // namespace

EInstanceResult AcquireInstanceLock(const char* name) {
  sockaddr_un addr;
  const socklen_t addrLen = MakeAddress(name ? name : "", addr);
  const int listener = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (listener < 0) return InstanceFailed;
  if (bind(listener, reinterpret_cast<const sockaddr*>(&addr), addrLen) == 0) {
    if (listen(listener, 4) != 0) {
      close(listener);
      return InstanceFailed;
    }
    // The lock is the platform's: it is let go (and the name freed) when the platform is
    // destroyed, or by the kernel when the process ends first.
    CPlatform::SInstanceState& instance = CurrentPlatform().instance;
    if (instance.release) instance.release();
    auto server = std::make_shared<std::thread>(ServeRaiseRequests, listener, &instance.raiseRequested);
    instance.release = [listener, server] {
      shutdown(listener, SHUT_RDWR);  // ends the accept the thread waits in
      if (server->joinable()) server->join();
      close(listener);
    };
    return InstanceFirst;
  }
  const int bindError = errno;
  close(listener);
  if (bindError != EADDRINUSE) return InstanceFailed;
  const int client = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (client >= 0) {
    if (connect(client, reinterpret_cast<const sockaddr*>(&addr), addrLen) == 0) {
      ssize_t ignored = write(client, kRaiseRequest, sizeof kRaiseRequest - 1);
      (void)ignored;
    }
    close(client);
  }
  return InstanceOther;
}

bool TakeRaiseRequest() { return CurrentPlatform().instance.raiseRequested.exchange(false); }
