/*
 * Tests the static OrvelClient against a scripted loader and a recording module, so no network is
 * used. Connect hands the loader a set of handlers, and nothing more happens until DeliverResults
 * runs them with the outcome the test chose. Once a module has arrived, the client passes
 * submissions and score views on to it, and the tests compare the recorded calls, the callback
 * order and the debug log lines. The client's state is static and outlives a test, so the fixture
 * resets it before and after each one.
 */
#include "game/orvel/v1_0/client/OrvelClient.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "game/Services/GameServices.h"
#include "game/orvel/v1_0/client/OrvelServicesLoader.h"
#include "runtime/Runtime.h"
#include "runtime/platform/Settings.h"
#include "support/TestRuntime.h"

namespace {

using game::OrvelClient;

// The mixed case is deliberate input: upper-case hex digits must be accepted, and the tests expect
// the identifier to reach the module unchanged.
constexpr const char* kGameID = "0123abcd-4567-89ef-ABCD-0123456789ab";
constexpr const char* kAddress = "http://127.0.0.1:1";

// A module that records every call made to it, as one line each.
class RecordingModule : public game::OrvelServices {
 public:
  void RecordGameView(const std::string& gameID) override { calls.push_back("view " + gameID); }
  // Throws before recording anything, so a failed submission leaves no trace in calls or values.
  // Otherwise start and complete both run before the method returns, which lets tests check them
  // without another DeliverResults.
  void SubmitScore(const std::string& gameID, const std::string& scoreName, uint32_t scoreValue,
                   const std::string& scoreMode, double playedTimeSeconds,
                   game::OrvelCallback startCallback, game::OrvelCallback errorCallback,
                   game::OrvelCallback completeCallback) override {
    if (!failure.empty()) throw std::runtime_error(failure);
    calls.push_back("submit " + gameID + " " + scoreName + " " + std::to_string(scoreValue) + " " +
                    scoreMode + " " + std::to_string(playedTimeSeconds));
    values.push_back(scoreValue);
    if (startCallback) startCallback();
    if (completeCallback) completeCallback();
    (void)errorCallback;
  }
  void ViewScores(const std::string& gameID, const std::string& scoreMode) override {
    if (!failure.empty()) throw std::runtime_error(failure);
    calls.push_back("scores " + gameID + " " + scoreMode);
  }

  std::vector<std::string> calls;
  std::vector<uint32_t> values;
  std::string failure;  // thrown by submissions and score views when set
};

// A loader whose outcome the test decides; it answers only when results are delivered.
class ScriptedLoader : public game::OrvelServicesLoader {
 public:
  enum class Outcome { Module, NoModule, Error };

  // The address is noted before the refusal, so a refused load still counts as having reached the
  // loader. A refused load keeps no handlers, and DeliverResults then has nothing to call for it.
  bool Load(const std::string& address, game::OrvelLoadHandlers handlers) override {
    addresses.push_back(address);
    if (refuse) return false;
    pending.push_back(std::move(handlers));
    return true;
  }
  void DeliverResults() override {
    std::vector<game::OrvelLoadHandlers> due;
    // Taking the whole list first means that a handler which starts another load adds to the
    // emptied pending list, not to the vector being walked, and that each set of handlers runs
    // once.
    due.swap(pending);
    for (game::OrvelLoadHandlers& h : due) {
      // The outcome is read at delivery and not at Load, so a test may set it any time before
      // DeliverResults. An error skips onInit and onComplete; NoModule still runs both, with a
      // null module.
      if (outcome == Outcome::Error) {
        h.onError();
        continue;
      }
      h.onInit(outcome == Outcome::Module ? module : nullptr);
      h.onComplete();
    }
  }

  Outcome outcome = Outcome::Module;
  bool refuse = false;
  std::shared_ptr<RecordingModule> module = std::make_shared<RecordingModule>();
  std::vector<std::string> addresses;
  std::vector<game::OrvelLoadHandlers> pending;
};

// GameServices holds a plain pointer to the loader member, so TearDown must clear it before the
// fixture is destroyed. Members are destroyed in reverse order, which keeps env alive until the
// loader and events are gone.
class OrvelClientTest : public ::testing::Test {
 protected:
  void SetUp() override {
    OrvelClient::Reset();
    OrvelClient::SetServiceAddressOverride(kAddress);
    game::GameServices::Current().orvelLoader = &loader;
  }
  void TearDown() override {
    OrvelClient::Reset();
    game::GameServices::Current().orvelLoader = nullptr;
  }

  // The client's callbacks, each writing its name into the same trace as the debug log.
  void connect(const std::string& gameID = kGameID) {
    OrvelClient::Connect(
        gameID, [this] { events.push_back("start"); }, [this] { events.push_back("error"); },
        [this] { events.push_back("complete"); });
  }
  [[nodiscard]] std::vector<std::string> lines() const { return env.log.recentLines(); }

  testsupport::TestRuntime env;
  ScriptedLoader loader;
  std::vector<std::string> events;
};

TEST_F(OrvelClientTest, ReadyModuleRecordsOneGameViewAndTracesTheLoad) {
  connect();
  EXPECT_EQ(events, std::vector<std::string>{"start"});
  EXPECT_EQ(lines(), std::vector<std::string>{"loading..."});
  EXPECT_FALSE(OrvelClient::IsConnected());
  EXPECT_EQ(loader.addresses, std::vector<std::string>{kAddress});

  OrvelClient::DeliverResults();
  // The second delivery must add nothing: complete, the log lines and the game view are each still
  // expected once below.
  OrvelClient::DeliverResults();
  EXPECT_TRUE(OrvelClient::IsConnected());
  EXPECT_EQ(events, (std::vector<std::string>{"start", "complete"}));
  EXPECT_EQ(lines(),
            (std::vector<std::string>{"loading...", "INIT OrvelClient",
                                      "INIT & LOADED OrvelServices", "LOADED OrvelServices!"}));
  EXPECT_EQ(loader.module->calls, std::vector<std::string>{std::string("view ") + kGameID});
}

// A null module is not treated as a load error: complete still runs, but the "INIT & LOADED" line
// and the game view are left out.
TEST_F(OrvelClientTest, ModuleWithoutContentCompletesButStaysNotConnected) {
  loader.outcome = ScriptedLoader::Outcome::NoModule;
  connect();
  OrvelClient::DeliverResults();
  EXPECT_FALSE(OrvelClient::IsConnected());
  EXPECT_EQ(events, (std::vector<std::string>{"start", "complete"}));
  EXPECT_EQ(lines(),
            (std::vector<std::string>{"loading...", "INIT OrvelClient", "LOADED OrvelServices!"}));
  EXPECT_TRUE(loader.module->calls.empty());
}

TEST_F(OrvelClientTest, LoadErrorCallsTheErrorCallbackAndTraces) {
  loader.outcome = ScriptedLoader::Outcome::Error;
  connect();
  OrvelClient::DeliverResults();
  EXPECT_FALSE(OrvelClient::IsConnected());
  EXPECT_EQ(events, (std::vector<std::string>{"start", "error"}));
  EXPECT_EQ(lines(), (std::vector<std::string>{"loading...", "ERROR Loading OrvelServices!"}));
}

TEST_F(OrvelClientTest, ARequestThatCannotStartFailsAtOnceWithoutTheNetwork) {
  struct Case {
    const char* name;
    std::string address;
    std::string gameID;
    bool refuse;
    bool withLoader;
    bool reachesLoader;
  };
  // The first five cases must fail before the loader is asked, and only the refusal reaches it.
  // The misplaced hyphens keep the full 36 characters, with groups of 7 and 5 in place of 8 and 4,
  // so checking the length alone would let that one through.
  const std::vector<Case> cases = {
      {"empty address", "", kGameID, false, true, false},
      {"identifier too short", kAddress, "0123abcd-4567-89ef-abcd-0123456789a", false, true, false},
      {"identifier not hex", kAddress, "0123abcd-4567-89ef-abcd-0123456789ag", false, true, false},
      {"hyphens misplaced", kAddress, "0123abc-d4567-89ef-abcd-0123456789ab", false, true, false},
      {"no loader", kAddress, kGameID, false, false, false},
      {"loader refuses", kAddress, kGameID, true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one fixture, so everything an earlier case may have left behind is cleared
    // here: client state, loader settings, events and log.
    OrvelClient::Reset();
    OrvelClient::SetServiceAddressOverride(c.address);
    game::GameServices::Current().orvelLoader = c.withLoader ? &loader : nullptr;
    loader.refuse = c.refuse;
    loader.addresses.clear();
    events.clear();
    env.log.clearRecent();

    connect(c.gameID);
    OrvelClient::DeliverResults();
    EXPECT_EQ(events, (std::vector<std::string>{"start", "error"}));
    // A load that never starts logs "LOADING" in capitals and no "loading..." line, while a load
    // that fails after starting logs "ERROR Loading". The two texts tell the cases apart.
    EXPECT_EQ(lines(), std::vector<std::string>{"ERROR LOADING OrvelServices!"});
    EXPECT_EQ(loader.addresses.size(), c.reachesLoader ? 1U : 0U);
    EXPECT_FALSE(OrvelClient::IsConnected());
  }
}

TEST_F(OrvelClientTest, SubmissionsWhileNotConnectedFailAtOnceAndAreLost) {
  int errors = 0;
  int others = 0;
  OrvelClient::SubmitScore(
      "early", 10, "normal", 0, [&] { ++others; }, [&] { ++errors; }, [&] { ++others; });
  EXPECT_EQ(errors, 1);
  connect();  // loading, not yet ready
  OrvelClient::SubmitScore(
      "loading", 11, "normal", 0, [&] { ++others; }, [&] { ++errors; }, [&] { ++others; });
  // A score view takes no callbacks, so its loss shows only in the module's call list below.
  OrvelClient::ViewScores();
  EXPECT_EQ(errors, 2);
  OrvelClient::DeliverResults();
  EXPECT_EQ(errors, 2);
  EXPECT_EQ(others, 0);
  // Only the game view reached the module once it was ready: nothing was queued.
  EXPECT_EQ(loader.module->calls, std::vector<std::string>{std::string("view ") + kGameID});
  const std::vector<std::string> written = lines();
  // One "loading..." line means that neither the lost submissions nor the score view started a
  // load of their own.
  EXPECT_EQ(std::count(written.begin(), written.end(), "loading..."), 1);
}

TEST_F(OrvelClientTest, SubmissionsGoWithTheIdentifierFirstAndAnUnsigned32BitValue) {
  connect();
  OrvelClient::DeliverResults();
  // Totals of 2^31 and more are sent as themselves; only what is past 2^32 wraps, as in the record.
  struct Case {
    double given;
    uint32_t sent;
  };
  // The fraction is cut towards zero, then the result is taken modulo 2^32: -12.9 becomes -12 and
  // then 4294967296 - 12 = 4294967284, and 2^32 + 5.5 becomes 5. A direct cast of an out-of-range
  // double to uint32_t is undefined in C++, so the wrap has to be computed.
  const std::vector<Case> cases = {{3000000000.7, 3000000000u},
                                   {2147483648.0, 2147483648u},
                                   {4294967295.0, 4294967295u},
                                   {-12.9, 4294967284u},
                                   {12.9, 12},
                                   {4294967296.0 + 5.5, 5},
                                   {0.0, 0}};
  for (const Case& c : cases) OrvelClient::SubmitScore("", c.given);
  ASSERT_EQ(loader.module->values.size(), cases.size());
  for (std::size_t i = 0; i < cases.size(); ++i) EXPECT_EQ(loader.module->values[i], cases[i].sent);

  std::vector<std::string> trace;
  OrvelClient::SubmitScore(
      "ninja", 77, "hard", 61.5, [&] { trace.push_back("start"); },
      [&] { trace.push_back("error"); }, [&] { trace.push_back("complete"); });
  OrvelClient::ViewScores("hard");
  EXPECT_EQ(trace, (std::vector<std::string>{"start", "complete"}));
  const std::vector<std::string>& calls = loader.module->calls;
  // Guards the size() - 2 below, which would wrap round to a huge index if fewer than two calls
  // had been recorded.
  ASSERT_GE(calls.size(), 2U);
  EXPECT_EQ(calls[calls.size() - 2], std::string("submit ") + kGameID + " ninja 77 hard 61.500000");
  EXPECT_EQ(calls.back(), std::string("scores ") + kGameID + " hard");
}

// An exception from the module stops inside the client: it becomes one log line with its message.
// None of the three callbacks runs, not even the error one, and the client stays connected.
TEST_F(OrvelClientTest, AFailingModuleCallIsTracedAndGoesNoFurther) {
  connect();
  OrvelClient::DeliverResults();
  loader.module->failure = "boom";
  env.log.clearRecent();
  int callbacks = 0;
  OrvelClient::SubmitScore(
      "x", 1, "normal", 0, [&] { ++callbacks; }, [&] { ++callbacks; }, [&] { ++callbacks; });
  OrvelClient::ViewScores("normal");
  EXPECT_EQ(callbacks, 0);
  EXPECT_EQ(lines(), (std::vector<std::string>{"ERROR CALLING SubmitScore(...)!   Message(boom)",
                                               "ERROR CALLING ViewScore(...)!   Message(boom)"}));
  EXPECT_TRUE(OrvelClient::IsConnected());
}

TEST_F(OrvelClientTest, ASecondConnectReplacesCallbacksAndKeepsTheReadyModule) {
  connect();
  OrvelClient::DeliverResults();
  // Set after the first load was delivered, so only the second one fails. The new identifier and
  // callbacks are taken over even so, while the module from the first load goes on serving
  // submissions.
  loader.outcome = ScriptedLoader::Outcome::Error;
  std::vector<std::string> second;
  OrvelClient::Connect(
      "fedcba98-7654-3210-fedc-ba9876543210", [&] { second.push_back("start"); },
      [&] { second.push_back("error"); }, [&] { second.push_back("complete"); });
  OrvelClient::DeliverResults();
  EXPECT_EQ(second, (std::vector<std::string>{"start", "error"}));
  EXPECT_EQ(events, (std::vector<std::string>{"start", "complete"}));
  EXPECT_TRUE(OrvelClient::IsConnected());
  OrvelClient::SubmitScore("", 3);
  // The two spaces stand around an empty score name. Mode "normal" and time 0 are the defaults of
  // SubmitScore.
  EXPECT_EQ(loader.module->calls.back(),
            "submit fedcba98-7654-3210-fedc-ba9876543210  3 normal 0.000000");
}

TEST_F(OrvelClientTest, WithoutOverrideTheSettingsGiveTheIdentifierAndTheAddress) {
  rt::Settings settings(nlohmann::json{{"orvelGameId", "fedcba98-7654-3210-fedc-ba9876543210"},
                                       {"orvelServiceAddress", "https://scores.example/api"}});
  // Copies the current services and swaps in only the settings, so the rest of the test
  // environment stays in use. The settings are declared before the runtime and so outlive it.
  rt::Runtime::Services withSettings = rt::Runtime::current().services();
  withSettings.settings = &settings;
  const rt::Runtime runtime(withSettings);
  // Removes the override made in SetUp, which would otherwise supply the address in place of the
  // settings.
  OrvelClient::SetServiceAddressOverride(std::nullopt);

  EXPECT_EQ(OrvelClient::ConfiguredGameID(), "fedcba98-7654-3210-fedc-ba9876543210");
  OrvelClient::Connect(OrvelClient::ConfiguredGameID());
  EXPECT_EQ(loader.addresses, std::vector<std::string>{"https://scores.example/api"});
  OrvelClient::DeliverResults();
  EXPECT_EQ(loader.module->calls,
            std::vector<std::string>{"view fedcba98-7654-3210-fedc-ba9876543210"});
}

}  // namespace
