#pragma once
// The old name of the one headless tool fixture (tests/headless_tool.h), kept
// for tests written against it.

#include "tests/headless_tool.h"

namespace torvik::testing {

using HeadlessAppTest = HeadlessToolTest;

}  // namespace torvik::testing
