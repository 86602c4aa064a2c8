/*
 * Makes one OpenSSL client context on first use, hands the same pointer to each caller and frees
 * it at the end.
 */
#include "services/orvel/OrvelTlsContext.h"

#include <openssl/ssl.h>

namespace services {

OrvelTlsContext::OrvelTlsContext() = default;

ssl_ctx_st* OrvelTlsContext::get() const {
  // Callers that arrive meanwhile wait. A failed attempt returns normally and so counts as done:
  // it is not repeated, and context_ stays null.
  std::call_once(made_, [this] {
    SSL_CTX* context = SSL_CTX_new(TLS_client_method());
    if (context == nullptr) return;
    SSL_CTX_set_min_proto_version(context, TLS1_2_VERSION);
    SSL_CTX_set_verify(context, SSL_VERIFY_PEER, nullptr);
    if (SSL_CTX_set_default_verify_paths(context) != 1) {
      SSL_CTX_free(context);
      return;
    }
    context_ = context;
  });
  return context_;
}

OrvelTlsContext::~OrvelTlsContext() {
  // Freeing null does nothing, so a context never made needs no check.
  SSL_CTX_free(context_);
}

}  // namespace services
