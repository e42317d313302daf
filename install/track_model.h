#pragma once
// The working copy of the first track: the three sector buffers and the
// installed flag that every command shares, and the operations that move
// them between the disk and memory.
#include <cstdint>

#include "disk/sector_device.h"
#include "install/track_layout.h"

namespace torvik {

struct TrackModel {
  MbrSector CurrentMbr{};
  MbrSector NewMbr{};
  ProgramSectors Program{};
  bool Installed = false;
  // The last read of that buffer succeeded. A buffer that never came from the
  // disk holds zeros or a failed read's leftovers; writing it back would
  // destroy the disk's partition table or the menu program.
  bool MbrRead = false;
  bool ProgramRead = false;
};

// Statuses of the two reads (0 = success), sector 1 first.
struct TrackReadResult {
  std::uint8_t MbrStatus = 0;
  std::uint8_t ProgramStatus = 0;
  bool Succeeded() const { return MbrStatus == 0 && ProgramStatus == 0; }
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

// Save either refuses before touching the disk, naming the buffers whose
// last read failed, or reports the two writes.
struct TrackSaveResult {
  bool MbrNeverRead = false;
  bool ProgramNeverRead = false;
  TrackWriteResult Write{};
  bool Refused() const { return MbrNeverRead || ProgramNeverRead; }
  bool Succeeded() const { return !Refused() && Write.Succeeded(); }
};

// Reads sector 1 into CurrentMbr, then sectors 2 to 4 into Program (drive
// 0x80, head 0, cylinder 0). Both reads are always issued; MbrRead and
// ProgramRead record their success. A buffer whose read failed keeps what it
// held. Installed is left to the caller.
TrackReadResult ReadTrack(SectorDevice& device, TrackModel& model);

// Writes `mbr` to sector 1 and then, if that succeeded, `program` to
// sectors 2 to 4. No guard: callers decide whether the buffers may go out.
TrackWriteResult WriteTrack(SectorDevice& device, const MbrSector& mbr,
                            const ProgramSectors& program);

// Writes CurrentMbr and Program back, unless either was never read
// successfully; a refusal writes nothing at all.
TrackSaveResult SaveTrack(SectorDevice& device, TrackModel& model);

// Removes entry k of the n entries of the boot manager (both 1-based) from
// the buffers: the boot entries behind it move down one slot and the last
// slot is zeroed; the menu lines behind it move up one line, which brings the
// bottom frame to line n, and byte 0 of line n + 1 closes the menu. Any k
// outside 1..n or n outside 1..13 changes nothing.
void RemoveBootEntry(TrackModel& model, int k, int n);

}  // namespace torvik
