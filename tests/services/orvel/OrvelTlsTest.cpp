// The score service client's certificate checks, against a TLS server on 127.0.0.1 with
// certificates made for each test: a self-signed one, and ones signed by a test authority that the
// client is told to trust through OpenSSL's own SSL_CERT_FILE (for this test's process only), but
// made out for another name or address.
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "services/orvel/OrvelHttpWorker.h"
#include "support/RawServer.h"
#include "support/TestRuntime.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

struct KeyFree {
  void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct CertificateFree {
  void operator()(X509* certificate) const { X509_free(certificate); }
};
using Key = std::unique_ptr<EVP_PKEY, KeyFree>;
using Certificate = std::unique_ptr<X509, CertificateFree>;

// A key and its certificate, valid from an hour ago for a day.
struct Identity {
  Key key;
  Certificate certificate;
};

bool AddExtension(X509* certificate, X509* issuer, int nid, const char* value) {
  X509V3_CTX context;
  X509V3_set_ctx_nodb(&context);
  X509V3_set_ctx(&context, issuer, certificate, nullptr, nullptr, 0);
  X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
  if (extension == nullptr) return false;
  const bool added = X509_add_ext(certificate, extension, -1) == 1;
  X509_EXTENSION_free(extension);
  return added;
}

// A certificate for `commonName` with the subject alternative names given ("IP:127.0.0.1",
// "DNS:localhost"), or an authority's when `authority`; signed by `issuer`, or by itself.
Identity MakeIdentity(const std::string& commonName, const std::string& alternativeNames,
                      bool authority, const Identity* issuer) {
  static long serial = 1;
  Identity made{Key(EVP_EC_gen("P-256")), Certificate(X509_new())};
  X509* certificate = made.certificate.get();
  X509_set_version(certificate, 2);
  ASN1_INTEGER_set(X509_get_serialNumber(certificate), serial++);
  X509_gmtime_adj(X509_getm_notBefore(certificate), -3600);
  X509_gmtime_adj(X509_getm_notAfter(certificate), 24 * 3600);
  X509_set_pubkey(certificate, made.key.get());
  X509_NAME* subject = X509_get_subject_name(certificate);
  X509_NAME_add_entry_by_txt(subject, "CN", MBSTRING_ASC,
                             reinterpret_cast<const unsigned char*>(commonName.c_str()), -1, -1, 0);
  X509* signer = issuer != nullptr ? issuer->certificate.get() : certificate;
  X509_set_issuer_name(certificate, X509_get_subject_name(signer));
  bool ok = true;
  if (authority) {
    ok = AddExtension(certificate, signer, NID_basic_constraints, "critical,CA:TRUE") &&
         AddExtension(certificate, signer, NID_key_usage, "critical,keyCertSign,cRLSign");
  } else {
    ok = AddExtension(certificate, signer, NID_basic_constraints, "CA:FALSE") &&
         AddExtension(certificate, signer, NID_subject_alt_name, alternativeNames.c_str());
  }
  EVP_PKEY* signingKey = issuer != nullptr ? issuer->key.get() : made.key.get();
  if (!ok || X509_sign(certificate, signingKey, EVP_sha256()) == 0) made.certificate.reset();
  return made;
}

bool WritePem(const std::filesystem::path& file, X509* certificate) {
  FILE* out = std::fopen(file.c_str(), "w");
  if (out == nullptr) return false;
  const bool written = PEM_write_X509(out, certificate) == 1;
  return std::fclose(out) == 0 && written;
}

// A TLS server on 127.0.0.1 at a free port, showing one certificate. It answers any whole request
// with {"ready": true} and counts the handshakes that completed and the request bytes that
// reached it.
class TlsServer {
 public:
  explicit TlsServer(const Identity& identity) : context_(SSL_CTX_new(TLS_server_method())) {
    if (context_ != nullptr && SSL_CTX_use_certificate(context_, identity.certificate.get()) == 1 &&
        SSL_CTX_use_PrivateKey(context_, identity.key.get()) == 1) {
      server_.emplace([this](int fd, const std::atomic<bool>&) { serve(fd); });
    }
  }
  ~TlsServer() {
    server_.reset();  // its threads first: they use the context
    SSL_CTX_free(context_);
  }
  TlsServer(const TlsServer&) = delete;
  TlsServer& operator=(const TlsServer&) = delete;

  [[nodiscard]] int port() const { return server_ ? server_->port() : 0; }
  [[nodiscard]] int handshakes() const { return handshakes_; }
  [[nodiscard]] long requestBytes() const { return requestBytes_; }

 private:
  void serve(int fd) {
    // Blocking, but never for long: a client that went quiet ends the connection.
    const timeval limit{1, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
    SSL* ssl = SSL_new(context_);
    SSL_set_fd(ssl, fd);
    if (SSL_accept(ssl) == 1) {
      ++handshakes_;
      answer(ssl);
    }
    SSL_free(ssl);
  }
  void answer(SSL* ssl) {
    std::string head;
    char buffer[1024];
    while (head.find("\r\n\r\n") == std::string::npos) {
      const int got = SSL_read(ssl, buffer, sizeof buffer);
      if (got <= 0) return;
      requestBytes_ += got;
      head.append(buffer, static_cast<std::size_t>(got));
    }
    const std::string reply = "HTTP/1.1 200 OK\r\nContent-Length: 15\r\n\r\n{\"ready\": true}";
    SSL_write(ssl, reply.data(), static_cast<int>(reply.size()));
    SSL_shutdown(ssl);
  }

  SSL_CTX* context_ = nullptr;
  std::atomic<int> handshakes_{0};
  std::atomic<long> requestBytes_{0};
  std::optional<testsupport::RawServer> server_;  // last: its threads stop first
};

// Trusts only the test authority (its certificate in `file`) while it lives, or, made without a
// file, the system's authorities as the game does.
class TrustedAuthorities {
 public:
  explicit TrustedAuthorities(const std::optional<std::filesystem::path>& file) {
    if (const char* previous = std::getenv("SSL_CERT_FILE")) previous_ = previous;
    if (file) {
      ::setenv("SSL_CERT_FILE", file->c_str(), 1);
    } else {
      ::unsetenv("SSL_CERT_FILE");
    }
  }
  ~TrustedAuthorities() {
    if (previous_) {
      ::setenv("SSL_CERT_FILE", previous_->c_str(), 1);
    } else {
      ::unsetenv("SSL_CERT_FILE");
    }
  }
  TrustedAuthorities(const TrustedAuthorities&) = delete;
  TrustedAuthorities& operator=(const TrustedAuthorities&) = delete;

 private:
  std::optional<std::string> previous_;
};

// A score submission, as the game posts it.
services::OrvelHttpJob Submission(const std::string& address) {
  services::OrvelHttpJob job;
  job.address = services::OrvelServiceAddress::Parse(address).value();
  job.method = "POST";
  job.target = "/v1/games/0123abcd-4567-89ef-abcd-0123456789ab/scores";
  job.body = R"({"name": "Kiri", "score": 4200, "mode": "normal"})";
  return job;
}

std::optional<services::OrvelHttpReply> WaitForReply(services::OrvelHttpWorker& worker,
                                                     std::chrono::milliseconds limit) {
  const auto end = Clock::now() + limit;
  while (Clock::now() < end) {
    std::vector<services::OrvelHttpReply> replies = worker.takeReplies();
    if (!replies.empty()) return replies.front();
    std::this_thread::sleep_for(2ms);
  }
  return std::nullopt;
}

TEST(OrvelTlsTest, ACertificateNotMadeOutForTheServerAskedForIsRefusedBeforeAnythingIsSent) {
  testsupport::TestRuntime env;
  const std::filesystem::path authorityFile = env.stores.directory() / "test-authority.pem";
  const Identity authority = MakeIdentity("Vandrelle test authority", "", true, nullptr);
  ASSERT_TRUE(authority.certificate);
  ASSERT_TRUE(WritePem(authorityFile, authority.certificate.get()));

  struct Case {
    const char* name;
    Identity identity;
    std::string address;  // the port is added
    bool trustTheTestAuthority;
    bool accepted;
    const char* why;  // in the failure, when refused
  };
  Case cases[] = {
      {"self-signed, for the address asked for",
       MakeIdentity("127.0.0.1", "IP:127.0.0.1", false, nullptr), "https://127.0.0.1", false, false,
       "self-signed certificate"},
      {"self-signed, while a test authority is trusted",
       MakeIdentity("localhost", "DNS:localhost", false, nullptr), "https://localhost", true, false,
       "self-signed certificate"},
      {"from a trusted authority, for another host name",
       MakeIdentity("scores.elsewhere.example", "DNS:scores.elsewhere.example", false, &authority),
       "https://localhost", true, false, "hostname mismatch"},
      {"from a trusted authority, for another address",
       MakeIdentity("127.0.0.2", "IP:127.0.0.2", false, &authority), "https://127.0.0.1", true,
       false, "IP address mismatch"},
      // The same authority and server, with the right name: the refusals above are for the
      // certificate, not for the set-up.
      {"from a trusted authority, for the host name asked for",
       MakeIdentity("localhost", "DNS:localhost", false, &authority), "https://localhost", true,
       true, ""},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(c.identity.certificate);
    TlsServer server(c.identity);
    ASSERT_GT(server.port(), 0);
    const TrustedAuthorities trust(c.trustTheTestAuthority ? std::optional(authorityFile)
                                                           : std::nullopt);
    services::OrvelHttpWorker worker(services::OrvelHttpOptions{});  // the game's own limits
    const auto start = Clock::now();
    worker.post(Submission(c.address + ":" + std::to_string(server.port())));
    const std::optional<services::OrvelHttpReply> reply = WaitForReply(worker, 5000ms);
    ASSERT_TRUE(reply.has_value());
    if (c.accepted) {
      EXPECT_TRUE(reply->answered) << reply->failure;
      EXPECT_EQ(reply->status, 200);
      EXPECT_EQ(server.handshakes(), 1);
      EXPECT_GT(server.requestBytes(), 0);
      continue;
    }
    EXPECT_FALSE(reply->answered);
    EXPECT_NE(reply->failure.find("certificate refused"), std::string::npos) << reply->failure;
    EXPECT_NE(reply->failure.find(c.why), std::string::npos) << reply->failure;
    // Refused at the handshake, on loopback: at once, not at a timeout.
    EXPECT_LT(Clock::now() - start, 500ms);
    // Not a byte of the submission went out.
    EXPECT_EQ(server.handshakes(), 0);
    EXPECT_EQ(server.requestBytes(), 0);
  }
}

}  // namespace
