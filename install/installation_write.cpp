/*
 * Writes the program and then sector 1, and on a failure goes back through the old contents in the
 * reverse order. A status of 0 is success, and each flag is set before its write, so it records
 * the attempt and the status beside it the outcome.
 */
#include "install/installation_write.h"

#include "disk/bios_disk.h"

namespace torvik {
namespace {

std::uint8_t WriteMbr(SectorDevice& device, const MbrSector& mbr) {
  return WriteSectors(device, kBootDrive, kTrackHead, kTrackCylinderByte, kMbrSectorNumber, 1, mbr);
}

std::uint8_t WriteProgram(SectorDevice& device, const ProgramSectors& program) {
  return WriteSectors(device, kBootDrive, kTrackHead, kTrackCylinderByte, kProgramFirstSector,
                      kProgramSectorCount, program);
}

}  // namespace

InstallationWriteResult WriteInstallation(SectorDevice& device, const MbrSector& mbr,
                                          const ProgramSectors& program,
                                          const MbrSector& previousMbr,
                                          const ProgramSectors& previousProgram) {
  InstallationWriteResult result;
  const auto restoreProgram = [&] {
    result.Restored = true;
    result.RestoreStatus = WriteProgram(device, previousProgram);
  };
  result.ProgramStatus = WriteProgram(device, program);
  if (result.ProgramStatus != 0) {
    restoreProgram();
    return result;
  }
  result.MbrWritten = true;
  result.MbrStatus = WriteMbr(device, mbr);
  if (result.MbrStatus == 0) return result;
  result.MbrPutBack = true;
  // Keeps its own status so that the first error survives: with MbrStatus 4 and 0 here, the old
  // program follows and Succeeded() still gives false.
  result.MbrPutBackStatus = WriteMbr(device, previousMbr);
  if (result.MbrPutBackStatus == 0) restoreProgram();
  return result;
}

}  // namespace torvik
