/*
 * Makes P-256 keys and X.509 certificates with OpenSSL and writes them as PEM files into a fresh
 * temporary directory. The constructor makes the main CA first, because both leaves are signed
 * with its key and take their issuer name from it. Keys and certificates live in memory only while
 * the constructor runs; afterwards the files are all that is left, and the destructor removes them
 * with their directory.
 */
#include "support/test_certificates.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

namespace testsupport {

namespace {

using Key = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;
using Certificate = std::unique_ptr<X509, decltype(&X509_free)>;

Key NewKey() {
  EVP_PKEY* key = EVP_EC_gen("P-256");
  if (!key) throw std::runtime_error("cannot make a key");
  return Key(key, &EVP_PKEY_free);
}

// The context tells OpenSSL where to look up derived values: "hash" is computed from the subject's
// public key, "keyid" is copied from the issuer's key identifier.
void AddExtension(X509* certificate, X509* issuer, int nid, const std::string& value) {
  X509V3_CTX context;
  X509V3_set_ctx_nodb(&context);
  X509V3_set_ctx(&context, issuer, certificate, nullptr, nullptr, 0);
  X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value.c_str());
  if (!extension) throw std::runtime_error("cannot make the extension " + value);
  // X509_add_ext stores a copy, so the extension made here still has to be freed.
  X509_add_ext(certificate, extension, -1);
  X509_EXTENSION_free(extension);
}

// A CA when altNames is empty, else a server leaf for those names. Without
// an issuer the certificate signs itself.
Certificate NewCertificate(const std::string& commonName, EVP_PKEY* key, X509* issuer, EVP_PKEY* issuerKey,
                           const std::string& altNames, long serial) {
  Certificate certificate(X509_new(), &X509_free);
  X509* c = certificate.get();
  // The version field counts from zero: 2 means X.509 v3, the version that has extensions.
  X509_set_version(c, 2);
  ASN1_INTEGER_set(X509_get_serialNumber(c), serial);
  // Valid from an hour ago to two days ahead, so a small clock difference does not make a new
  // certificate not yet valid.
  X509_gmtime_adj(X509_getm_notBefore(c), -3600);
  X509_gmtime_adj(X509_getm_notAfter(c), 2 * 86400);
  X509_set_pubkey(c, key);
  X509_NAME* name = X509_get_subject_name(c);
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(commonName.c_str()),
                             -1, -1, 0);
  X509* signer = issuer ? issuer : c;
  X509_set_issuer_name(c, X509_get_subject_name(signer));
  if (altNames.empty()) {
    AddExtension(c, signer, NID_basic_constraints, "critical,CA:TRUE");
    AddExtension(c, signer, NID_key_usage, "critical,keyCertSign,cRLSign");
    // The leaves' "keyid:always" needs this identifier in the CA and fails without it. The public
    // key must already be set when it is hashed.
    AddExtension(c, signer, NID_subject_key_identifier, "hash");
  } else {
    AddExtension(c, signer, NID_basic_constraints, "critical,CA:FALSE");
    AddExtension(c, signer, NID_key_usage, "critical,digitalSignature");
    AddExtension(c, signer, NID_ext_key_usage, "serverAuth");
    AddExtension(c, signer, NID_subject_alt_name, altNames);
    AddExtension(c, signer, NID_authority_key_identifier, "keyid:always");
  }
  // Signing comes last because the signature covers all the fields and extensions set above.
  if (X509_sign(c, issuerKey ? issuerKey : key, EVP_sha256()) == 0) throw std::runtime_error("cannot sign");
  return certificate;
}

void WriteCertificates(const std::string& file, std::initializer_list<X509*> chain) {
  std::unique_ptr<BIO, decltype(&BIO_free)> out(BIO_new_file(file.c_str(), "w"), &BIO_free);
  if (!out) throw std::runtime_error("cannot write " + file);
  for (X509* certificate : chain) PEM_write_bio_X509(out.get(), certificate);
}

void WriteKey(const std::string& file, EVP_PKEY* key) {
  std::unique_ptr<BIO, decltype(&BIO_free)> out(BIO_new_file(file.c_str(), "w"), &BIO_free);
  if (!out || !PEM_write_bio_PrivateKey(out.get(), key, nullptr, nullptr, 0, nullptr, nullptr)) {
    throw std::runtime_error("cannot write " + file);
  }
}

}  // namespace

TestCertificates::TestCertificates() {
  std::string pattern = (std::filesystem::temp_directory_path() / "chiprow-certs-XXXXXX").string();
  // mkdtemp writes the final name over the X characters, so it needs the string's own writable
  // buffer.
  if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a directory for the certificates");
  dir_ = pattern;

  const Key caKey = NewKey();
  const Certificate ca = NewCertificate("chiprow test CA", caKey.get(), nullptr, nullptr, {}, 1);
  WriteCertificates(CaFile(), {ca.get()});

  const Key otherKey = NewKey();
  const Certificate other = NewCertificate("chiprow other CA", otherKey.get(), nullptr, nullptr, {}, 2);
  WriteCertificates(OtherCaFile(), {other.get()});

  const Key serverKey = NewKey();
  const Certificate server =
      NewCertificate("127.0.0.1", serverKey.get(), ca.get(), caKey.get(), "IP:127.0.0.1,DNS:localhost", 3);
  // The leaf goes first and its issuer after it, the order in which TLS expects a chain file.
  WriteCertificates(ServerCertFile(), {server.get(), ca.get()});
  WriteKey(ServerKeyFile(), serverKey.get());

  const Key wrongKey = NewKey();
  const Certificate wrong =
      NewCertificate("elsewhere.example", wrongKey.get(), ca.get(), caKey.get(), "DNS:elsewhere.example", 4);
  WriteCertificates(WrongHostCertFile(), {wrong.get(), ca.get()});
  WriteKey(WrongHostKeyFile(), wrongKey.get());
}

TestCertificates::~TestCertificates() {
  // The overload with an error code reports a failed removal there and does not throw it out of
  // the destructor.
  std::error_code ignored;
  std::filesystem::remove_all(dir_, ignored);
}

}  // namespace testsupport
