#pragma once
// Moved to tests/list_items.h, where every test folder sees it; this name stays
// for tests written against it.
#include "tests/list_items.h"
