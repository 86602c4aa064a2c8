#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

#include <nlohmann/json.hpp>

#include "runtime/platform/BoundedZstd.h"

namespace servertest {

namespace fs = std::filesystem;

// A folder of one test's own, removed at the end.
struct Scratch {
  fs::path path =
      fs::temp_directory_path() / ("vandrelle-server-" + std::to_string(std::random_device{}()));
  Scratch() { fs::create_directories(path); }
  ~Scratch() {
    std::error_code ec;
    fs::remove_all(path, ec);
  }
};

inline std::string Compressed(const nlohmann::json& proof) {
  return rt::BoundedZstd::Compress(proof.dump());
}

// The proof of a day 1 won by the recorded script, played by the game program once per test
// program: a real one-day proof as the game keeps it.
inline const nlohmann::json& DayOneProof() {
  static const nlohmann::json proof = [] {
    Scratch scratch;
    const fs::path script = fs::path(VANDRELLE_FIXTURES_DIR) / "scripts" / "day1-win.txt";
    const std::string command = std::string(VANDRELLE_BINARY) + " --headless --seed 3 --data-dir " +
                                scratch.path.string() + " --input " + script.string() +
                                " >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0) return nlohmann::json();
    std::ifstream in(scratch.path / "proof.json");
    return nlohmann::json::parse(in, nullptr, false);
  }();
  return proof;
}

inline uint32_t ClaimedScore(const nlohmann::json& proof) {
  return proof["stretches"].back()["score"].get<uint32_t>();
}

}  // namespace servertest
