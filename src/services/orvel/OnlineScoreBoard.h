#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "services/orvel/OrvelHttpTypes.h"
#include "services/orvel/OrvelServiceAddress.h"

namespace services {

class OrvelHttpSession;

// The game's side of a score server that keeps only proven scores (vandrelle-scores): it sends a
// score with its proof of play, and fetches the server's top ten and the state of the scores this
// run sent (pending until the server has played the proof again). Everything runs on the frame
// thread; the network work is the session's, and answers arrive through deliver().
class OnlineScoreBoard {
 public:
  static constexpr std::size_t kTopCount = 10;
  // The run's own submissions it follows; older ones drop out.
  static constexpr std::size_t kMaxOwn = 5;

  struct Entry {
    std::string name;
    uint32_t value = 0;
    std::string state;  // "verified", "pending", "verifying", "rejected", or "sending"
    bool own = false;
  };

  OnlineScoreBoard(OrvelServiceAddress address, std::string gameId, OrvelHttpOptions options);
  ~OnlineScoreBoard();
  OnlineScoreBoard(const OnlineScoreBoard&) = delete;
  OnlineScoreBoard& operator=(const OnlineScoreBoard&) = delete;

  // A board for the address setting, or none when the setting is empty or not an address the
  // client may use (then nothing is ever sent).
  static std::unique_ptr<OnlineScoreBoard> ForSetting(const std::string& address,
                                                      const std::string& gameId,
                                                      OrvelHttpOptions options);

  // The server's names: 1 to 24 ASCII letters, digits, spaces, '-', '_' or '.'; what else a
  // name holds is left out ("" stands for Anonymous there).
  static constexpr std::size_t kMaxNameBytes = 24;
  [[nodiscard]] static std::string ServerName(const std::string& name);
  // Sends a score with its proof (the JSON the game keeps), compressed.
  void submit(const std::string& name, uint32_t value, const std::string& proofJson);
  // Asks for the top ten and for the state of the own scores not yet settled.
  void refresh();
  void deliver();

  // The verified top ten, then the own scores that are not among them, best first.
  [[nodiscard]] std::vector<Entry> entries() const;
  // Grows whenever what entries() gives may have changed.
  [[nodiscard]] uint64_t revision() const { return revision_; }
  // Whether an own score still waits for its verdict.
  [[nodiscard]] bool waiting() const;

 private:
  struct Own {
    uint64_t ticket = 0;
    std::optional<int64_t> id;
    Entry entry;
  };
  [[nodiscard]] std::string gamePath() const;
  void request(const std::string& method, const std::string& target, std::string body,
               std::string contentType, std::function<void(const OrvelHttpReply&)> onReply);

  OrvelServiceAddress address_;
  std::string gameId_;
  std::shared_ptr<OrvelHttpSession> session_;
  std::vector<Entry> top_;
  std::vector<Own> own_;
  uint64_t revision_ = 0;
  uint64_t sent_ = 0;
};

}  // namespace services
