/*
 * Moves the first track between the disk and a single byte array, and cuts that array into its
 * sector 1 and menu parts. Reading takes one transfer, while writing is split in two so that the
 * caller can choose which half reaches the disk first. The remaining functions work on memory
 * alone and give back copies.
 */
#include "install/track_span.h"

#include <algorithm>
#include <span>

#include "disk/bios_disk.h"

namespace torvik {
namespace {

// Byte offset of sector 2 in the span: sector numbers count from 1, so it lies one sector in.
constexpr std::size_t kProgramStart = (kProgramFirstSector - kMbrSectorNumber) * kSectorSize;

}  // namespace

std::uint8_t ReadTrackSpan(SectorDevice& device, TrackSpan& span) {
  return ReadSectors(device, kBootDrive, kTrackHead, kTrackCylinderByte, kMbrSectorNumber,
                     kTrackSpanSectorCount, span);
}

std::uint8_t WriteTrackSpan(SectorDevice& device, const TrackSpan& span, bool programFirst) {
  const std::span<const std::uint8_t> all(span);
  const auto writeMbr = [&] {
    return WriteSectors(device, kBootDrive, kTrackHead, kTrackCylinderByte, kMbrSectorNumber, 1,
                        all.first(kSectorSize));
  };
  const auto writeRest = [&] {
    return WriteSectors(device, kBootDrive, kTrackHead, kTrackCylinderByte, kProgramFirstSector,
                        kTrackSpanSectorCount - 1, all.subspan(kProgramStart));
  };
  // With programFirst, a failure here leaves sector 1 unwritten, so the old loader stays in place.
  const std::uint8_t first = programFirst ? writeRest() : writeMbr();
  if (first != 0) return first;
  return programFirst ? writeMbr() : writeRest();
}

TrackSpan WithTrack(const TrackSpan& span, const MbrSector& mbr, const ProgramSectors& program) {
  // Starting from a full copy is what carries sector 5 over.
  TrackSpan result = span;
  std::ranges::copy(mbr, result.begin());
  std::ranges::copy(program, result.begin() + kProgramStart);
  return result;
}

MbrSector MbrOf(const TrackSpan& span) {
  MbrSector mbr{};
  std::copy_n(span.begin(), kSectorSize, mbr.begin());
  return mbr;
}

ProgramSectors ProgramOf(const TrackSpan& span) {
  ProgramSectors program{};
  std::copy_n(span.begin() + kProgramStart, kProgramSize, program.begin());
  return program;
}

}  // namespace torvik
