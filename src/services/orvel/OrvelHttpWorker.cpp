#include "services/orvel/OrvelHttpWorker.h"

#include <utility>

// cpp-httplib is used as Debian builds it: a shared library whose classes are laid out with its
// TLS, zlib and brotli support on, so its header must be read with the same switches (the
// cpp-httplib pkg-config flags). A build without it keeps the client but never reaches the
// network: every request fails at once.
#if defined(VANDRELLE_HAVE_HTTPLIB)
#if !defined(CPPHTTPLIB_OPENSSL_SUPPORT)
#error "Build with the cpp-httplib pkg-config flags: its library is laid out with TLS support."
#endif
#include <httplib.h>
#endif

namespace services {

OrvelHttpWorker::OrvelHttpWorker(OrvelHttpOptions options)
    : options_(options), thread_([this] { run(); }) {}

OrvelHttpWorker::~OrvelHttpWorker() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
    jobs_.clear();
#if defined(VANDRELLE_HAVE_HTTPLIB)
    if (inFlight_ != nullptr) inFlight_->stop();
#endif
  }
  wake_.notify_all();
  thread_.join();
}

uint64_t OrvelHttpWorker::post(OrvelHttpJob job) {
  uint64_t ticket = 0;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    ticket = nextTicket_++;
    jobs_.emplace_back(ticket, std::move(job));
  }
  wake_.notify_one();
  return ticket;
}

std::vector<OrvelHttpReply> OrvelHttpWorker::takeReplies() {
  std::lock_guard<std::mutex> lock(mutex_);
  std::vector<OrvelHttpReply> taken;
  taken.swap(replies_);
  return taken;
}

void OrvelHttpWorker::run() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
    if (stopping_) return;
    auto [ticket, job] = std::move(jobs_.front());
    jobs_.pop_front();
    lock.unlock();
    OrvelHttpReply reply = perform(job);
    reply.ticket = ticket;
    lock.lock();
    replies_.push_back(std::move(reply));
  }
}

#if defined(VANDRELLE_HAVE_HTTPLIB)

OrvelHttpReply OrvelHttpWorker::perform(const OrvelHttpJob& job) {
  OrvelHttpReply reply;
  httplib::Client client(job.origin);
  if (!client.is_valid()) {
    reply.failure = "bad address";
    return reply;
  }
  client.set_connection_timeout(options_.connectTimeout);
  client.set_read_timeout(options_.readTimeout);
  client.set_write_timeout(options_.writeTimeout);
  client.set_keep_alive(false);
  client.set_follow_location(false);

  httplib::Request request;
  request.method = job.method;
  request.path = job.target;
  request.set_header("Accept", "application/json");
  if (job.method == "POST") {
    request.body = job.body;
    request.set_header("Content-Type", "application/json");
  }
  std::string received;
  bool tooLarge = false;
  const std::size_t cap = options_.maxBodyBytes;
  request.content_receiver = [&](const char* data, std::size_t length, uint64_t, uint64_t) {
    if (length > cap - received.size()) {
      tooLarge = true;
      return false;
    }
    received.append(data, length);
    return true;
  };

  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (stopping_) {
      reply.failure = "shut down";
      return reply;
    }
    inFlight_ = &client;
  }
  httplib::Response response;
  httplib::Error error = httplib::Error::Success;
  const bool sent = client.send(request, response, error);
  {
    std::lock_guard<std::mutex> lock(mutex_);
    inFlight_ = nullptr;
  }

  if (tooLarge) {
    reply.failure = "answer too large";
  } else if (!sent) {
    reply.failure = httplib::to_string(error);
  } else {
    reply.answered = true;
    reply.status = response.status;
    reply.body = std::move(received);
  }
  return reply;
}

#else

OrvelHttpReply OrvelHttpWorker::perform(const OrvelHttpJob&) {
  OrvelHttpReply reply;
  reply.failure = "no HTTP support in this build";
  return reply;
}

#endif

}  // namespace services
