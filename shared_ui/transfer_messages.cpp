/*
 * Turns the results of reading, writing and saving the first track into sentences. Each sentence
 * names its sectors through SectorRangeText, so one sector and several are worded alike
 * everywhere. The functions that take a whole result pick out the transfers that failed and pass
 * their range and status to the texts for a single transfer. An empty string or list from them
 * means that there is nothing to report.
 */
#include "shared_ui/transfer_messages.h"

#include "disk/bios_disk.h"

namespace torvik {

namespace {

std::string NeverReadText(std::uint8_t firstSector, std::uint8_t count,
                          std::string_view consequence) {
  std::string range = SectorRangeText(firstSector, count);
  // Both forms of the range text begin with a lower-case letter, which this shift relies on:
  // "sectors 1 to 4" becomes "Sectors 1 to 4" at the start of the sentence.
  range[0] = static_cast<char>(range[0] - 'a' + 'A');
  return range + (count <= 1 ? " was" : " were") + " never read from the disk, so " +
         std::string(consequence);
}

std::string LastReadFailedText(std::uint8_t firstSector, std::uint8_t count,
                               std::string_view consequence) {
  return "The last read of " + SectorRangeText(firstSector, count) + " failed, so " +
         std::string(consequence);
}

}  // namespace

std::string SectorRangeText(std::uint8_t firstSector, std::uint8_t count) {
  // A count of 0 is worded like 1, so the sum below never names an end before its start. Sector 2
  // with a count of 3 ends at 2 + 3 - 1 = 4.
  if (count <= 1) return "sector " + std::to_string(firstSector);
  return "sectors " + std::to_string(firstSector) + " to " +
         std::to_string(firstSector + count - 1);
}

std::string ReadFailureText(std::uint8_t firstSector, std::uint8_t count, std::uint8_t status) {
  return "Reading " + SectorRangeText(firstSector, count) + " failed: " + StatusText(status);
}

std::string WriteFailureText(std::uint8_t firstSector, std::uint8_t count, std::uint8_t status) {
  return "Writing " + SectorRangeText(firstSector, count) + " failed: " + StatusText(status);
}

std::string ClearFailureText(std::uint8_t sector, std::uint8_t status) {
  return "Clearing " + SectorRangeText(sector, 1) + " failed: " + StatusText(status);
}

std::vector<std::string> ReadFailureTexts(const TrackReadResult& result) {
  std::vector<std::string> texts;
  // The two statuses are tested independently, so a track on which both reads failed yields two
  // texts.
  if (result.MbrStatus != 0) {
    texts.push_back(ReadFailureText(kMbrSectorNumber, 1, result.MbrStatus));
  }
  if (result.ProgramStatus != 0) {
    texts.push_back(
        ReadFailureText(kProgramFirstSector, kProgramSectorCount, result.ProgramStatus));
  }
  return texts;
}

std::string UnreadTrackText(const std::optional<TrackReadResult>& lastRead,
                            std::string_view consequence) {
  // One range over both transfers: 2 + 3 - 1 = 4 sectors.
  const std::uint8_t trackSectors = kProgramFirstSector + kProgramSectorCount - kMbrSectorNumber;
  // This test must come first, since the lines below dereference the optional.
  if (!lastRead) return NeverReadText(kMbrSectorNumber, trackSectors, consequence);
  if (lastRead->Succeeded()) return {};
  // The range of the transfers that failed: sector 1, sectors 2 to 4, or both.
  const bool mbrFailed = lastRead->MbrStatus != 0;
  const bool programFailed = lastRead->ProgramStatus != 0;
  const std::uint8_t first = mbrFailed ? kMbrSectorNumber : kProgramFirstSector;
  // Both failed gives first 1 and count 4; the program alone gives first 2 and count 3. The count
  // of 1 supposes that sector 1 failed, because a successful read has already returned.
  const std::uint8_t count = !programFailed ? 1 : mbrFailed ? trackSectors : kProgramSectorCount;
  return LastReadFailedText(first, count, consequence);
}

std::string SaveFailureText(const TrackSaveResult& result,
                            const std::optional<TrackReadResult>& lastRead) {
  // Nothing was written: no read of the track yet, or the last one failed.
  if (result.Refused()) return UnreadTrackText(lastRead, "nothing was saved.");
  // The transfer that failed first is the one that stopped the other.
  const TrackWriteResult& write = result.Write;
  // A status counts only beside its Written flag. The flag marks a transfer that was attempted,
  // not one that succeeded, as a failed one has it set too.
  const bool mbrFailed = write.MbrWritten && write.MbrStatus != 0;
  const bool programFailed = write.ProgramWritten && write.ProgramStatus != 0;
  if (!mbrFailed && !programFailed) return {};
  std::string text =
      mbrFailed ? WriteFailureText(kMbrSectorNumber, 1, write.MbrStatus)
                : WriteFailureText(kProgramFirstSector, kProgramSectorCount, write.ProgramStatus);
  // A clear flag means that the other transfer was held back. When both were attempted the
  // sentence is left out, because it would be untrue.
  if (!write.MbrWritten || !write.ProgramWritten) text += ". Nothing else was written.";
  return text;
}

}  // namespace torvik
