/*
 * Turns text and bytes from outside into checked values, or refuses them, by length, character set
 * and range. The methods share no state and can be called in any order. Only Proof works in steps:
 * it decompresses under a size limit, parses under a nesting limit, then reads the version and
 * score the proof claims. That claim is what the document says of itself; nothing here replays it.
 */
#include "server/SubmissionRules.h"

#include <algorithm>
#include <cctype>

#include <nlohmann/json.hpp>

#include "runtime/platform/BoundedJson.h"
#include "runtime/platform/BoundedZstd.h"

namespace server {
namespace {

constexpr int kMaxProofNesting = 64;
constexpr std::size_t kMaxStretches = 64;
constexpr std::size_t kMaxVersionBytes = 32;

bool IsHex(char c) {
  // The cast matters: a negative char passed to the character functions is undefined behaviour.
  return std::isxdigit(static_cast<unsigned char>(c)) != 0;
}

bool VersionText(const std::string& v) {
  return !v.empty() && v.size() <= kMaxVersionBytes && std::all_of(v.begin(), v.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '.' || c == '-' || c == '+';
  });
}

}  // namespace

std::optional<std::string> SubmissionRules::Name(const std::string& raw) {
  if (raw.empty()) return std::string("Anonymous");
  // front() and back() need a non-empty string, which the return above ensures.
  if (raw.size() > kMaxNameBytes || raw.front() == ' ' || raw.back() == ' ') return std::nullopt;
  const bool allowed = std::all_of(raw.begin(), raw.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == ' ' || c == '-' || c == '_' ||
           c == '.';
  });
  if (!allowed) return std::nullopt;
  return raw;
}

bool SubmissionRules::Mode(const std::string& mode) {
  return !mode.empty() && mode.size() <= kMaxModeBytes &&
         std::all_of(mode.begin(), mode.end(), [](char c) { return c >= 'a' && c <= 'z'; });
}

bool SubmissionRules::GameId(const std::string& id) {
  if (id.size() != 36) return false;
  for (std::size_t i = 0; i < id.size(); ++i) {
    // The hyphens of the 36 characters stand at 8, 13, 18 and 23, after groups of 8, 4, 4 and 4
    // digits.
    const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
    if (dash ? id[i] != '-' : !IsHex(id[i])) return false;
  }
  return true;
}

std::optional<int64_t> SubmissionRules::Value(const std::string& text) {
  // Ten digits are enough for 4294967295 and too few to overflow stoll. Leading zeros count
  // towards the ten, so 0000000007 is read as 7.
  if (text.empty() || text.size() > 10) return std::nullopt;
  if (!std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return std::nullopt;
  }
  const int64_t value = std::stoll(text);
  // Ten digits can still be too large: 4294967296 passes the checks above and stops here.
  if (value > 0xFFFFFFFFLL) return std::nullopt;
  return value;
}

std::optional<SubmissionRules::ProofClaim> SubmissionRules::Proof(const std::string& compressed,
                                                                  std::string& error) {
  const auto text = rt::BoundedZstd::Decompress(compressed, kMaxProofTextBytes);
  if (!text) {
    error = "the proof is not zstd-compressed within bounds";
    return std::nullopt;
  }
  const auto json = rt::ParseBoundedJson(*text, kMaxProofNesting);
  if (!json || !json->is_object() || json->value("game", "") != "vandrelle") {
    error = "the proof is not a proof of play of this game";
    return std::nullopt;
  }
  const auto stretches = json->find("stretches");
  if (stretches == json->end() || !stretches->is_array() || stretches->empty() ||
      stretches->size() > kMaxStretches) {
    error = "the proof has no stretches, or more than a campaign has";
    return std::nullopt;
  }
  ProofClaim claim;
  for (const auto& stretch : *stretches) {
    const std::string version =
        stretch.is_object() && stretch.contains("version") && stretch["version"].is_string()
            ? stretch["version"].get<std::string>()
            : std::string();
    // An empty claim.version means this is the first stretch; each later one must repeat its
    // version exactly. A stretch that is no object, or has no text version, gives an empty string
    // and fails VersionText.
    if (!VersionText(version) || (!claim.version.empty() && version != claim.version)) {
      error = "the proof's stretches do not name one game version";
      return std::nullopt;
    }
    claim.version = version;
  }
  const auto& last = stretches->back();
  // The loop has already shown that this element is an object. A negative or fractional score is
  // not an unsigned number and is refused.
  if (!last.contains("score") || !last["score"].is_number_unsigned() ||
      last["score"].get<uint64_t>() > 0xFFFFFFFFULL) {
    error = "the proof's last stretch claims no score";
    return std::nullopt;
  }
  claim.score = static_cast<int64_t>(last["score"].get<uint64_t>());
  return claim;
}

}  // namespace server
