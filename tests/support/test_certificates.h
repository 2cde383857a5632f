#pragma once
// Certificates made for one test run, as PEM files in a directory of their
// own that goes away with the object: a CA, a server leaf it signed for
// 127.0.0.1 and localhost, one it signed for another host, and a second CA
// that signed nothing here.
#include <string>

namespace testsupport {

class TestCertificates {
 public:
  // Throws std::runtime_error when OpenSSL cannot make or write them.
  TestCertificates();
  ~TestCertificates();
  TestCertificates(const TestCertificates&) = delete;
  TestCertificates& operator=(const TestCertificates&) = delete;

  const std::string& Dir() const { return dir_; }
  std::string CaFile() const { return dir_ + "/ca.pem"; }
  std::string OtherCaFile() const { return dir_ + "/other_ca.pem"; }
  // For 127.0.0.1 and localhost.
  std::string ServerCertFile() const { return dir_ + "/server.pem"; }
  std::string ServerKeyFile() const { return dir_ + "/server.key"; }
  // Signed by the same CA, for elsewhere.example only.
  std::string WrongHostCertFile() const { return dir_ + "/wrong_host.pem"; }
  std::string WrongHostKeyFile() const { return dir_ + "/wrong_host.key"; }

 private:
  std::string dir_;
};

}  // namespace testsupport
