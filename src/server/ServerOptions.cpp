/*
 * Fills the server's options from the command line and checks them before anything is opened. The
 * parser writes straight into the caller's struct, so a flag that is absent leaves its default.
 * Single values are checked by the parser; afterwards come the checks it does not make, that the
 * TLS files come as a pair and that the listen text splits into host and port.
 */
#include "server/ServerOptions.h"

#include <CLI/CLI.hpp>

namespace server {

std::optional<ServerOptions::Endpoint> ServerOptions::endpoint() const {
  // The last colon is the divider, since an IPv6 host has colons itself: "[::1]:8080" gives host
  // "::1" and port 8080. A missing host, as in ":8080", is refused.
  const auto colon = listen.rfind(':');
  if (colon == std::string::npos || colon == 0) return std::nullopt;
  std::string host = listen.substr(0, colon);
  if (host.size() > 2 && host.front() == '[' && host.back() == ']')
    host = host.substr(1, host.size() - 2);
  const std::string port = listen.substr(colon + 1);
  // Digits only, and at most five, so std::stoi can neither throw nor overflow; "99999" gets
  // through here and is refused by the range check below.
  if (port.empty() || port.size() > 5 ||
      port.find_first_not_of("0123456789") != std::string::npos) {
    return std::nullopt;
  }
  const int number = std::stoi(port);
  if (number > 65535) return std::nullopt;
  return Endpoint{host, number};
}

std::optional<int> ParseServerCommandLine(int argc, char** argv, ServerOptions& o) {
  CLI::App cli{
      "vandrelle-scores: the score server of Vandrelle. It keeps the scores the game sends with\n"
      "their proofs of play, plays every proof again with `vandrelle --verify` in a sandboxed\n"
      "child process, and lists only the scores it has verified.",
      "vandrelle-scores"};
  cli.add_option("--db", o.database,
                 "SQLite file (default scores.sqlite3), or postgresql://... for PostgreSQL");
  cli.add_option("--listen", o.listen, "HOST:PORT to serve on (default 127.0.0.1:8080, loopback)");
  cli.add_option("--game", o.gameBinary, "The vandrelle program that verifies proofs")
      ->check(CLI::ExistingFile);
  cli.add_option("--game-id", o.gameId, "The game identifier the scores are kept under");
  // With 0 workers the process only takes scores in, and another process has to verify them.
  cli.add_option("--workers", o.workers, "Verification workers in this process (default 1)")
      ->check(CLI::Range(0, 256));
  cli.add_flag("--worker-only", o.workerOnly,
               "Verify the shared database's queue without serving HTTP (PostgreSQL hosts)");
  cli.add_option("--max-body", o.maxBodyBytes, "Largest request body in bytes (default 1 MiB)")
      ->check(CLI::Range(std::size_t{1024}, std::size_t{64} << 20));
  cli.add_option("--max-headers", o.maxHeaders, "Most request headers (default 64)")
      ->check(CLI::Range(8, 1024));
  cli.add_option("--requests-per-minute", o.requestsPerMinute,
                 "Requests one address may make a minute (default 120)")
      ->check(CLI::Range(1, 1000000));
  cli.add_option("--submissions-per-minute", o.submissionsPerMinute,
                 "Scores one address may submit a minute (default 10)")
      ->check(CLI::Range(1, 1000000));
  cli.add_option("--max-waiting", o.maxWaiting,
                 "Scores waiting for verification before submissions are refused (default 10000)")
      ->check(CLI::Range(1, 100000000));
  cli.add_option("--replay-seconds", o.replaySeconds, "Time limit of one replay (default 120)")
      ->check(CLI::Range(1, 3600));
  // The upper bound, 65536 MiB, is 68719476736 bytes once converted, so the shift to bytes needs a
  // 64-bit size_t.
  cli.add_option("--replay-memory-mb", o.replayMemoryMb,
                 "Address-space limit of one replay in MiB (default 2048)")
      ->check(CLI::Range(64, 65536));
  cli.add_flag("--trust-forwarded-for", o.trustForwardedFor,
               "Behind a reverse proxy on loopback: count requests by X-Forwarded-For");
  cli.add_option("--tls-cert", o.tlsCert, "Serve HTTPS with this certificate (PEM)")
      ->check(CLI::ExistingFile);
  cli.add_option("--tls-key", o.tlsKey, "The certificate's private key (PEM)")
      ->check(CLI::ExistingFile);
  try {
    cli.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // A request for help arrives as a ParseError too. exit prints the help or the error and
    // returns the matching code, 0 for help.
    return cli.exit(e);
  }
  // The comparison is true when exactly one of the two was given.
  if (o.tlsCert.empty() != o.tlsKey.empty()) {
    std::cerr << "vandrelle-scores: --tls-cert and --tls-key go together\n";
    return 2;
  }
  // The result is only tested here; ScoreServer::start splits the text again when it binds.
  // Worker-only processes pass this check as well.
  if (!o.endpoint()) {
    std::cerr << "vandrelle-scores: --listen wants HOST:PORT, not " << o.listen << '\n';
    return 2;
  }
  return std::nullopt;
}

}  // namespace server
