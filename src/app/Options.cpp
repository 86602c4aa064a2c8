/*
 * Turns the command line into an Options value: flags are bound to its fields, one parse fills
 * them, and the fields that follow from others are settled afterwards. An empty result means go
 * on; anything else is the exit code to leave with.
 */
#include "app/Options.h"

#include <cmath>
#include <cstdlib>
#include <string>

#include <CLI/CLI.hpp>

namespace app {

namespace {

// CLI11's ranges let "nan" through (it compares false with both ends).
const CLI::Validator kFinite(
    [](std::string& text) {
      char* end = nullptr;
      const double value = std::strtod(text.c_str(), &end);
      // An empty string means the value passes. "1e999" overflows to infinity and is refused,
      // while "abc" reads as 0 and is left to the range check.
      return std::isfinite(value) ? std::string() : "not a finite number: " + text;
    },
    "FINITE");

}  // namespace

std::optional<int> ParseCommandLine(int argc, char** argv, Options& o) {
  CLI::App cli{"Vandrelle: catch, crush, zap, blast and erase bugs with chopsticks.", "vandrelle"};
  cli.set_version_flag("--version", std::string("vandrelle ") + VANDRELLE_VERSION);
  cli.add_flag("--headless", o.headless, "No window, no audio device, virtual clock");
  cli.add_option("--seed", o.seed,
                 "Seed of the random source (default: clock when windowed, 1 headless)");
  cli.add_option("--frames", o.frames, "Stop after N frames")->check(CLI::NonNegativeNumber);
  cli.add_option("--data-dir", o.dataDir, "Where saved progress, the leaderboard and logs live");
  cli.add_option("--input", o.inputScript, "Scripted input, one event a line")
      ->check(CLI::ExistingFile);
  cli.add_option("--record", o.recordPath, "Write the input of this run as a script");
  cli.add_option("--screenshot", o.screenshotPath, "After the last frame, write the stage as PNG");
  cli.add_option("--state", o.statePath, "After the last frame, write the state dump as JSON");
  cli.add_flag("--control", o.control, "Headless, driven by commands on standard input");
  cli.add_flag("--autoplay", o.autoplay, "The built-in player plays");
  // Both checks must pass. The range keeps a frame between 1000 ms and about 8.3 ms long.
  cli.add_option("--fps", o.fps, "Frame rate")->check(kFinite & CLI::Range(1.0, 120.0));
  cli.add_option("--scale", o.scale, "Device scale of the window and screenshots")
      ->check(kFinite & CLI::Range(0.25, 8.0));
  cli.add_flag("--fullscreen", o.fullscreen, "Start in fullscreen");
  cli.add_flag("--no-vsync", o.noVsync, "Present as fast as the renderer allows");
  cli.add_flag("--mute", o.mute, "Start with the sound off");
  cli.add_flag("--debug-log", o.debugLog, "Write the debug log to standard error");
  cli.add_flag("--demo", o.demo, "Show the runtime's demonstration stage instead of the game");
  cli.add_option("--assets", o.assetsDir, "The assets folder (default: the one installed)");
  // Exactly two values are taken, so renderSound ends up either empty or as key and path.
  cli.add_option("--render-sound", o.renderSound, "Write the sound of a game key as WAV and stop")
      ->expected(2)
      ->type_name("KEY OUT.wav");
  cli.add_option("--verify", o.verifyPath,
                 "Play a proof (proof.json, or one as submitted) again headless, judge it and stop")
      ->check(CLI::ExistingFile);
  try {
    // Help and version requests are thrown as ParseError too; exit() prints their text and returns
    // 0 for them, nonzero for real errors.
    cli.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    return cli.exit(e);
  }
  // The default scale is 1, so the value alone can't tell "--scale 1" from no flag.
  o.scaleAsked = cli.count("--scale") > 0;
  // Settled before Program is constructed, which picks its audio output, URL opener and default
  // seed by headless.
  if (o.control || !o.renderSound.empty() || !o.verifyPath.empty()) o.headless = true;
  return std::nullopt;
}

}  // namespace app
