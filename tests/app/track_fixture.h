#pragma once
// Moved to tests/track_fixture.h, where every test folder sees it; this name stays
// for tests written against it.
#include "tests/track_fixture.h"
