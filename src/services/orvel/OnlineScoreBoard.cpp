/*
 * Builds the requests to a score server and folds the answers into two lists: top_, the server's
 * best, and own_, this run's submissions. submit() lists a score at once and posts its proof; the
 * reply brings the id by which refresh() later asks for its state. The reply callbacks change the
 * lists and raise revision_, and entries() merges both lists for display.
 */
#include "services/orvel/OnlineScoreBoard.h"

#include <algorithm>
#include <cctype>
#include <utility>

#include "runtime/platform/BoundedZstd.h"
#include "services/orvel/OrvelAnswer.h"
#include "services/orvel/OrvelHttpSession.h"

namespace services {
namespace {

constexpr const char* kVerified = "verified";
constexpr const char* kRejected = "rejected";
constexpr const char* kSending = "sending";

// Any other state counts as open, even the empty one TextOf gives when an answer has no status, so
// refresh() asks about it again.
bool Settled(const std::string& state) {
  return state == kVerified || state == kRejected;
}

// No answer, a status outside 200 to 299 and a body that does not parse all give nullopt, so
// callers handle one kind of failure.
std::optional<nlohmann::json> Answer(const OrvelHttpReply& reply, std::size_t maxBytes) {
  if (!reply.answered || reply.status < 200 || reply.status >= 300) return std::nullopt;
  return OrvelAnswer::ParseObject(reply.body, maxBytes);
}

// A text member, cut to what a board shows.
std::string TextOf(const nlohmann::json& object, const char* key, std::size_t maxBytes) {
  const auto found = object.find(key);
  // The type is checked first because get<std::string>() throws on a value that is not text.
  if (found == object.end() || !found->is_string()) return {};
  std::string text = found->get<std::string>();
  if (text.size() > maxBytes) text.resize(maxBytes);
  return text;
}

}  // namespace

OnlineScoreBoard::OnlineScoreBoard(OrvelServiceAddress address, std::string gameId,
                                   OrvelHttpOptions options)
    : address_(std::move(address)),
      gameId_(std::move(gameId)),
      session_(std::make_shared<OrvelHttpSession>(options)) {}

OnlineScoreBoard::~OnlineScoreBoard() = default;

std::unique_ptr<OnlineScoreBoard> OnlineScoreBoard::ForSetting(const std::string& address,
                                                               const std::string& gameId,
                                                               OrvelHttpOptions options) {
  if (address.empty()) return nullptr;
  auto parsed = OrvelServiceAddress::Parse(address);
  // Plain HTTP passes only for a loopback address or when the options allow it; a secure address
  // needs neither.
  if (!parsed || (!parsed->secure && !parsed->isLoopback() && !options.allowPlainHttp)) {
    return nullptr;
  }
  return std::make_unique<OnlineScoreBoard>(std::move(*parsed), gameId, options);
}

std::string OnlineScoreBoard::gamePath() const {
  return address_.pathPrefix + "/v1/games/" + OrvelAnswer::Encode(gameId_);
}

void OnlineScoreBoard::request(const std::string& method, const std::string& target,
                               std::string body, std::string contentType,
                               std::function<void(const OrvelHttpReply&)> onReply) {
  OrvelHttpJob job{address_, method, target, std::move(body), std::move(contentType)};
  session_->request(std::move(job), std::move(onReply));
}

std::string OnlineScoreBoard::ServerName(const std::string& name) {
  std::string kept;
  for (const char c : name) {
    const auto byte = static_cast<unsigned char>(c);
    if (std::isalnum(byte) != 0 || c == ' ' || c == '-' || c == '_' || c == '.') kept += c;
  }
  // Cut before the trimming below, so that a space left last by the cut goes too: with a space as
  // byte 24, 23 bytes or fewer remain.
  if (kept.size() > kMaxNameBytes) kept.resize(kMaxNameBytes);
  while (!kept.empty() && kept.back() == ' ') kept.pop_back();
  while (!kept.empty() && kept.front() == ' ') kept.erase(0, 1);
  return kept;
}

void OnlineScoreBoard::submit(const std::string& rawName, uint32_t value,
                              const std::string& proofJson) {
  const std::string name = ServerName(rawName);
  // Makes room before adding, so own_ never holds more than kMaxOwn entries.
  if (own_.size() >= kMaxOwn) own_.erase(own_.begin());
  // The reply finds its entry by this number; an index or pointer could be stale by then, since
  // later submissions erase from and add to own_.
  const uint64_t ticket = ++sent_;
  own_.push_back({ticket, std::nullopt, {name, value, kSending, true}});
  ++revision_;
  const std::string target = gamePath() + "/proofs?name=" + OrvelAnswer::Encode(name) +
                             "&mode=normal&value=" + std::to_string(value);
  request("POST", target, rt::BoundedZstd::Compress(proofJson), "application/zstd",
          [this, ticket](const OrvelHttpReply& reply) {
            const auto found = std::find_if(own_.begin(), own_.end(),
                                            [ticket](const Own& o) { return o.ticket == ticket; });
            if (found == own_.end()) return;  // dropped for newer ones meanwhile
            Own& own = *found;
            const auto answer = Answer(reply, session_->options().maxBodyBytes);
            // Without an integer id refresh() could never follow the score, so the entry is
            // settled as rejected instead of waiting forever.
            if (answer && answer->contains("id") && (*answer)["id"].is_number_integer()) {
              own.id = (*answer)["id"].get<int64_t>();
              own.entry.state = TextOf(*answer, "status", 16);
            } else {
              own.entry.state = kRejected;
            }
            ++revision_;
          });
}

void OnlineScoreBoard::refresh() {
  request("GET", gamePath() + "/scores?mode=normal&limit=" + std::to_string(kTopCount), {},
          "application/json", [this](const OrvelHttpReply& reply) {
            const auto answer = Answer(reply, session_->options().maxBodyBytes);
            if (!answer) return;
            const auto scores = OrvelAnswer::ReadScores(*answer);
            if (!scores) return;
            // Cleared only once the new scores are read: a failed refresh leaves the previous list
            // on show.
            top_.clear();
            for (const auto& score : *scores) {
              if (top_.size() >= kTopCount) break;
              // Clamped before the cast, as -5 would otherwise become 4294967291 and lead the
              // board.
              top_.push_back(
                  {score.name, static_cast<uint32_t>(std::max(0, score.value)), kVerified, false});
            }
            ++revision_;
          });
  for (const Own& own : own_) {
    // An entry has no id until its submission is answered, so there is nothing to ask about yet.
    if (!own.id || Settled(own.entry.state)) continue;
    const int64_t id = *own.id;
    request("GET", gamePath() + "/scores/" + std::to_string(id), {}, "application/json",
            [this, id](const OrvelHttpReply& reply) {
              const auto answer = Answer(reply, session_->options().maxBodyBytes);
              if (!answer) return;
              // Searched again by id, since the entry may have been dropped since the request;
              // then nothing matches.
              for (Own& followed : own_) {
                if (followed.id == id) followed.entry.state = TextOf(*answer, "status", 16);
              }
              ++revision_;
            });
  }
}

void OnlineScoreBoard::deliver() {
  session_->deliver();
}

std::vector<OnlineScoreBoard::Entry> OnlineScoreBoard::entries() const {
  std::vector<Entry> shown = top_;
  for (const Own& own : own_) {
    if (own.entry.state == kVerified) {
      // Once verified it is on the top ten if it belongs there; marked as the player's.
      for (Entry& entry : shown) {
        // Rows already marked are passed over, so two verified scores with the same name and value
        // mark two rows rather than one twice. A verified score that matches no row is not shown.
        if (!entry.own && entry.name == own.entry.name && entry.value == own.entry.value) {
          entry.own = true;
          break;
        }
      }
      continue;
    }
    // Rejected scores are added as well as open ones, so the result can hold more than kTopCount
    // rows.
    shown.push_back(own.entry);
  }
  // Stable, so that on equal values the server's rows stay ahead of the own ones appended after
  // them.
  std::stable_sort(shown.begin(), shown.end(),
                   [](const Entry& a, const Entry& b) { return a.value > b.value; });
  return shown;
}

bool OnlineScoreBoard::waiting() const {
  return std::any_of(own_.begin(), own_.end(),
                     [](const Own& own) { return !Settled(own.entry.state); });
}

}  // namespace services
