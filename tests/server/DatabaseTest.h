#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "server/ProofFixture.h"
#include "server/TemporaryPostgres.h"

namespace servertest {

// A test run once on SQLite and once on PostgreSQL ("sqlite" or "postgresql"), each time with a
// database of its own in database_. Without the PostgreSQL programs the PostgreSQL run is
// skipped; with them and no cluster, it fails.
class DatabaseTest : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    if (GetParam() == "sqlite") {
      database_ = (scratch_.path / "scores.sqlite3").string();
      return;
    }
    auto& cluster = TemporaryPostgres::Shared();
    if (!cluster.installed()) GTEST_SKIP() << "skipped: " << cluster.whyNot();
    ASSERT_TRUE(cluster.running()) << cluster.whyNot();
    static int counter = 0;
    database_ =
        cluster.database("scores_" + std::to_string(::getpid()) + "_" + std::to_string(++counter));
  }
  Scratch scratch_;
  std::string database_;
};

inline std::string DatabaseName(const ::testing::TestParamInfo<std::string>& param) {
  return param.param;
}

}  // namespace servertest
