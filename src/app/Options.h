#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace app {

// What the command line asked for.
struct Options {
  bool headless = false;
  bool control = false;
  bool autoplay = false;
  bool fullscreen = false;
  bool mute = false;
  bool debugLog = false;
  bool demo = false;
  bool noVsync = false;
  std::optional<uint64_t> seed;
  std::optional<uint64_t> frames;
  std::optional<double> fps;
  double scale = 1;
  bool scaleAsked = false;  // --scale was given (it then wins over the remembered window size)
  std::string dataDir;
  std::string inputScript;
  std::string recordPath;
  std::string screenshotPath;
  std::string statePath;
  std::string assetsDir;
  std::vector<std::string> renderSound;  // KEY OUT.wav: write that sound and stop
  std::string verifyPath;                // a proof to play again and judge, and stop
  // Whether the proof of the campaign is kept in the data dir (a replay keeps none of its own).
  bool recordProof = true;
};

// Parses the command line. Returns the exit code to leave with when the program should stop at
// once (help, version, or a bad flag, after printing what is wrong), or nothing to go on.
std::optional<int> ParseCommandLine(int argc, char** argv, Options& options);

}  // namespace app
