#pragma once
// The application's tests and the install and deinstall dialog tests start
// from the one headless tool fixture (tests/headless_tool.h).

#include "tests/headless_tool.h"

namespace torvik::testing {

using HeadlessAppTest = HeadlessToolTest;

}  // namespace torvik::testing
