#include "install/track_model.h"

#include <algorithm>

#include "disk/bios_disk.h"
#include "install/menu_lines.h"

namespace torvik {

namespace {

// Both reads into fresh buffers, always both issued.
TrackReadResult ReadInto(SectorDevice& device, MbrSector& mbr, ProgramSectors& program) {
  TrackReadResult result;
  result.MbrStatus =
      ReadSectors(device, kBootDrive, kTrackHead, kTrackCylinderByte, kMbrSectorNumber, 1, mbr);
  result.ProgramStatus = ReadSectors(device, kBootDrive, kTrackHead, kTrackCylinderByte,
                                     kProgramFirstSector, kProgramSectorCount, program);
  return result;
}

}  // namespace

TrackReadResult ReadTrackAtStartup(SectorDevice& device, TrackModel& model) {
  MbrSector mbr{};
  ProgramSectors program{};
  const TrackReadResult result = ReadInto(device, mbr, program);
  model.LastRead = result;
  if (result.MbrStatus == 0) model.CurrentMbr = mbr;
  if (result.Succeeded()) {
    model.Program = program;
    model.ProgramOnDisk = program;
  }
  return result;
}

TrackReadResult ReadTrack(SectorDevice& device, TrackModel& model) {
  // The buffers are taken together or not at all: sector 1 of this read
  // beside the menu lines of an older one would put names on the wrong
  // partitions, and a failed read may leave the device's leftovers behind.
  MbrSector mbr{};
  ProgramSectors program{};
  const TrackReadResult result = ReadInto(device, mbr, program);
  model.LastRead = result;
  if (result.Succeeded()) {
    model.CurrentMbr = mbr;
    model.Program = program;
    model.ProgramOnDisk = program;
  }
  return result;
}

TrackWriteResult WriteTrack(SectorDevice& device, const MbrSector& mbr,
                            const ProgramSectors& program, TrackWriteOrder order) {
  TrackWriteResult result;
  result.Order = order;
  const auto writeMbr = [&] {
    result.MbrWritten = true;
    result.MbrStatus =
        WriteSectors(device, kBootDrive, kTrackHead, kTrackCylinderByte, kMbrSectorNumber, 1, mbr);
    return result.MbrStatus == 0;
  };
  const auto writeProgram = [&] {
    result.ProgramWritten = true;
    result.ProgramStatus = WriteSectors(device, kBootDrive, kTrackHead, kTrackCylinderByte,
                                        kProgramFirstSector, kProgramSectorCount, program);
    return result.ProgramStatus == 0;
  };
  if (order == TrackWriteOrder::MbrFirst) {
    if (writeMbr()) writeProgram();
  } else if (writeProgram()) {
    writeMbr();
  }
  return result;
}

TrackWriteOrder SaveOrder(const ProgramSectors& onDisk, const ProgramSectors& program) {
  return MenuEntryCount(program) < MenuEntryCount(onDisk) ? TrackWriteOrder::ProgramFirst
                                                          : TrackWriteOrder::MbrFirst;
}

TrackSaveResult SaveTrack(SectorDevice& device, TrackModel& model) {
  TrackSaveResult result;
  result.NeverRead = !model.LastRead.has_value();
  if (model.LastRead) result.LastRead = *model.LastRead;
  if (result.Refused()) return result;
  result.Write = WriteTrack(device, model.CurrentMbr, model.Program,
                            SaveOrder(model.ProgramOnDisk, model.Program));
  if (result.Write.ProgramWritten && result.Write.ProgramStatus == 0) {
    model.ProgramOnDisk = model.Program;
  }
  return result;
}

void RemoveBootEntry(TrackModel& model, int k, int n) {
  if (n < 1 || n > kBootEntryCount || k < 1 || k > n) return;

  // Entry j (1-based) is slot j - 1: entries k+1..13 move to k..12.
  for (int slot = k - 1; slot + 1 < kBootEntryCount; ++slot) {
    auto from = BootEntrySlot(model.CurrentMbr, slot + 1);
    std::ranges::copy(from, BootEntrySlot(model.CurrentMbr, slot).begin());
  }
  std::ranges::fill(BootEntrySlot(model.CurrentMbr, kBootEntryCount - 1), 0);

  // Menu line j belongs to entry j; line n + 1 is the bottom frame. With
  // n <= 13 the highest line touched is 14, inside the 16 lines.
  for (int line = k; line <= n; ++line) {
    auto from = MenuLine(model.Program, line + 1);
    std::ranges::copy(from, MenuLine(model.Program, line).begin());
  }
  // The frame is drawn anew rather than trusted to have moved up: the list
  // shows entry 1 also of a menu without entries, whose line 2 is only the
  // zero behind the frame, and moving that up would leave no frame at all.
  MakeBottomFrame(MenuLine(model.Program, n));
  MenuLine(model.Program, n + 1)[kLineFrameLeft] = 0;
}

}  // namespace torvik
