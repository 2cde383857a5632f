#include "platform/net/ca_file.h"

#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include <memory>

namespace net {

std::string CheckCaFile(const std::string& file) {
  if (file.empty()) return "the certificate file name is empty";
  const std::unique_ptr<BIO, decltype(&BIO_free)> in(BIO_new_file(file.c_str(), "r"), &BIO_free);
  if (!in) {
    ERR_clear_error();
    return "cannot read the certificate file " + file;
  }
  int count = 0;
  while (X509* certificate = PEM_read_bio_X509(in.get(), nullptr, nullptr, nullptr)) {
    X509_free(certificate);
    ++count;
  }
  // The loop ends on the end of the file, which OpenSSL reports as an error too.
  ERR_clear_error();
  if (count == 0) return file + " holds no PEM certificate";
  return {};
}

}  // namespace net
