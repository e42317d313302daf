#pragma once
// Texts of the items of the two table lists (being written).
