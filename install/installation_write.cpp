#include "install/installation_write.h"

#include "disk/bios_disk.h"

namespace torvik {

InstallationWriteResult WriteInstallation(SectorDevice& device, const MbrSector& mbr,
                                          const ProgramSectors& program,
                                          const ProgramSectors& previous) {
  constexpr std::uint8_t kHead = 0;
  constexpr std::uint8_t kCylinderByte = 0;
  InstallationWriteResult result;
  result.ProgramStatus = WriteSectors(device, kBootDrive, kHead, kCylinderByte,
                                      kProgramFirstSector, kProgramSectorCount, program);
  if (result.ProgramStatus != 0) return result;
  result.MbrWritten = true;
  result.MbrStatus =
      WriteSectors(device, kBootDrive, kHead, kCylinderByte, kMbrSectorNumber, 1, mbr);
  if (result.MbrStatus == 0) return result;
  result.Restored = true;
  result.RestoreStatus = WriteSectors(device, kBootDrive, kHead, kCylinderByte,
                                      kProgramFirstSector, kProgramSectorCount, previous);
  return result;
}

}  // namespace torvik
