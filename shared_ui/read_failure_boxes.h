#pragma once
// The error boxes after a read of the track, one per failed transfer.
#include "install/track_model.h"

namespace torvik {

// Sector 1 first, then sectors 2 to 4; nothing for a read that succeeded.
void ShowReadFailures(const TrackReadResult& result);

}  // namespace torvik
