#pragma once
// Helpers of the tests that run against a real X server (Xvfb) and real other programs.

#include "tests/support/ProgramRun.h"

namespace quillo::test {

// The tests run on an Xvfb display; without one each test skips.
bool HasXvfb();

#define SKIP_WITHOUT_XVFB() \
  if (!::quillo::test::HasXvfb()) GTEST_SKIP() << "no Xvfb display (package xvfb)"

}  // namespace quillo::test
