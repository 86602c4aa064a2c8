/*
 * Connects the game to an online score module and forwards score calls to it, with one
 * process-wide state shared by the static methods. Connect stores the identifier and callbacks,
 * then gives the loader three handlers; when DeliverResults runs them, onModuleInit keeps the
 * module and opens the gate that SubmitScore and ViewScores check. The state has no lock, so these
 * calls belong on one thread. Connect and the handlers write to the log of the current Runtime,
 * which must therefore be installed first.
 */
#include "game/orvel/v1_0/client/OrvelClient.h"

#include <cctype>
#include <exception>
#include <utility>

#include "game/Services/GameServices.h"
#include "game/orvel/v1_0/client/OrvelServicesLoader.h"
#include "runtime/Runtime.h"
#include "runtime/platform/DebugLog.h"
#include "runtime/platform/Numbers.h"
#include "runtime/platform/Settings.h"

namespace game {
namespace {

// scoreServer and isConnected are set together in onModuleInit and cleared together by Reset. A
// second Connect touches neither, so a module already held goes on serving, with the new gameID.
struct ClientState {
  std::string gameID;
  std::shared_ptr<OrvelServices> scoreServer;
  bool isConnected = false;
  OrvelCallback startCallback;
  OrvelCallback errorCallback;
  OrvelCallback completeCallback;
  std::optional<std::string> addressOverride;
};

ClientState& State() {
  static ClientState state;
  return state;
}

void Trace(const std::string& line) {
  rt::Runtime::current().log().write(line);
}

// A copy is called, so that a callback may connect again (replacing the stored ones) safely.
void Call(const OrvelCallback& callback) {
  // Callbacks default to empty, and calling an empty std::function throws std::bad_function_call.
  if (!callback) return;
  OrvelCallback copy = callback;
  copy();
}

std::string FailureLine(const std::string& call, const std::string& message) {
  return "ERROR CALLING " + call + "(...)!   Message(" + message + ")";
}

}  // namespace

void OrvelClient::Connect(const std::string& GameID, OrvelCallback startCallback,
                          OrvelCallback errorCallback, OrvelCallback completeCallback) {
  ClientState& state = State();
  state.gameID = GameID;
  state.startCallback = std::move(startCallback);
  state.errorCallback = std::move(errorCallback);
  state.completeCallback = std::move(completeCallback);

  OrvelLoadHandlers handlers;
  // The handlers capture nothing and look the state up when they run, so an answer that comes
  // after a second Connect calls the newer callbacks.
  handlers.onInit = [](std::shared_ptr<OrvelServices> module) { onModuleInit(std::move(module)); };
  handlers.onComplete = [] { onLoadComplete(); };
  handlers.onError = [] { onLoadError(); };

  // Runs before the checks below, so a start may be followed at once by the error callback. The
  // loader and the address are read after it and include changes it makes.
  Call(state.startCallback);
  // Nothing goes on the network without a loader, an address and an identifier of the right
  // shape: each counts as a request that could not be started.
  OrvelServicesLoader* loader = GameServices::Current().orvelLoader;
  const std::string address = ServiceAddress();
  // Evaluation stops at the first failed test, so Load is reached only with a non-null loader, and
  // the handlers are moved only then.
  const bool started = loader != nullptr && !address.empty() && IsValidGameID(GameID) &&
                       loader->Load(address, std::move(handlers));
  if (started) {
    Trace("loading...");
  } else {
    Call(State().errorCallback);
    Trace("ERROR LOADING OrvelServices!");
  }
}

void OrvelClient::SubmitScore(const std::string& scoreName, double scoreValue,
                              const std::string& scoreMode, double playedTimeSeconds,
                              OrvelCallback startCallback, OrvelCallback errorCallback,
                              OrvelCallback completeCallback) {
  ClientState& state = State();
  if (!state.isConnected || !state.scoreServer) {
    // Not queued: the submission is lost.
    Call(errorCallback);
    return;
  }
  // This reference keeps the module alive through the call, even if the state lets go of it
  // meanwhile.
  const std::shared_ptr<OrvelServices> module = state.scoreServer;
  try {
    // Truncating and wrapping modulo 2^32 turns 4294967301.7 into 5, and -1 into 4294967295.
    module->SubmitScore(state.gameID, scoreName, rt::ToUint32(scoreValue), scoreMode,
                        playedTimeSeconds, std::move(startCallback), std::move(errorCallback),
                        std::move(completeCallback));
  } catch (const std::exception& e) {
    Trace(FailureLine("SubmitScore", e.what()));
  }
}

void OrvelClient::ViewScores(const std::string& scoreMode) {
  ClientState& state = State();
  if (!state.isConnected || !state.scoreServer) return;
  const std::shared_ptr<OrvelServices> module = state.scoreServer;
  try {
    module->ViewScores(state.gameID, scoreMode);
  } catch (const std::exception& e) {
    Trace(FailureLine("ViewScore", e.what()));
  }
}

void OrvelClient::DeliverResults() {
  // With no loader installed this does nothing.
  if (OrvelServicesLoader* loader = GameServices::Current().orvelLoader) loader->DeliverResults();
}

bool OrvelClient::IsConnected() {
  return State().isConnected;
}

std::string OrvelClient::ConfiguredGameID() {
  return rt::Runtime::current().settings().getString("orvelGameId");
}

bool OrvelClient::IsValidGameID(const std::string& gameID) {
  // Each hyphen follows its group: 8, then 8+1+4 = 13, 18 and 23; the last twelve digits fill 24
  // to 35.
  static constexpr std::size_t kHyphens[] = {8, 13, 18, 23};
  if (gameID.size() != 36) return false;
  for (std::size_t i = 0; i < gameID.size(); ++i) {
    const bool hyphenPlace =
        i == kHyphens[0] || i == kHyphens[1] || i == kHyphens[2] || i == kHyphens[3];
    // std::isxdigit is undefined for negative values other than EOF, which a plain char outside
    // ASCII may be.
    const unsigned char c = static_cast<unsigned char>(gameID[i]);
    if (hyphenPlace ? c != '-' : std::isxdigit(c) == 0) return false;
  }
  return true;
}

void OrvelClient::SetServiceAddressOverride(std::optional<std::string> address) {
  State().addressOverride = std::move(address);
}

// A load under way is not cancelled: if its answer is delivered later, onModuleInit fills the
// state again.
void OrvelClient::Reset() {
  State() = ClientState{};
}

// A null module leaves the connection as it was but still runs the complete callback, so
// completion alone does not mean connected.
void OrvelClient::onModuleInit(std::shared_ptr<OrvelServices> module) {
  Trace("INIT OrvelClient");
  ClientState& state = State();
  if (module) {
    state.scoreServer = std::move(module);
    state.isConnected = true;
    Trace("INIT & LOADED OrvelServices");
    const std::shared_ptr<OrvelServices> ready = state.scoreServer;
    try {
      // The client is already marked connected, so an exception caught here costs only the view
      // record.
      ready->RecordGameView(state.gameID);
    } catch (const std::exception& e) {
      Trace(FailureLine("RecordGameView", e.what()));
    }
  }
  Call(State().completeCallback);
}

void OrvelClient::onLoadComplete() {
  Trace("LOADED OrvelServices!");
}

void OrvelClient::onLoadError() {
  Trace("ERROR Loading OrvelServices!");
  Call(State().errorCallback);
}

std::string OrvelClient::ServiceAddress() {
  const ClientState& state = State();
  // Tests whether an override is set, not its text: an empty one still hides the setting, and
  // Connect then fails at once.
  if (state.addressOverride) return *state.addressOverride;
  return rt::Runtime::current().settings().getString("orvelServiceAddress");
}

}  // namespace game
