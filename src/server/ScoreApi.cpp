/*
 * Answers the score server's HTTP requests in JSON. A request first passes a pre-routing check of
 * its header count and its address's request allowance, then a route pattern picks the handler,
 * which checks the game id, then the parameters, and only then turns to the store. A submitted
 * proof is checked here for form and for agreement with the claimed value, stored as pending, and
 * announced through a callback; the replay is left to the workers. Handlers that use the store are
 * wrapped so that its exceptions become 503 answers.
 */
#include "server/ScoreApi.h"

#include <httplib.h>

#include <chrono>
#include <iostream>

#include <nlohmann/json.hpp>

#include "server/SubmissionRules.h"

namespace server {
namespace {

constexpr int kDefaultBoard = 10;
// The error text in listScores spells this number out, so the two change together.
constexpr int kMaxBoard = 100;

void Answer(httplib::Response& res, int status, const nlohmann::json& body) {
  // The replace mode turns invalid UTF-8 in a string into the replacement character; with the
  // default mode dump would throw instead of answering.
  res.status = status;
  res.set_content(body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace),
                  "application/json");
}

// The status goes into the body as well as the response line. The body is never empty, which is
// how the error handler in install knows to leave it alone.
void Error(httplib::Response& res, int status, const std::string& message) {
  Answer(res, status, {{"status", status}, {"error", message}});
}

nlohmann::json RowJson(const ScoreRow& row) {
  nlohmann::json json = {{"id", row.id},
                         {"name", row.name},
                         {"value", row.value},
                         {"mode", row.mode},
                         {"status", row.status}};
  if (!row.reason.empty()) json["reason"] = row.reason;
  return json;
}

// Seconds since the Unix epoch, kept with a submission as its submittedAt.
int64_t Now() {
  return std::chrono::duration_cast<std::chrono::seconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// Runs a handler, turning a database failure into a 503 answer.
template <typename Handler>
auto Guarded(Handler handler) {
  // The handler is captured by value because the returned lambda outlives this call. Every
  // std::exception ends here, not just the store's; its text goes to the log and the client gets a
  // fixed message.
  return [handler](const httplib::Request& req, httplib::Response& res) {
    try {
      handler(req, res);
    } catch (const std::exception& e) {
      std::cerr << "vandrelle-scores: " << e.what() << '\n';
      Error(res, 503, "the score store is not available");
    }
  };
}

}  // namespace

// The store and the options are held by reference and must outlive this object. The two limiters
// count separately, so a submission has to pass both.
ScoreApi::ScoreApi(ScoreStore& store, const ServerOptions& options, std::string verifierVersion,
                   std::function<void()> onSubmitted)
    : store_(store),
      options_(options),
      verifierVersion_(std::move(verifierVersion)),
      onSubmitted_(std::move(onSubmitted)),
      requests_(options.requestsPerMinute),
      submissions_(options.submissionsPerMinute) {}

std::string ScoreApi::addressOf(const httplib::Request& req) const {
  // The forwarded header counts only when the peer is on loopback, where the proxy runs; from
  // elsewhere a client could write any address into it and escape its limit.
  if (options_.trustForwardedFor && (req.remote_addr == "127.0.0.1" || req.remote_addr == "::1")) {
    const std::string forwarded = req.get_header_value("X-Forwarded-For");
    // A proxy appends the address it saw, so the last entry is its own word and earlier ones are
    // the client's: "a, b, c" gives "c".
    const auto comma = forwarded.rfind(',');
    std::string last = comma == std::string::npos ? forwarded : forwarded.substr(comma + 1);
    while (!last.empty() && last.front() == ' ') last.erase(0, 1);
    // An empty or overlong entry falls back to the peer address, which keeps the limiter's keys
    // short.
    if (!last.empty() && last.size() <= 64) return last;
  }
  return req.remote_addr;
}

void ScoreApi::install(httplib::Server& server) {
  server.set_payload_max_length(options_.maxBodyBytes);
  // Seconds, then microseconds: a client that stalls for five seconds gives its connection up.
  server.set_read_timeout(5, 0);
  server.set_write_timeout(5, 0);
  server.set_keep_alive_max_count(20);
  server.set_keep_alive_timeout(5);
  // Answers are small: sent at once, not held back for the client's acknowledgement.
  server.set_tcp_nodelay(true);
  // Runs before a route is chosen, so requests for unknown paths use up the allowance too. The
  // header check comes first and returns before the limiter is asked.
  server.set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
    if (req.headers.size() > options_.maxHeaders) {
      Error(res, 431, "too many request headers");
      res.set_header("Connection", "close");
      return httplib::Server::HandlerResponse::Handled;
    }
    if (!requests_.allow(addressOf(req))) {
      Error(res, 429, "too many requests from this address; try again in a minute");
      res.set_header("Retry-After", "60");
      return httplib::Server::HandlerResponse::Handled;
    }
    return httplib::Server::HandlerResponse::Unhandled;
  });
  server.set_error_handler(httplib::Server::HandlerWithResponse(
      [](const httplib::Request& /*req*/, httplib::Response& res) {
        // Called for error statuses in general. A body means a handler has already explained
        // itself; only the library's bare errors, such as 413 for a large body or 404 for an
        // unknown path, get a text here.
        if (!res.body.empty()) return httplib::Server::HandlerResponse::Unhandled;
        const std::string message = res.status == 413   ? "the request body is too large"
                                    : res.status == 404 ? "no such resource"
                                                        : "the request was refused";
        Error(res, res.status, message);
        return httplib::Server::HandlerResponse::Handled;
      }));
  // Takes what Guarded does not: exceptions from the unwrapped routes, and those not derived from
  // std::exception.
  server.set_exception_handler(
      [](const httplib::Request& /*req*/, httplib::Response& res, std::exception_ptr /*e*/) {
        Error(res, 500, "the server failed on this request");
      });

  // Group 1 of each game route is the game id, which servedGame compares; a group put before it
  // would shift the numbers.
  const std::string game = R"(/v1/games/([^/]{1,64}))";
  server.Get("/v1/status", [this](const auto& req, auto& res) { status(req, res); });
  server.Post(game + "/views", Guarded([this](const auto& req, auto& res) { addView(req, res); }));
  server.Get(game + "/scores",
             Guarded([this](const auto& req, auto& res) { listScores(req, res); }));
  // At most 18 digits, so the largest id, 999999999999999999, fits in 64 bits and std::stoll in
  // showScore cannot overflow.
  server.Get(game + R"(/scores/([0-9]{1,18}))",
             Guarded([this](const auto& req, auto& res) { showScore(req, res); }));
  server.Post(game + "/scores", [this](const auto& req, auto& res) { refuseBareScore(req, res); });
  server.Post(game + "/proofs",
              Guarded([this](const auto& req, auto& res) { submitProof(req, res); }));
}

bool ScoreApi::servedGame(const httplib::Request& req, httplib::Response& res) const {
  if (req.matches.size() > 1 && req.matches[1] == options_.gameId) return true;
  Error(res, 404, "no such game here");
  return false;
}

void ScoreApi::status(const httplib::Request& /*req*/, httplib::Response& res) const {
  // Does not touch the store, so it answers even while the database is down.
  Answer(res, 200, {{"ready", true}, {"game", "vandrelle"}, {"verifierVersion", verifierVersion_}});
}

void ScoreApi::addView(const httplib::Request& req, httplib::Response& res) {
  if (!servedGame(req, res)) return;
  Answer(res, 200, {{"views", store_.addView(options_.gameId)}});
}

void ScoreApi::listScores(const httplib::Request& req, httplib::Response& res) {
  if (!servedGame(req, res)) return;
  const std::string mode = req.has_param("mode") ? req.get_param_value("mode") : "normal";
  if (!SubmissionRules::Mode(mode)) return Error(res, 400, "a mode is 1 to 16 lower-case letters");
  int limit = kDefaultBoard;
  if (req.has_param("limit")) {
    const auto asked = SubmissionRules::Value(req.get_param_value("limit"));
    // The range is checked before the cast, so the value fits an int.
    if (!asked || *asked < 1 || *asked > kMaxBoard) {
      return Error(res, 400, "limit is a number from 1 to 100");
    }
    limit = static_cast<int>(*asked);
  }
  nlohmann::json scores = nlohmann::json::array();
  for (const ScoreRow& row : store_.topVerified(options_.gameId, mode, limit)) {
    scores.push_back(RowJson(row));
  }
  Answer(res, 200, {{"mode", mode}, {"scores", scores}});
}

void ScoreApi::showScore(const httplib::Request& req, httplib::Response& res) {
  if (!servedGame(req, res)) return;
  // Group 2 is the score id. A score is found whatever its status, so a client can follow a
  // pending one, while listScores shows verified ones only.
  const auto row = store_.score(options_.gameId, std::stoll(req.matches[2].str()));
  if (!row) return Error(res, 404, "no such score");
  Answer(res, 200, RowJson(*row));
}

void ScoreApi::refuseBareScore(const httplib::Request& req, httplib::Response& res) const {
  if (!servedGame(req, res)) return;
  Error(res, 422, "this server keeps only scores with their proof of play: POST it to /proofs");
}

void ScoreApi::submitProof(const httplib::Request& req, httplib::Response& res) {
  if (!servedGame(req, res)) return;
  const std::string address = addressOf(req);
  // Asked before the fields are looked at, so attempts with a bad name or proof are put to the
  // limiter as well.
  if (!submissions_.allow(address)) {
    res.set_header("Retry-After", "60");
    return Error(res, 429, "too many scores from this address; try again in a minute");
  }
  const auto name = SubmissionRules::Name(req.get_param_value("name"));
  if (!name) {
    return Error(res, 400,
                 "a name is 1 to 24 letters, digits, spaces, '-', '_' or '.', with no space at "
                 "either end");
  }
  const std::string mode = req.has_param("mode") ? req.get_param_value("mode") : "normal";
  if (!SubmissionRules::Mode(mode)) return Error(res, 400, "a mode is 1 to 16 lower-case letters");
  const auto value = SubmissionRules::Value(req.get_param_value("value"));
  if (!value) return Error(res, 400, "value is a whole number from 0 to 4294967295");
  std::string why;
  const auto claim = SubmissionRules::Proof(req.body, why);
  if (!claim) return Error(res, 422, why);
  // Compares two claims without replaying anything: a proof ending at 1500 sent with value=1600 is
  // refused with both numbers in the message.
  if (claim->score != *value) {
    return Error(res, 422,
                 "the proof ends with the score " + std::to_string(claim->score) + ", not the " +
                     std::to_string(*value) + " claimed");
  }
  // The count takes in pending and verifying scores. With a limit of 10000, a submission is
  // accepted at 9999 waiting and refused at 10000.
  if (store_.waitingCount() >= static_cast<int64_t>(options_.maxWaiting)) {
    res.set_header("Retry-After", "300");
    return Error(res, 503, "too many scores are waiting to be verified; try again later");
  }
  // Another version is no error: the score is kept, and since claim selects by version it waits
  // until a worker of that version asks. The reason tells the client why.
  const std::string reason =
      claim->version == verifierVersion_
          ? std::string()
          : "waiting for a verifier of game version " + claim->version + " (this server has " +
                (verifierVersion_.empty() ? std::string("none") : verifierVersion_) + ")";
  // The values follow the field order of ScoreSubmission; neighbouring strings such as name and
  // mode would swap without a compiler error.
  ScoreSubmission submission{options_.gameId, *name,    mode,    *value,
                             claim->version,  req.body, address, Now()};
  const int64_t id = store_.submit(submission, reason);
  // Called after the row is stored, so that a worker it wakes can find the score.
  if (onSubmitted_) onSubmitted_();
  nlohmann::json body = {{"id", id}, {"status", ScoreStore::kPending}};
  if (!reason.empty()) body["reason"] = reason;
  // 202 rather than 200, because the score is accepted but not yet verified; the id lets the
  // client ask for it later.
  Answer(res, 202, body);
}

}  // namespace server
