#pragma once
// Compares a dump with an expected file under tests/Htmlsubs/expected/.
// With ORLANTA_REGENERATE=1 in the environment the file is rewritten instead,
// so that a reviewer reads the change as a diff.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "support/TestSupport.h"

namespace testdoc {

inline void ExpectMatchesFile(const std::string& actual, const std::string& name) {
  const std::string path = testsupport::SourcePath("tests/Htmlsubs/expected/" + name);
  const char* regenerate = std::getenv("ORLANTA_REGENERATE");
  if (regenerate && std::string(regenerate) == "1") {
    std::ofstream(path, std::ios::binary) << actual;
    return;
  }
  std::ifstream in(path, std::ios::binary);
  ASSERT_TRUE(in.good()) << "missing expected file " << path << " (run with ORLANTA_REGENERATE=1)";
  std::stringstream buf;
  buf << in.rdbuf();
  EXPECT_EQ(actual, buf.str()) << "layout differs from " << path;
}

}  // namespace testdoc
