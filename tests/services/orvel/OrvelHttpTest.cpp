// The score service module against a loopback server: 127.0.0.1 only, short timeouts, every wait
// bounded.
#if defined(VANDRELLE_HAVE_HTTPLIB)

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/Services/GameServices.h"
#include "game/orvel/v1_0/client/OrvelClient.h"
#include "services/orvel/OrvelHttpLoader.h"
#include "support/TestRuntime.h"

namespace {

using namespace std::chrono_literals;
using game::OrvelClient;
using Clock = std::chrono::steady_clock;

constexpr const char* kGameID = "0123abcd-4567-89ef-abcd-0123456789ab";
const std::string kGamePath = std::string("/v1/games/") + kGameID;

// Fields copied out of one request so tests can compare them after the handler has returned. An
// absent mode parameter is stored as "", the same as an empty one.
struct Received {
  std::string method;
  std::string path;
  std::string body;
  std::string mode;
};

// An HTTP server on 127.0.0.1 at a free port, run on its own thread for one test.
class LoopbackServer {
 public:
  // The order matters: release() first wakes a handler sitting in hold(), which could otherwise
  // keep the server thread busy for up to 4 s; stop() then ends the listening loop, so that join()
  // can return. A server that was never started has no thread to join.
  ~LoopbackServer() {
    release();
    http.stop();
    if (thread_.joinable()) thread_.join();
  }

  // Tests register their routes before calling this, because the server's threads read them once
  // it listens. The port is bound before the thread starts, so address() is right as soon as this
  // returns. An ASSERT that fails here leaves this function, not the test that called it.
  void start() {
    port_ = http.bind_to_any_port("127.0.0.1");
    ASSERT_GT(port_, 0);
    thread_ = std::thread([this] { http.listen_after_bind(); });
    // listen_after_bind() blocks its own thread and reports nothing back, so is_running() is
    // polled, for at most 2 s.
    const auto end = Clock::now() + 2s;
    while (!http.is_running() && Clock::now() < end) std::this_thread::sleep_for(1ms);
    ASSERT_TRUE(http.is_running());
  }
  [[nodiscard]] std::string address() const { return "http://127.0.0.1:" + std::to_string(port_); }

  // Runs on the server's threads while the test thread reads, hence the lock.
  void record(const httplib::Request& request) {
    std::lock_guard<std::mutex> lock(mutex_);
    received_.push_back({request.method, request.path, request.body,
                         request.has_param("mode") ? request.get_param_value("mode") : ""});
  }
  // Returns a copy made under the lock, so a caller can walk through it while handlers go on
  // recording.
  [[nodiscard]] std::vector<Received> received() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return received_;
  }
  // Reads through received() and takes no lock of its own: mutex_ is not recursive. The path
  // carries no query string, so a request with ?mode=... still counts.
  [[nodiscard]] std::size_t count(const std::string& path) const {
    const std::vector<Received> all = received();
    return static_cast<std::size_t>(
        std::count_if(all.begin(), all.end(), [&](const Received& r) { return r.path == path; }));
  }

  // Holds a handler until the test ends (at most a few seconds): a server that never answers.
  void hold() {
    std::unique_lock<std::mutex> lock(mutex_);
    // Testing the flag lets a release() that came before the wait end it at once, and sends a
    // spurious wake-up back to sleep.
    released_.wait_for(lock, 4s, [this] { return isReleased_; });
  }
  void release() {
    {
      // Set under the mutex, so a handler cannot miss the change between testing the flag and
      // falling asleep. The flag is not cleared again: later hold() calls return immediately.
      std::lock_guard<std::mutex> lock(mutex_);
      isReleased_ = true;
    }
    released_.notify_all();
  }

  // A well-behaved service: ready, takes views and scores, and has two scores to show.
  void serveReadyService(const std::string& status = R"({"ready": true})") {
    // The status text is captured by value because the handler outlives this call, and the
    // reference may be bound to a temporary.
    http.Get("/v1/status", [this, status](const httplib::Request& q, httplib::Response& r) {
      record(q);
      r.set_content(status, "application/json");
    });
    http.Post(kGamePath + "/views", [this](const httplib::Request& q, httplib::Response& r) {
      record(q);
      r.set_content("{}", "application/json");
    });
    http.Post(kGamePath + "/scores", [this](const httplib::Request& q, httplib::Response& r) {
      record(q);
      r.set_content(R"({"accepted": true})", "application/json");
    });
    http.Get(kGamePath + "/scores", [this](const httplib::Request& q, httplib::Response& r) {
      record(q);
      // Two of the four entries are readable: {"name": 5} has a name that is no string and lacks a
      // value, and 4294967296 is 2^32, one more than 32 bits can hold.
      // ScoreViewsFetchTheReadableScoresOfTheMode expects Kenji and Aiko alone.
      r.set_content(R"({"scores": [{"name": "Kenji", "value": 900}, {"name": 5},
                      {"name": "Aiko", "value": -3}, {"name": "Big", "value": 4294967296}]})",
                    "application/json");
    });
  }

  // Public so that a test can add its own routes before start().
  httplib::Server http;

 private:
  int port_ = 0;
  std::thread thread_;
  mutable std::mutex mutex_;
  std::condition_variable released_;
  bool isReleased_ = false;
  std::vector<Received> received_;
};

// The tests lean on these numbers: the silent server is given up after the 300 ms read timeout,
// and the "huge" answers (over 1048576 bytes for a status, 200000 for a submission) are well over
// the 65536 bytes allowed here.
services::OrvelHttpOptions ShortOptions() {
  services::OrvelHttpOptions options;
  options.connectTimeout = 500ms;
  options.readTimeout = 300ms;
  options.writeTimeout = 300ms;
  options.maxBodyBytes = 64 * 1024;
  return options;
}

// Joins the static OrvelClient to a real loader and a loopback server. connect() starts the
// exchange, pumpUntil() plays the game loop that brings the results in, and the callbacks leave
// their names in `events` for the test to compare.
class OrvelHttpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    OrvelClient::Reset();
    useLoader(ShortOptions());
  }
  void TearDown() override {
    // The client is reset and the shared pointer cleared before the loader is destroyed, so
    // neither is left pointing at a dead loader.
    OrvelClient::Reset();
    game::GameServices::Current().orvelLoader = nullptr;
    loader.reset();
  }

  void useLoader(services::OrvelHttpOptions options) {
    // Assigning to `loader` destroys the one before it, so the shared pointer is cleared first and
    // set again once the new loader exists.
    game::GameServices::Current().orvelLoader = nullptr;
    loader = std::make_unique<services::OrvelHttpLoader>(options);
    game::GameServices::Current().orvelLoader = loader.get();
  }

  void connect(const std::string& address) {
    OrvelClient::SetServiceAddressOverride(address);
    OrvelClient::Connect(
        kGameID, [this] { events.push_back("start"); }, [this] { events.push_back("error"); },
        [this] { events.push_back("complete"); });
  }

  // Runs frames, delivering the service's results before each, until `done` or the limit.
  template <class Done>
  bool pumpUntil(Done done, std::chrono::milliseconds limit = 3000ms) {
    // With a `done` that stays false this simply runs frames for the whole limit, which is how
    // tests give an unwanted request time to show up.
    const auto end = Clock::now() + limit;
    while (Clock::now() < end) {
      OrvelClient::DeliverResults();
      env.runFrames(1);
      if (done()) return true;
      std::this_thread::sleep_for(2ms);
    }
    // Asked once more, since the condition may have come true during the last sleep.
    return done();
  }
  [[nodiscard]] bool has(const std::string& event) const {
    return std::find(events.begin(), events.end(), event) != events.end();
  }
  // Matches a whole log line, not a part of one.
  [[nodiscard]] bool logged(const std::string& line) const {
    const std::vector<std::string>& lines = env.log.recentLines();
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }

  testsupport::TestRuntime env;
  LoopbackServer server;
  std::unique_ptr<services::OrvelHttpLoader> loader;
  std::vector<std::string> events;
};

TEST_F(OrvelHttpTest, ConnectsAndRecordsExactlyOneGameView) {
  server.serveReadyService();
  server.start();
  connect(server.address());
  ASSERT_TRUE(pumpUntil([&] { return has("complete"); }));
  EXPECT_TRUE(OrvelClient::IsConnected());
  // Comparing the whole list also rules out a repeated "start" or an additional "error".
  EXPECT_EQ(events, (std::vector<std::string>{"start", "complete"}));
  EXPECT_EQ(env.log.recentLines(),
            (std::vector<std::string>{"loading...", "INIT OrvelClient",
                                      "INIT & LOADED OrvelServices", "LOADED OrvelServices!"}));

  ASSERT_TRUE(pumpUntil([&] { return server.count(kGamePath + "/views") > 0; }));
  pumpUntil([] { return false; }, 100ms);  // a late duplicate would show by now
  const std::vector<Received> all = server.received();
  ASSERT_EQ(all.size(), 2U);
  EXPECT_EQ(all[0].method + " " + all[0].path, "GET /v1/status");
  EXPECT_EQ(all[1].method + " " + all[1].path, "POST " + kGamePath + "/views");
  // Compared as parsed JSON: spacing does not matter, but an additional field would fail.
  EXPECT_EQ(nlohmann::json::parse(all[1].body), nlohmann::json({{"gameId", kGameID}}));
}

TEST_F(OrvelHttpTest, SubmissionsSendTheIdentifierFirstAndTheUnsigned32BitScore) {
  server.serveReadyService();
  server.start();
  connect(server.address());
  ASSERT_TRUE(pumpUntil([] { return OrvelClient::IsConnected(); }));

  struct Case {
    double given;
    uint32_t sent;
  };
  // 3000000000 is above the signed 32-bit maximum of 2147483647, and 4294967295 is the unsigned
  // maximum, which would turn into -1 if it were sent as signed. The fractions are cut off, not
  // rounded: 12.9 is sent as 12, not 13.
  const std::vector<Case> cases = {
      {3000000000.7, 3000000000u}, {4294967295.0, 4294967295u}, {12.9, 12}};
  int completed = 0;
  int failed = 0;
  // Submitted back to back without waiting, so that the order in which they reach the server is
  // tested too.
  for (const Case& c : cases) {
    OrvelClient::SubmitScore(
        "Kenji", c.given, "normal", 61.5, {}, [&] { ++failed; }, [&] { ++completed; });
  }
  // Counts failures as well, so a failed submission ends the wait at once and shows in the next
  // check instead of running to the limit.
  ASSERT_TRUE(pumpUntil([&] { return completed + failed == 3; }));
  EXPECT_EQ(completed, 3);

  std::vector<Received> scores;
  for (const Received& r : server.received()) {
    // The status request and the game view were recorded as well, so the submissions are picked
    // out by path.
    if (r.path == kGamePath + "/scores") scores.push_back(r);
  }
  ASSERT_EQ(scores.size(), cases.size());
  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(scores[i].body);
    EXPECT_EQ(scores[i].method, "POST");
    // ordered_json keeps the keys as they were sent; plain json sorts them, which would hide
    // whether gameId came first.
    const auto body = nlohmann::ordered_json::parse(scores[i].body);
    std::vector<std::string> keys;
    for (const auto& item : body.items()) keys.push_back(item.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"gameId", "name", "value", "mode", "secondsPlayed"}));
    EXPECT_EQ(body["gameId"], kGameID);
    EXPECT_EQ(body["name"], "Kenji");
    EXPECT_EQ(body["value"].get<int64_t>(), int64_t{cases[i].sent});  // in the order submitted
    EXPECT_EQ(body["mode"], "normal");
    EXPECT_DOUBLE_EQ(body["secondsPlayed"].get<double>(), 61.5);
  }
}

TEST_F(OrvelHttpTest, ScoreViewsFetchTheReadableScoresOfTheMode) {
  server.serveReadyService();
  server.start();
  std::vector<std::string> shown;
  loader->setScoresHandler(
      [&](const std::string& mode, const std::vector<services::OrvelScoreEntry>& scores) {
        for (const auto& s : scores)
          shown.push_back(mode + ":" + s.name + "=" + std::to_string(s.value));
      });
  connect(server.address());
  ASSERT_TRUE(pumpUntil([] { return OrvelClient::IsConnected(); }));
  OrvelClient::ViewScores("hard mode");
  ASSERT_TRUE(pumpUntil([&] { return !shown.empty(); }));
  EXPECT_EQ(shown, (std::vector<std::string>{"hard mode:Kenji=900", "hard mode:Aiko=-3"}));
  ASSERT_TRUE(loader->lastScores().has_value());
  EXPECT_EQ(loader->lastScores()->size(), 2U);
  EXPECT_TRUE(logged("OrvelServices: ViewScores(hard mode) 2 scores"));
  const std::vector<Received> all = server.received();
  ASSERT_FALSE(all.empty());
  EXPECT_EQ(all.back().method + " " + all.back().path, "GET " + kGamePath + "/scores");
  // The space in the mode has to be encoded in the query and come back intact after decoding.
  EXPECT_EQ(all.back().mode, "hard mode");
}

TEST_F(OrvelHttpTest, ARefusedConnectionIsALoadError) {
  // A bound socket that never listens: every connection to it is refused.
  const int sock = ::socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_GE(sock, 0);
  sockaddr_in where{};
  where.sin_family = AF_INET;
  where.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&where), sizeof where), 0);
  socklen_t size = sizeof where;
  // The port was left at 0, so the system chose one at bind(); it is read back here, in network
  // byte order.
  ASSERT_EQ(::getsockname(sock, reinterpret_cast<sockaddr*>(&where), &size), 0);
  connect("http://127.0.0.1:" + std::to_string(ntohs(where.sin_port)));

  // The socket stays open until the attempt is over, so nobody else can take the port meanwhile.
  // The result is kept in a variable so that the socket is closed before an ASSERT can leave the
  // test.
  const bool ended = pumpUntil([&] { return has("error"); });
  ::close(sock);
  ASSERT_TRUE(ended);
  EXPECT_EQ(events, (std::vector<std::string>{"start", "error"}));
  EXPECT_TRUE(logged("ERROR Loading OrvelServices!"));
  EXPECT_FALSE(logged("INIT OrvelClient"));
  EXPECT_FALSE(OrvelClient::IsConnected());

  int failed = 0;
  OrvelClient::SubmitScore("", 5, "normal", 0, {}, [&] { ++failed; }, {});
  EXPECT_EQ(failed, 1);  // at once, with nothing sent
}

TEST_F(OrvelHttpTest, GarbageStatusAnswersAreLoadErrors) {
  struct Case {
    const char* name;
    int status;
    std::string body;
  };
  // The 500 and 404 bodies say ready, so the status alone must make them fail. "deep" is a
  // well-formed object, and an object without a true "ready" would still complete, as
  // AnObjectWithoutReadyInitialisesWithoutAModule shows, so there the 200 nested arrays must cause
  // the error.
  const std::vector<Case> cases = {
      {"not JSON", 200, "<html>ready</html>"},
      {"server error", 500, R"({"ready": true})"},
      {"not found", 404, R"({"ready": true})"},
      {"not an object", 200, "[true]"},
      {"huge", 200, R"({"ready": true, "pad": ")" + std::string(1 << 20, 'x') + "\"}"},
      {"deep", 200, R"({"a": )" + std::string(200, '[') + std::string(200, ']') + "}"},
      {"cut off", 200, R"({"ready": tr)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one fixture, so the client, events and log are cleared, or an earlier case's
    // "error" would satisfy this one's wait.
    OrvelClient::Reset();
    events.clear();
    env.log.clearRecent();
    // A new server for each case; it is destroyed, and its thread joined, before the `c` its
    // handler refers to goes away.
    LoopbackServer bad;
    bad.http.Get("/v1/status", [&](const httplib::Request&, httplib::Response& r) {
      r.status = c.status;
      r.set_content(c.body, "application/json");
    });
    bad.start();
    connect(bad.address());
    ASSERT_TRUE(pumpUntil([&] { return has("error") || has("complete"); }));
    EXPECT_EQ(events, (std::vector<std::string>{"start", "error"}));
    EXPECT_TRUE(logged("ERROR Loading OrvelServices!"));
    EXPECT_FALSE(OrvelClient::IsConnected());
  }
}

// "yes" is a string, not the boolean true. This is the outcome between success and error:
// "complete" is reported, yet the client is not connected and no view is posted.
TEST_F(OrvelHttpTest, AnObjectWithoutReadyInitialisesWithoutAModule) {
  server.serveReadyService(R"({"ready": "yes"})");
  server.start();
  connect(server.address());
  ASSERT_TRUE(pumpUntil([&] { return has("complete") || has("error"); }));
  EXPECT_FALSE(OrvelClient::IsConnected());
  EXPECT_TRUE(logged("INIT OrvelClient"));
  EXPECT_FALSE(logged("INIT & LOADED OrvelServices"));
  // Gives a view posted by mistake time to arrive before the count is checked.
  pumpUntil([] { return false; }, 100ms);
  EXPECT_EQ(server.count(kGamePath + "/views"), 0U);
}

TEST_F(OrvelHttpTest, GarbageSubmissionAnswersFailTheSubmission) {
  struct Case {
    const char* name;
    int status;
    std::string body;
  };
  const std::vector<Case> cases = {
      {"server error", 500, R"({"accepted": true})"},
      {"not JSON", 200, "accepted"},
      {"huge", 200, std::string(200000, ' ')},
  };
  std::atomic<std::size_t> next{0};  // read on the server's thread
  // Registered first, so it is the route that answers submissions.
  server.http.Post(kGamePath + "/scores", [&](const httplib::Request&, httplib::Response& r) {
    // After the loop `next` equals cases.size(), so the index is clamped to the last case: 3
    // becomes 2.
    const Case& c = cases[std::min(next.load(), cases.size() - 1)];
    r.status = c.status;
    r.set_content(c.body, "application/json");
  });
  server.serveReadyService();
  server.start();
  connect(server.address());
  ASSERT_TRUE(pumpUntil([] { return OrvelClient::IsConnected(); }));
  // Moves on only after the submission has been answered, so each one meets its own case.
  for (; next < cases.size(); ++next) {
    SCOPED_TRACE(cases[next].name);
    int failed = 0;
    int completed = 0;
    OrvelClient::SubmitScore(
        "", 1, "normal", 0, {}, [&] { ++failed; }, [&] { ++completed; });
    ASSERT_TRUE(pumpUntil([&] { return failed + completed > 0; }));
    EXPECT_EQ(failed, 1);
    EXPECT_EQ(completed, 0);
  }
  // A failed submission must not cost the connection.
  EXPECT_TRUE(OrvelClient::IsConnected());
}

TEST_F(OrvelHttpTest, ASilentServerNeverStallsAFrame) {
  server.http.Get("/v1/status", [&](const httplib::Request& q, httplib::Response& r) {
    server.record(q);
    server.hold();
    r.set_content(R"({"ready": true})", "application/json");
  });
  server.start();
  connect(server.address());
  int frames = 0;
  auto slowest = Clock::duration::zero();
  const auto end = Clock::now() + 3s;
  // Does the work of pumpUntil() by hand in order to time each frame. The 2 ms sleep falls outside
  // the measured span.
  while (!has("error") && Clock::now() < end) {
    const auto before = Clock::now();
    OrvelClient::DeliverResults();
    env.runFrames(1);
    slowest = std::max(slowest, Clock::now() - before);
    ++frames;
    std::this_thread::sleep_for(2ms);
  }
  ASSERT_TRUE(has("error"));  // the read timeout (300 ms) ended the wait
  EXPECT_GE(frames, 20);      // frames went on meanwhile
  EXPECT_LT(slowest, 150ms);  // a frame that waited for the server would take 300 ms
  // One request in all: the timeout did not lead to a second try.
  EXPECT_EQ(server.count("/v1/status"), 1U);
  EXPECT_FALSE(OrvelClient::IsConnected());
}

TEST_F(OrvelHttpTest, ShuttingDownCutsOffARequestInFlight) {
  services::OrvelHttpOptions patient = ShortOptions();
  // Longer than the 4 s a handler is held, so neither the timeout nor the server's answer can
  // explain an end within the 1500 ms checked below.
  patient.readTimeout = 5000ms;
  useLoader(patient);
  server.http.Get("/v1/status", [&](const httplib::Request& q, httplib::Response& r) {
    server.record(q);
    server.hold();
    r.set_content(R"({"ready": true})", "application/json");
  });
  server.start();
  connect(server.address());
  // Waits until the handler has the request, so the shutdown really meets one in flight.
  ASSERT_TRUE(pumpUntil([&] { return server.count("/v1/status") == 1; }));

  const auto before = Clock::now();
  OrvelClient::Reset();
  game::GameServices::Current().orvelLoader = nullptr;
  loader.reset();
  EXPECT_LT(Clock::now() - before, 1500ms);
  // A result still queued from the cut-off request would reach a handler here.
  OrvelClient::DeliverResults();
  EXPECT_EQ(events, std::vector<std::string>{"start"});  // no handler ran after the shutdown
}

// Two schemes that are not http, an address without a scheme, one without a host and one with a
// space in the host. Each must still report "start" before "error", within 500 ms.
TEST_F(OrvelHttpTest, OnlyHttpAddressesAreReached) {
  for (const std::string address :
       {"ftp://127.0.0.1:21", "file:///etc/passwd", "127.0.0.1:80", "http://", "http://a b"}) {
    SCOPED_TRACE(address);
    OrvelClient::Reset();
    events.clear();
    env.log.clearRecent();
    connect(address);
    ASSERT_TRUE(pumpUntil([&] { return has("error"); }, 500ms));
    EXPECT_EQ(events, (std::vector<std::string>{"start", "error"}));
    EXPECT_TRUE(logged("ERROR Loading OrvelServices!"));
  }
}

}  // namespace

#else

#include <gtest/gtest.h>

// Leaves a visible skip in the results when the library is absent. TEST can use the fixture's name
// because only one branch of the #if is compiled.
TEST(OrvelHttpTest, NeedsCppHttplib) {
  GTEST_SKIP() << "built without cpp-httplib (VANDRELLE_HAVE_HTTPLIB): the loopback tests are off";
}

#endif
