#pragma once
// Moved to tests/placed_track.h, where every test folder sees it; this name stays
// for tests written against it.
#include "tests/placed_track.h"
