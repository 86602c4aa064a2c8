#include "services/orvel/OrvelTlsContext.h"

#include <openssl/ssl.h>

namespace services {

OrvelTlsContext::OrvelTlsContext() {
  context_ = SSL_CTX_new(TLS_client_method());
  if (context_ == nullptr) return;
  SSL_CTX_set_min_proto_version(context_, TLS1_2_VERSION);
  SSL_CTX_set_verify(context_, SSL_VERIFY_PEER, nullptr);
  if (SSL_CTX_set_default_verify_paths(context_) != 1) {
    SSL_CTX_free(context_);
    context_ = nullptr;
  }
}

OrvelTlsContext::~OrvelTlsContext() {
  SSL_CTX_free(context_);
}

}  // namespace services
