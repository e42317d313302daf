#pragma once
// The working copy of the first track: the three sector buffers and the
// installed flag that every command shares, and the operations that move
// them between the disk and memory.
#include <cstdint>
#include <optional>

#include "disk/sector_device.h"
#include "install/track_layout.h"

namespace torvik {

// Statuses of the two reads (0 = success), sector 1 first.
struct TrackReadResult {
  std::uint8_t MbrStatus = 0;
  std::uint8_t ProgramStatus = 0;
  bool Succeeded() const { return MbrStatus == 0 && ProgramStatus == 0; }
};

struct TrackModel {
  MbrSector CurrentMbr{};
  MbrSector NewMbr{};
  ProgramSectors Program{};
  bool Installed = false;
  // How the last read of the track went; empty before the first one. Save
  // writes only after a read that succeeded: before it the buffers hold
  // zeros, and after a failed one the disk may hold what nobody has seen.
  std::optional<TrackReadResult> LastRead;
};

// Outcome of writing sector 1 and then sectors 2 to 4. The program is not
// written after a failed first write, so a track that is already half new is
// not made worse: ProgramWritten is then false and ProgramStatus meaningless.
struct TrackWriteResult {
  std::uint8_t MbrStatus = 0;
  bool ProgramWritten = false;
  std::uint8_t ProgramStatus = 0;
  bool Succeeded() const { return MbrStatus == 0 && ProgramWritten && ProgramStatus == 0; }
};

// Save either refuses before touching the disk, because the track was never
// read or its last read failed, or reports the two writes.
struct TrackSaveResult {
  bool NeverRead = false;
  TrackReadResult LastRead{};  // the last read's statuses, when there was one
  TrackWriteResult Write{};
  bool Refused() const { return NeverRead || !LastRead.Succeeded(); }
  bool Succeeded() const { return !Refused() && Write.Succeeded(); }
};

// Reads sector 1 and then sectors 2 to 4 (drive 0x80, head 0, cylinder 0)
// into fresh buffers; both reads are always issued. Only when both succeed
// do they replace CurrentMbr and Program; otherwise both keep what they
// held. LastRead records the statuses. Installed is left to the caller.
TrackReadResult ReadTrack(SectorDevice& device, TrackModel& model);

// Writes `mbr` to sector 1 and then, if that succeeded, `program` to
// sectors 2 to 4. No guard: callers decide whether the buffers may go out.
TrackWriteResult WriteTrack(SectorDevice& device, const MbrSector& mbr,
                            const ProgramSectors& program);

// Writes CurrentMbr and Program back, unless the track was never read or
// its last read failed; a refusal writes nothing at all.
TrackSaveResult SaveTrack(SectorDevice& device, TrackModel& model);

// Removes entry k of the n entries of the boot manager (both 1-based) from
// the buffers: the boot entries behind it move down one slot and the last
// slot is zeroed; the menu lines behind it move up one line, which brings the
// bottom frame to line n, and byte 0 of line n + 1 closes the menu. Any k
// outside 1..n or n outside 1..13 changes nothing.
void RemoveBootEntry(TrackModel& model, int k, int n);

}  // namespace torvik
