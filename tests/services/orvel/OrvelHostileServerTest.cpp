// The score service client against servers on 127.0.0.1 that misbehave on purpose: each case is
// bounded in time, and checks that frames keep their pace, that memory stays bounded and that
// shutting the client down is quick.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "game/Services/GameServices.h"
#include "game/orvel/v1_0/client/OrvelClient.h"
#include "services/orvel/OrvelHttpLoader.h"
#include "support/RawServer.h"
#include "support/TestRuntime.h"

namespace {

using namespace std::chrono_literals;
using game::OrvelClient;
using testsupport::RawServer;
using Clock = std::chrono::steady_clock;

constexpr const char* kGameID = "0123abcd-4567-89ef-abcd-0123456789ab";

// Writes all of `text` unless the test is over or the client has gone.
bool SendAll(int fd, const std::string& text, const std::atomic<bool>& stop) {
  // One send may take only part of the text, so the loop carries on from the bytes already
  // accepted.
  std::size_t sent = 0;
  while (sent < text.size() && !stop) {
    pollfd entry{fd, POLLOUT, 0};
    // Waiting at most 20 ms at a time lets the loop notice stop even when the client has ceased to
    // read and the socket stays full.
    if (::poll(&entry, 1, 20) <= 0) continue;
    // MSG_NOSIGNAL turns a write to a closed connection into an error return; without it SIGPIPE
    // would end the whole test process.
    const ssize_t wrote = ::send(fd, text.data() + sent, text.size() - sent, MSG_NOSIGNAL);
    if (wrote <= 0) return false;
    sent += static_cast<std::size_t>(wrote);
  }
  // False once stop is set, even if everything was sent, so that the endless "while
  // (SendAll(...))" loops end.
  return !stop;
}

// Reads the request head (up to its blank line) so that the answer comes after it.
void ReadRequestHead(int fd, const std::atomic<bool>& stop) {
  std::string head;
  char buffer[1024];
  // The search covers all that has been read so far, so a blank line split between two reads is
  // still found. The size check ends the loop after about 64 KiB.
  while (!stop && head.find("\r\n\r\n") == std::string::npos && head.size() < 65536) {
    pollfd entry{fd, POLLIN, 0};
    if (::poll(&entry, 1, 20) <= 0) continue;
    const ssize_t got = ::recv(fd, buffer, sizeof buffer, 0);
    if (got <= 0) return;
    head.append(buffer, static_cast<std::size_t>(got));
  }
}

// The second field of statm is the resident set in pages, hence the factor of the page size. It
// covers the whole process, so tests compare it with an earlier reading and not with a fixed
// figure.
std::size_t ResidentBytes() {
  std::ifstream statm("/proc/self/statm");
  std::size_t pages = 0;
  std::size_t resident = 0;
  statm >> pages >> resident;
  return resident * static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
}

// The limits in the tests follow from these values. Servers that drip every 50 or 100 ms stay
// within the 300 ms read timeout, so the 1000 ms deadline is what has to end them.
services::OrvelHttpOptions HostileOptions() {
  services::OrvelHttpOptions options;
  options.connectTimeout = 500ms;
  options.readTimeout = 300ms;
  options.writeTimeout = 300ms;
  options.requestDeadline = 1000ms;
  options.stuckAfter = 200ms;
  return options;
}

class OrvelHostileServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    OrvelClient::Reset();
    loader = std::make_unique<services::OrvelHttpLoader>(HostileOptions());
    game::GameServices::Current().orvelLoader = loader.get();
  }
  void TearDown() override { shutDown(); }

  // The order matters: the client lets go first, then the shared pointer to the loader is cleared,
  // and only then is the loader destroyed. It may run twice, since a test can call it before
  // TearDown does.
  void shutDown() {
    OrvelClient::Reset();
    game::GameServices::Current().orvelLoader = nullptr;
    loader.reset();
  }

  void connect(const std::string& address) {
    OrvelClient::SetServiceAddressOverride(address);
    OrvelClient::Connect(
        kGameID, {}, [this] { ++errors; }, [this] { ++completes; });
  }

  // Runs frames every 5 ms until `done` or `limit`; keeps the slowest frame.
  template <class Done>
  bool runFramesUntil(Done done, std::chrono::milliseconds limit) {
    const auto end = Clock::now() + limit;
    while (Clock::now() < end) {
      const auto before = Clock::now();
      OrvelClient::DeliverResults();
      env.runFrames(1);
      slowest = std::max(slowest, Clock::now() - before);
      if (done()) return true;
      std::this_thread::sleep_for(5ms);
    }
    return done();
  }

  testsupport::TestRuntime env;
  std::unique_ptr<services::OrvelHttpLoader> loader;
  int errors = 0;
  int completes = 0;
  Clock::duration slowest = Clock::duration::zero();
};

TEST_F(OrvelHostileServerTest, EveryMisbehaviourEndsInTimeWithBoundedMemory) {
  struct Case {
    const char* name;
    RawServer::Behaviour behave;
  };
  const std::string chunk(8000, 'h');
  // Each behaviour gets the connected socket and a stop flag, which it must keep checking or the
  // server could not be shut down. Some capture chunk by reference, so chunk has to outlive every
  // server in the loop.
  const std::vector<Case> cases = {
      {"header flood",
       [&](int fd, const std::atomic<bool>& stop) {
         ReadRequestHead(fd, stop);
         if (!SendAll(fd, "HTTP/1.1 200 OK\r\n", stop)) return;
         // The blank line that ends the headers is never sent, so a limit on the body alone would
         // not stop this.
         while (SendAll(fd, "X-Flood: " + chunk + "\r\n", stop)) {
         }
       }},
      {"slow drip",
       [](int fd, const std::atomic<bool>& stop) {
         ReadRequestHead(fd, stop);
         const std::string answer = "HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\n";
         // One byte every 100 ms: by the 1 s deadline about ten bytes have arrived, not even the
         // whole status line.
         for (std::size_t i = 0; !stop; ++i) {
           if (!SendAll(fd, std::string(1, i < answer.size() ? answer[i] : ' '), stop)) return;
           std::this_thread::sleep_for(100ms);
         }
       }},
      {"huge body",
       [&](int fd, const std::atomic<bool>& stop) {
         ReadRequestHead(fd, stop);
         if (!SendAll(fd, "HTTP/1.1 200 OK\r\nContent-Length: 10000000000\r\n\r\n", stop)) return;
         while (SendAll(fd, chunk, stop)) {
         }
       }},
      {"huge body to the close",
       [&](int fd, const std::atomic<bool>& stop) {
         ReadRequestHead(fd, stop);
         // With no Content-Length the body runs until the connection closes, so its size can only
         // be found by counting while reading.
         if (!SendAll(fd, "HTTP/1.1 200 OK\r\n\r\n", stop)) return;
         while (SendAll(fd, chunk, stop)) {
         }
       }},
      {"redirect loop",
       [](int fd, const std::atomic<bool>& stop) {
         ReadRequestHead(fd, stop);
         // The target is the status path that the client asks for when connecting, so following it
         // would go round for ever.
         SendAll(fd, "HTTP/1.1 302 Found\r\nLocation: /v1/status\r\nContent-Length: 0\r\n\r\n",
                 stop);
       }},
      {"garbage",
       [](int fd, const std::atomic<bool>& stop) {
         ReadRequestHead(fd, stop);
         std::string noise;
         // The factor 7919 is odd, so each run of 256 steps yields every byte value once. The
         // noise is the same on every run and begins with 0x00 0xEF, which is no status line.
         for (int i = 0; i < 4096; ++i) noise += static_cast<char>((i * 7919) & 0xFF);
         SendAll(fd, noise, stop);
       }},
      {"silence",
       [](int fd, const std::atomic<bool>& stop) {
         ReadRequestHead(fd, stop);
         while (!stop) std::this_thread::sleep_for(10ms);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OrvelClient::Reset();
    errors = 0;
    completes = 0;
    slowest = Clock::duration::zero();
    RawServer server(c.behave);
    const std::size_t before = ResidentBytes();
    const auto start = Clock::now();
    connect(server.address());
    // The limit lies well above the 1600 ms checked below, so an answer that is merely late fails
    // with its measured time.
    ASSERT_TRUE(runFramesUntil([&] { return errors + completes > 0; }, 3000ms));
    const auto took = Clock::now() - start;
    EXPECT_EQ(errors, 1);
    EXPECT_FALSE(OrvelClient::IsConnected());
    EXPECT_LT(took, 1600ms);   // the request's deadline is 1 s
    EXPECT_LT(slowest, 50ms);  // no frame waited for the server
    // The bound of 32 MiB is about 4200 chunks of 8000 bytes; a client that kept an endless flood
    // in memory could pass it before the deadline.
    EXPECT_LT(ResidentBytes(), before + 32 * 1024 * 1024);
    EXPECT_EQ(server.connections(), 1);  // no redirect followed, nothing retried
  }
}

TEST_F(OrvelHostileServerTest, ShuttingDownDuringAFloodIsQuick) {
  const std::string chunk(8000, 'h');
  RawServer server([&](int fd, const std::atomic<bool>& stop) {
    ReadRequestHead(fd, stop);
    const std::string head = "HTTP/1.1 200 OK\r\nContent-Length: 60\r\n\r\n";
    // The head is 39 bytes at 50 ms each, nearly 2 s in all, so the request is still waiting for
    // its headers when the client is shut down.
    for (std::size_t i = 0; !stop && i < head.size(); ++i) {
      if (!SendAll(fd, head.substr(i, 1), stop)) return;
      std::this_thread::sleep_for(50ms);
    }
  });
  connect(server.address());
  ASSERT_TRUE(runFramesUntil([&] { return server.connections() == 1; }, 1000ms));
  std::this_thread::sleep_for(100ms);
  const auto before = Clock::now();
  shutDown();
  // The bound is below both the 300 ms read timeout and the 1 s deadline, so the shutdown has to
  // break off the request and cannot just wait for it to time out.
  EXPECT_LT(Clock::now() - before, 200ms);
  EXPECT_EQ(errors + completes, 0);
}

TEST_F(OrvelHostileServerTest, LaterRequestsDoNotWaitBehindAStuckOne) {
  // The status answers at once; score views drip for ever; submissions are accepted at once.
  RawServer server([](int fd, const std::atomic<bool>& stop) {
    std::string head;
    char buffer[1024];
    while (!stop && head.find("\r\n\r\n") == std::string::npos) {
      pollfd entry{fd, POLLIN, 0};
      if (::poll(&entry, 1, 20) <= 0) continue;
      const ssize_t got = ::recv(fd, buffer, sizeof buffer, 0);
      if (got <= 0) return;
      head.append(buffer, static_cast<std::size_t>(got));
    }
    // Searching backwards from position 0 makes rfind a test for a prefix. The status path must be
    // tested first, because it also begins with "GET " and would otherwise get the drip.
    if (head.rfind("GET /v1/status", 0) == 0) {
      SendAll(fd, "HTTP/1.1 200 OK\r\nContent-Length: 15\r\n\r\n{\"ready\": true}", stop);
    } else if (head.rfind("GET ", 0) == 0) {
      // A drip: every read gets a byte in time, so only a deadline ends it.
      SendAll(fd, "HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\n", stop);
      while (SendAll(fd, " ", stop)) std::this_thread::sleep_for(100ms);
    } else {
      SendAll(fd, "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\n{}", stop);
    }
  });
  connect(server.address());
  ASSERT_TRUE(runFramesUntil([] { return OrvelClient::IsConnected(); }, 2000ms));
  // This view occupies the client with a request that will not finish, and the submission after it
  // must get past.
  OrvelClient::ViewScores("normal");
  int submitted = 0;
  const auto start = Clock::now();
  OrvelClient::SubmitScore("", 10, "normal", 0, {}, {}, [&] { ++submitted; });
  ASSERT_TRUE(runFramesUntil([&] { return submitted == 1; }, 2000ms));
  // It went out once the view had been waiting for 200 ms, well before the view's 1 s deadline.
  EXPECT_LT(Clock::now() - start, 700ms);
}

TEST_F(OrvelHostileServerTest, PlainHttpIsOnlyForThisMachine) {
  connect("http://192.0.2.1:8080");
  ASSERT_TRUE(runFramesUntil([&] { return errors > 0; }, 500ms));
  const std::vector<std::string>& lines = env.log.recentLines();
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                          [](const std::string& line) {
                            return line.find("OrvelServices: the service address is not usable") !=
                                   std::string::npos;
                          }),
            1);
}

TEST_F(OrvelHostileServerTest, AnAddressThatDoesNotParseIsOneDebugLineAndNoNetwork) {
  // The port is beyond 65535 and beyond 32 bits too, so reading it as a number can overflow. The
  // second address has a host name of 20000 characters.
  const std::vector<std::string> addresses = {"http://127.0.0.1:99999999999",
                                              "http://" + std::string(20000, 'a')};
  for (const std::string& address : addresses) {
    SCOPED_TRACE(address.substr(0, 40));
    OrvelClient::Reset();
    errors = 0;
    // Without this the line logged for the first address would be counted again for the second.
    env.log.clearRecent();
    connect(address);
    ASSERT_TRUE(runFramesUntil([&] { return errors > 0; }, 500ms));
    const std::vector<std::string>& lines = env.log.recentLines();
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& line) {
                              return line.rfind("OrvelServices: the service address", 0) == 0;
                            }),
              1);
    // Keeps the 20000-character address from being copied whole into the log.
    for (const std::string& line : lines) EXPECT_LT(line.size(), 200U);
  }
}

}  // namespace
