/*
 * Performs one request from start to finish: it checks the job's texts, opens a connection, sends
 * the request and feeds what comes back to a response reader until that has a whole answer or
 * fails. The connection lives only inside the call, and its overall deadline starts when it is
 * constructed. A failure at any stage leaves the reply unanswered, with the reason in it.
 */
#include "services/orvel/OrvelHttpExchange.h"

#include <algorithm>
#include <array>

#include "services/orvel/OrvelHttpConnection.h"
#include "services/orvel/OrvelResponseReader.h"

namespace services {
namespace {

// Accepts 0x21 to 0x7E only. Spaces and line breaks are thus refused, since they would split the
// request line or start another header.
bool IsPlainToken(const std::string& text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte > 0x20U && byte < 0x7FU;
  });
}

}  // namespace

std::string OrvelHttpExchange::RequestText(const OrvelHttpJob& job) {
  const OrvelServiceAddress& where = job.address;
  // A colon in the host means an IPv6 address, which needs brackets to keep it apart from the
  // port: ::1 on port 8443 gives "[::1]:8443". The scheme's default port is left out.
  std::string host =
      where.host.find(':') != std::string::npos ? "[" + where.host + "]" : where.host;
  if (where.port != (where.secure ? 443 : 80)) host += ":" + std::to_string(where.port);
  std::string text = job.method + " " + job.target + " HTTP/1.1\r\n";
  text += "Host: " + host + "\r\n";
  text += "Accept: application/json\r\n";
  text += "Connection: close\r\n";
  if (job.method == "POST") {
    text += "Content-Type: " + job.contentType + "\r\n";
    text += "Content-Length: " + std::to_string(job.body.size()) + "\r\n";
  }
  text += "\r\n";
  if (job.method == "POST") text += job.body;
  return text;
}

OrvelHttpReply OrvelHttpExchange::Run(const OrvelHttpJob& job, const OrvelHttpOptions& options,
                                      ssl_ctx_st* tls, const std::atomic<bool>& stopping) {
  OrvelHttpReply reply;
  // The content type must pass for a GET too, although it is not sent then. The token check rules
  // out an empty target before front() reads it.
  if (!IsPlainToken(job.method) || !IsPlainToken(job.target) || !IsPlainToken(job.contentType) ||
      job.target.front() != '/') {
    reply.failure = "bad request";
    return reply;
  }
  OrvelHttpConnection connection(stopping,
                                 OrvelHttpConnection::Clock::now() + options.requestDeadline);
  if (!connection.open(job.address, options.connectTimeout, tls) ||
      !connection.sendAll(RequestText(job), options.writeTimeout)) {
    reply.failure = connection.failure();
    return reply;
  }
  OrvelResponseReader reader({options.maxHeaderBytes, options.maxHeaders, options.maxBodyBytes});
  std::array<char, 4096> buffer{};
  while (reader.state() == OrvelResponseReader::State::Reading) {
    const long got = connection.receive(buffer.data(), buffer.size(), options.readTimeout);
    if (got < 0) {
      reply.failure = connection.failure();
      return reply;
    }
    if (got == 0) {
      // The end of the stream may complete the answer or cut it short; the reader decides, and its
      // state ends the loop.
      reader.finish();
    } else {
      reader.feed(buffer.data(), static_cast<std::size_t>(got));
    }
  }
  if (reader.state() == OrvelResponseReader::State::Failed) {
    reply.failure = reader.failure();
    return reply;
  }
  // Answered means that a whole response came, whatever its status; judging the status is left to
  // the caller.
  reply.answered = true;
  reply.status = reader.status();
  reply.body = std::move(reader.body());
  return reply;
}

}  // namespace services
