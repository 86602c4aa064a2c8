/*
 * Carries bytes to and from one server over a non-blocking socket, with or without TLS. Opening
 * resolves the host, tries its addresses in turn and then makes the handshake if the address is
 * secure; sending and receiving need an open that succeeded. Each operation tries its system or
 * OpenSSL call first and goes to the shared poll loop only when that call cannot proceed. That
 * loop is where the stop flag, the step's time limit and the overall deadline meet, and the
 * failure text left behind says which one ended the call.
 */
#include "services/orvel/OrvelHttpConnection.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace services {
namespace {

// How long one poll lasts at most, so that a stop or the deadline is seen soon.
constexpr std::chrono::milliseconds kSlice{25};

bool IsIpAddress(const std::string& host) {
  // Sized for IPv6, the larger of the two binary forms, so either parse fits.
  unsigned char buffer[sizeof(in6_addr)];
  return inet_pton(AF_INET, host.c_str(), buffer) == 1 ||
         inet_pton(AF_INET6, host.c_str(), buffer) == 1;
}

}  // namespace

OrvelHttpConnection::OrvelHttpConnection(const std::atomic<bool>& stopping,
                                         Clock::time_point deadline)
    : stopping_(stopping), deadline_(deadline) {}

OrvelHttpConnection::~OrvelHttpConnection() {
  // The TLS object goes first because it still refers to the socket. SSL_set_fd does not hand over
  // ownership of the descriptor, so it is closed separately.
  if (ssl_ != nullptr) SSL_free(ssl_);
  if (socket_ >= 0) ::close(socket_);
}

// Returns false so that a caller can record the reason and fail in one statement.
bool OrvelHttpConnection::setFailure(std::string why) {
  failure_ = std::move(why);
  return false;
}

OrvelHttpConnection::Clock::time_point OrvelHttpConnection::limit(
    std::chrono::milliseconds span) const {
  return std::min(deadline_, Clock::now() + span);
}

OrvelHttpConnection::Wait OrvelHttpConnection::wait(short events, Clock::time_point until) {
  until = std::min(until, deadline_);
  for (;;) {
    if (stopping_.load()) {
      setFailure("shut down");
      return Wait::Failed;
    }
    const auto now = Clock::now();
    if (now >= until) {
      // Reaching the overall deadline is told apart from running out of one step's time, though
      // both return TimedOut.
      setFailure(now >= deadline_ ? "no whole answer in time" : "timed out");
      return Wait::TimedOut;
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - now);
    pollfd entry{socket_, events, 0};
    // The cast to milliseconds rounds down, so one is added: with 0.4 ms left the poll lasts 1 ms
    // instead of spinning with a timeout of 0. A full slice is thus 26 ms.
    const int ready = ::poll(&entry, 1, static_cast<int>(std::min(left, kSlice).count()) + 1);
    // Ready also covers an error or hang-up on the socket, which poll reports as an event; the
    // caller's next socket or TLS call finds out which. An interrupted poll, like an empty slice,
    // goes round again and repeats the checks above.
    if (ready > 0) return Wait::Ready;
    if (ready < 0 && errno != EINTR) {
      setFailure(std::string("poll: ") + std::strerror(errno));
      return Wait::Failed;
    }
  }
}

bool OrvelHttpConnection::open(const OrvelServiceAddress& address,
                               std::chrono::milliseconds timeout, ssl_ctx_st* tls) {
  // One limit covers connecting and the handshake together: with a timeout of 5 s, a connect that
  // took 2 s leaves 3 s for TLS.
  const Clock::time_point until = limit(timeout);
  if (!connectTo(address, until)) return false;
  if (!address.secure) return true;
  if (tls == nullptr) return setFailure("no TLS support");
  return handshake(address, tls, until);
}

bool OrvelHttpConnection::connectTo(const OrvelServiceAddress& address, Clock::time_point until) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_NUMERICSERV;
  addrinfo* found = nullptr;
  const std::string port = std::to_string(address.port);
  // The name lookup is the one wait that cannot be cut short; the system resolver bounds it.
  const int looked = ::getaddrinfo(address.host.c_str(), port.c_str(), &hints, &found);
  if (looked != 0) return setFailure(std::string("no such host: ") + gai_strerror(looked));
  bool connected = false;
  for (const addrinfo* at = found; at != nullptr && !connected; at = at->ai_next) {
    socket_ =
        ::socket(at->ai_family, at->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, at->ai_protocol);
    // No socket for this address, perhaps because its family is not supported here; the next may
    // still work.
    if (socket_ < 0) continue;
    if (::connect(socket_, at->ai_addr, at->ai_addrlen) == 0) {
      connected = true;
    } else if (errno == EINPROGRESS && wait(POLLOUT, until) == Wait::Ready) {
      // Writable only means that the connect attempt has ended. SO_ERROR tells how: 0 for
      // connected, otherwise the error code.
      int error = 0;
      socklen_t length = sizeof error;
      connected = ::getsockopt(socket_, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0;
      if (!connected) setFailure(std::string("connect: ") + std::strerror(error));
    } else if (failure_.empty()) {
      setFailure(std::string("connect: ") + std::strerror(errno));
    }
    if (!connected) {
      ::close(socket_);
      // Reset so that the destructor does not close the same descriptor number again.
      socket_ = -1;
      // The time limit is shared by all addresses, so once it has passed, or a stop is asked for,
      // trying the next is pointless.
      if (stopping_.load() || Clock::now() >= until) break;
    }
  }
  ::freeaddrinfo(found);
  if (!connected) return failure_.empty() ? setFailure("could not connect") : false;
  // An earlier address may have failed before this one connected; its message must not outlive the
  // success.
  failure_.clear();
  return true;
}

bool OrvelHttpConnection::handshake(const OrvelServiceAddress& address, ssl_ctx_st* tls,
                                    Clock::time_point until) {
  ssl_ = SSL_new(tls);
  if (ssl_ == nullptr || SSL_set_fd(ssl_, socket_) != 1) return setFailure("TLS setup failed");
  // The certificate must be for the host asked for: by name, or by address for an IP.
  if (IsIpAddress(address.host)) {
    // No server name is sent in this branch, as the TLS extension for it carries DNS names, not IP
    // addresses.
    X509_VERIFY_PARAM* check = SSL_get0_param(ssl_);
    if (X509_VERIFY_PARAM_set1_ip_asc(check, address.host.c_str()) != 1) {
      return setFailure("TLS setup failed");
    }
  } else {
    // SSL_set_tlsext_host_name, without the cast its macro hides.
    char* name = const_cast<char*>(address.host.c_str());
    if (SSL_ctrl(ssl_, SSL_CTRL_SET_TLSEXT_HOSTNAME, TLSEXT_NAMETYPE_host_name, name) != 1 ||
        SSL_set1_host(ssl_, address.host.c_str()) != 1) {
      return setFailure("TLS setup failed");
    }
  }
  for (;;) {
    // SSL_get_error also looks at the thread's error queue, so an old entry left there could make
    // a plain "want read" look like a fatal error. The queue is therefore emptied before each TLS
    // call.
    ERR_clear_error();
    const int result = SSL_connect(ssl_);
    if (result == 1) break;
    if (!waitForTls(result, until)) {
      // A refused certificate makes SSL_connect fail with a general error; the verify result gives
      // the more useful reason and replaces the text waitForTls has set.
      if (SSL_get_verify_result(ssl_) != X509_V_OK) {
        return setFailure(std::string("certificate refused: ") +
                          X509_verify_cert_error_string(SSL_get_verify_result(ssl_)));
      }
      return false;
    }
  }
  // SSL_connect can succeed in spite of a failed check if the context does not demand
  // verification, so the result is tested here as well.
  if (SSL_get_verify_result(ssl_) != X509_V_OK) return setFailure("certificate refused");
  return true;
}

bool OrvelHttpConnection::waitForTls(int result, Clock::time_point until) {
  const int error = SSL_get_error(ssl_, result);
  // The direction comes from OpenSSL, not from the caller: a read may have to wait for the socket
  // to become writable, and a write for it to become readable.
  short events = 0;
  if (error == SSL_ERROR_WANT_READ) {
    events = POLLIN;
  } else if (error == SSL_ERROR_WANT_WRITE) {
    events = POLLOUT;
  } else {
    const unsigned long code = ERR_get_error();
    char text[256] = "TLS failure";
    if (code != 0) ERR_error_string_n(code, text, sizeof text);
    return setFailure(text);
  }
  return wait(events, until) == Wait::Ready;
}

bool OrvelHttpConnection::sendAll(const std::string& bytes, std::chrono::milliseconds idle) {
  std::size_t sent = 0;
  while (sent < bytes.size()) {
    const char* from = bytes.data() + sent;
    const std::size_t left = bytes.size() - sent;
    if (ssl_ != nullptr) {
      ERR_clear_error();
      const int wrote =
          SSL_write(ssl_, from, static_cast<int>(std::min<std::size_t>(left, 1 << 20)));
      if (wrote > 0) {
        sent += static_cast<std::size_t>(wrote);
      } else if (!waitForTls(wrote, limit(idle))) {
        return false;
      }
      continue;
    }
    // MSG_NOSIGNAL turns a write to a closed connection into an EPIPE error instead of a SIGPIPE,
    // which by default ends the process.
    const ssize_t wrote = ::send(socket_, from, left, MSG_NOSIGNAL);
    if (wrote > 0) {
      sent += static_cast<std::size_t>(wrote);
    } else if (wrote < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) {
      // The idle limit starts afresh at each wait, so a slow send that keeps moving is bounded
      // only by the overall deadline.
      if (wait(POLLOUT, limit(idle)) != Wait::Ready) return false;
    } else {
      return setFailure(std::string("send: ") + std::strerror(errno));
    }
  }
  return true;
}

long OrvelHttpConnection::receive(char* buffer, std::size_t size, std::chrono::milliseconds idle) {
  // Set once for the whole call: TLS traffic that brings no application data does not extend the
  // wait.
  const Clock::time_point until = limit(idle);
  for (;;) {
    if (stopping_.load()) {
      setFailure("shut down");
      return -1;
    }
    if (ssl_ != nullptr) {
      ERR_clear_error();
      const int read =
          SSL_read(ssl_, buffer, static_cast<int>(std::min<std::size_t>(size, 1 << 20)));
      if (read > 0) return read;
      // Only a proper TLS close counts as the end of the data. A connection dropped without one
      // goes on to waitForTls and comes back as -1.
      if (SSL_get_error(ssl_, read) == SSL_ERROR_ZERO_RETURN) return 0;
      if (!waitForTls(read, until)) return -1;
      continue;
    }
    const ssize_t read = ::recv(socket_, buffer, size, 0);
    if (read >= 0) return static_cast<long>(read);
    if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
      setFailure(std::string("recv: ") + std::strerror(errno));
      return -1;
    }
    if (wait(POLLIN, until) != Wait::Ready) return -1;
  }
}

}  // namespace services
