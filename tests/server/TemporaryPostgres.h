#pragma once

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "support/LoopbackPort.h"

namespace servertest {

// A PostgreSQL cluster of the tests' own: made with initdb in a temporary folder, run by an
// unprivileged user (the `postgres` system user when the tests run as root), listening on a free
// loopback port only, stopped and removed at the end. Unavailable (with the reason) when the
// PostgreSQL server programs are not installed.
class TemporaryPostgres {
 public:
  TemporaryPostgres() {
    const std::filesystem::path bin = FindBin();
    if (bin.empty()) {
      why_ = "the PostgreSQL server programs (Debian package postgresql) are not installed";
      installed_ = false;
      return;
    }
    std::string pattern = (std::filesystem::temp_directory_path() / "vandrelle-pg-XXXXXX");
    if (::mkdtemp(pattern.data()) == nullptr) {
      why_ = "no temporary folder";
      return;
    }
    folder_ = pattern;
    std::string runAs;
    if (::geteuid() == 0) {
      const passwd* user = ::getpwnam("postgres");
      if (user == nullptr) {
        why_ = "running as root, and there is no postgres user to run the cluster";
        return;
      }
      if (::chown(folder_.c_str(), user->pw_uid, user->pw_gid) != 0) {
        why_ = "cannot hand the cluster's folder to the postgres user";
        return;
      }
      runAs = "runuser -u postgres -- ";
    }
    port_ = testsupport::FreeLoopbackPort();
    const std::string data = (folder_ / "data").string();
    // The server's log is made by the cluster's user; initdb's by whoever runs the tests.
    const std::string initLog = (folder_ / "initdb.log").string();
    const std::string log = (folder_ / "server.log").string();
    const std::string init = runAs + (bin / "initdb").string() + " -D " + data +
                             " -A trust -U vandrelle --no-sync -E UTF8 >" + initLog + " 2>&1";
    if (std::system(init.c_str()) != 0) {
      why_ = "initdb failed (see " + initLog + ")";
      return;
    }
    const std::string start = runAs + (bin / "pg_ctl").string() + " -D " + data + " -l " + log +
                              " -w -o \"-c listen_addresses=127.0.0.1 -p " + std::to_string(port_) +
                              " -k " + folder_.string() + " -c fsync=off\" start >/dev/null 2>&1";
    if (std::system(start.c_str()) != 0) {
      why_ = "the cluster did not start (see " + log + ")";
      return;
    }
    stop_ =
        runAs + (bin / "pg_ctl").string() + " -D " + data + " -m immediate stop >/dev/null 2>&1";
  }
  ~TemporaryPostgres() {
    if (!stop_.empty()) std::system(stop_.c_str());
    std::error_code ec;
    if (!folder_.empty()) std::filesystem::remove_all(folder_, ec);
  }
  TemporaryPostgres(const TemporaryPostgres&) = delete;
  TemporaryPostgres& operator=(const TemporaryPostgres&) = delete;

  // Whether the server programs are there; a test without them is skipped.
  [[nodiscard]] bool installed() const { return installed_; }
  // Whether the cluster runs; with the programs there and no cluster, a test fails.
  [[nodiscard]] bool running() const { return why_.empty(); }
  [[nodiscard]] const std::string& whyNot() const { return why_; }
  // A connection text for a new database of that name, made on first use.
  [[nodiscard]] std::string database(const std::string& name) const {
    const std::string base = "postgresql://vandrelle@127.0.0.1:" + std::to_string(port_);
    const std::string create =
        "psql -q \"" + base + "/postgres\" -c 'CREATE DATABASE " + name + "' >/dev/null 2>&1";
    (void)std::system(create.c_str());
    return base + "/" + name;
  }

  // One cluster for the whole test program.
  static TemporaryPostgres& Shared() {
    static TemporaryPostgres cluster;
    return cluster;
  }

 private:
  static std::filesystem::path FindBin() {
    std::error_code ec;
    const std::filesystem::path root = "/usr/lib/postgresql";
    if (!std::filesystem::is_directory(root, ec)) return {};
    for (const auto& version : std::filesystem::directory_iterator(root, ec)) {
      if (std::filesystem::exists(version.path() / "bin" / "initdb", ec))
        return version.path() / "bin";
    }
    return {};
  }

  std::filesystem::path folder_;
  int port_ = 0;
  std::string why_;
  std::string stop_;
  bool installed_ = true;
};

}  // namespace servertest
