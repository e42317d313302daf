#pragma once
// The working copy of the first track: the three sector buffers and the
// installed flag that every command shares, and the operations that move
// them between the disk and memory.
#include <cstdint>
#include <optional>

#include "disk/sector_device.h"
#include "disk_format/track_layout.h"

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
  // Sectors 2 to 4 as the disk holds them: from the last read that
  // succeeded, or the last write of them. Save compares the menu against it
  // to choose the order of its writes.
  ProgramSectors ProgramOnDisk{};
};

// Which of the two transfers of a track goes first. A power cut between
// them leaves the first one new beside the old other one.
enum class TrackWriteOrder {
  // Sector 1 first. Right when the menu keeps its entries or gains some:
  // the old menu shows no line for an entry that sector 1 just gained.
  MbrFirst,
  // Sectors 2 to 4 first. Right when the menu loses entries: the new menu
  // shows no line for an entry that the old sector 1 still holds, where the
  // old menu beside a new sector 1 would offer an entry that is gone.
  ProgramFirst,
};

// Outcome of writing the two transfers. The second is not written after a
// failed first one, so a track that is already half new is not made worse:
// its Written flag is then false and its status meaningless.
struct TrackWriteResult {
  TrackWriteOrder Order = TrackWriteOrder::MbrFirst;
  bool MbrWritten = false;
  std::uint8_t MbrStatus = 0;
  bool ProgramWritten = false;
  std::uint8_t ProgramStatus = 0;
  bool Succeeded() const {
    return MbrWritten && MbrStatus == 0 && ProgramWritten && ProgramStatus == 0;
  }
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

// The first read of a run, where no older buffers are there to keep: sector
// 1 is taken whenever it was read, so that the partition table of a disk
// whose sectors 2 to 4 cannot be read is still shown; the menu program only
// together with it, since its names belong to that table. LastRead records
// the statuses, so nothing is written until a read of both succeeds.
TrackReadResult ReadTrackAtStartup(SectorDevice& device, TrackModel& model);

// Writes `mbr` to sector 1 and `program` to sectors 2 to 4, in `order`; the
// second only if the first succeeded. No guard: callers decide whether the
// buffers may go out.
TrackWriteResult WriteTrack(SectorDevice& device, const MbrSector& mbr,
                            const ProgramSectors& program,
                            TrackWriteOrder order = TrackWriteOrder::MbrFirst);

// The order for a Save that replaces the menu `onDisk` by `program`:
// ProgramFirst when the new menu has fewer entries, else MbrFirst.
TrackWriteOrder SaveOrder(const ProgramSectors& onDisk, const ProgramSectors& program);

// Writes CurrentMbr and Program back in SaveOrder, unless the track was
// never read or its last read failed; a refusal writes nothing at all.
TrackSaveResult SaveTrack(SectorDevice& device, TrackModel& model);

// Removes entry k of the n entries of the boot manager (both 1-based) from
// the buffers: the boot entries behind it move down one slot and the last
// slot is zeroed; the menu lines behind it move up one line, line n gets the
// bottom frame (the one that moved up, as the tool draws it), and byte 0 of
// line n + 1 closes the menu. Any k outside 1..n or n outside 1..13 changes
// nothing.
void RemoveBootEntry(TrackModel& model, int k, int n);

}  // namespace torvik
