/*
 * Turns a chain of stretches into JSON and back, and reads it from a file. Load bounds the file's
 * size, unpacks it if compressed and parses it, then hands the result to FromJson, which checks
 * the header and the length of the list before it reads stretches through ProofStretch. Failures
 * come back as an empty optional with a reason in `error`.
 */
#include "app/proof/PlayProof.h"

#include <fstream>
#include <iterator>

#include "runtime/platform/BoundedJson.h"
#include "runtime/platform/BoundedZstd.h"

namespace app {
namespace {

constexpr const char* kGame = "vandrelle";
constexpr int kFormat = 1;
constexpr int kMaxNesting = 64;

}  // namespace

nlohmann::json PlayProof::toJson() const {
  nlohmann::json list = nlohmann::json::array();
  for (const auto& stretch : stretches) list.push_back(stretch.toJson());
  return {{"game", kGame}, {"format", kFormat}, {"stretches", list}};
}

std::optional<PlayProof> PlayProof::FromJson(const nlohmann::json& json, std::string& error) {
  if (!json.is_object() || json.value("game", "") != kGame) {
    error = "not a proof of this game";
    return std::nullopt;
  }
  if (json.value("format", 0) != kFormat) {
    error = "a proof format this game does not read";
    return std::nullopt;
  }
  const auto list = json.find("stretches");
  if (list == json.end() || !list->is_array()) {
    error = "no list of stretches";
    return std::nullopt;
  }
  // Checked before the loop, so an overlong list costs no reading of its records.
  if (list->size() > kMaxStretches) {
    error = "more stretches than a campaign has";
    return std::nullopt;
  }
  PlayProof proof;
  for (std::size_t i = 0; i < list->size(); ++i) {
    std::string why;
    auto stretch = ProofStretch::FromJson((*list)[i], why);
    if (!stretch) {
      // Counted from 1, as ProofVerifier names them: a fault in element 0 is reported as "stretch
      // 1". One bad stretch refuses the whole proof.
      error = "stretch " + std::to_string(i + 1) + ": " + why;
      return std::nullopt;
    }
    proof.stretches.push_back(std::move(*stretch));
  }
  return proof;
}

std::optional<PlayProof> PlayProof::Load(const std::filesystem::path& path, std::string& error) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) {
    error = "not a readable file";
    return std::nullopt;
  }
  // With `ec` given, a failed size query sets it instead of throwing, so it is tested after the
  // call.
  if (std::filesystem::file_size(path, ec) > kMaxFileBytes || ec) {
    error = "too large for a proof";
    return std::nullopt;
  }
  std::ifstream in(path, std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // A proof as it is submitted comes compressed.
  if (rt::BoundedZstd::LooksCompressed(text)) {
    // The same limit holds again for the unpacked text, since a small compressed file can grow far
    // past it.
    auto unpacked = rt::BoundedZstd::Decompress(text, kMaxFileBytes);
    if (!unpacked) {
      error = "compressed, but does not unpack within bounds";
      return std::nullopt;
    }
    text = std::move(*unpacked);
  }
  auto json = rt::ParseBoundedJson(text, kMaxNesting);
  if (!json) {
    error = "not JSON";
    return std::nullopt;
  }
  return FromJson(*json, error);
}

}  // namespace app
