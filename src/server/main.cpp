/*
 * Runs the score server with the parsed options; an exception becomes a message on stderr and exit
 * code 1.
 */
#include <iostream>

#include "server/ScoreServer.h"
#include "server/ServerOptions.h"

int main(int argc, char** argv) {
  server::ServerOptions options;
  if (const auto exit = server::ParseServerCommandLine(argc, argv, options)) return *exit;
  try {
    server::ScoreServer scores(options);
    return scores.run();
  } catch (const std::exception& e) {
    std::cerr << "vandrelle-scores: " << e.what() << '\n';
    return 1;
  }
}
