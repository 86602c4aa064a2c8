#pragma once

#include <memory>
#include <optional>
#include <string>

#include "game/orvel/v1_0/client/OrvelServices.h"

namespace game {

// The game's client of the maker's score service: a static class. The preloader connects it once
// with the game's identifier; the controller sends scores through it. It reaches the module
// through GameServices::Current().orvelLoader, records one game view when the module is ready, and
// forwards submissions and score views with the game identifier first. Calls made while no module
// is ready are not queued: a submission reports failure through its error callback and is lost.
//
// How the classic module load maps onto reaching the service (the loader does the network part):
//   request prepared and started       -> the loader's Load() queues a status request
//   "loading..."                       -> written when Load() accepted the request
//   starting fails at once             -> no loader, an empty address, a game identifier of the
//                                         wrong shape, or Load() refused: "ERROR LOADING ..."
//   module initialised ("INIT ...")    -> the service answered its status well
//   loading complete ("LOADED ...")    -> right after the initialisation, same answer
//   load error ("ERROR Loading ...")   -> refused, timed out, or answered garbage
// Every handler and callback runs on the frame thread, from DeliverResults().
class OrvelClient {
 public:
  OrvelClient() = delete;

  // Stores the identifier and the callbacks (replacing earlier ones), calls the start callback and
  // begins reaching the module at the address of the setting "orvelServiceAddress".
  static void Connect(const std::string& GameID, OrvelCallback startCallback = {},
                      OrvelCallback errorCallback = {}, OrvelCallback completeCallback = {});
  // Sends a score. The value is taken as the unsigned 32-bit whole number every score of the
  // game is: a real number is truncated toward zero and wraps modulo 2^32 (rt::ToUint32), so a
  // total of 2^31 or more goes out as itself.
  static void SubmitScore(const std::string& scoreName, double scoreValue,
                          const std::string& scoreMode = "normal", double playedTimeSeconds = 0,
                          OrvelCallback startCallback = {}, OrvelCallback errorCallback = {},
                          OrvelCallback completeCallback = {});
  // Asks the module to show the scores of a mode; nothing while no module is ready.
  static void ViewScores(const std::string& scoreMode = "normal");

  // Runs the answers that have come back from the service. The program calls it once per frame on
  // the frame thread; every load handler and submission callback runs from here.
  static void DeliverResults();

  [[nodiscard]] static bool IsConnected();
  // The game's identifier at the service, from the setting "orvelGameId".
  [[nodiscard]] static std::string ConfiguredGameID();
  // 36 characters: hexadecimal digits in groups of 8, 4, 4, 4 and 12 joined by hyphens.
  [[nodiscard]] static bool IsValidGameID(const std::string& gameID);

  // The address used instead of the setting; none goes back to the setting. For tests, which run
  // without settings.
  static void SetServiceAddressOverride(std::optional<std::string> address);
  // Forgets the module, the identifier, the callbacks and the override: never connected again.
  // For tests, and for the program's shutdown before it destroys the loader.
  static void Reset();

 private:
  static void onModuleInit(std::shared_ptr<OrvelServices> module);
  static void onLoadComplete();
  static void onLoadError();
  [[nodiscard]] static std::string ServiceAddress();
};

}  // namespace game
