/*
 * Finds out what a disk holds by combining libblkid's signature probe with a look at the partition
 * types in sector 1, then judges and words the result. The disk is probed by path, or its first
 * track is read through the device, copied into a memory file and probed there; both ways end in
 * Probe, which fills a DiskContent. FitForBootManager makes the decision on that struct, and
 * InstallRefusalText builds on it and on DiskContentText, so the refusal shown follows the same
 * rule.
 */
#include "disk/disk_content.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string_view>
#include <utility>
#include <vector>

#include "disk/bios_disk.h"
#include "disk/blkid_library.h"

namespace torvik {
namespace {

constexpr std::uint8_t kTypeGptProtective = 0xEE;

std::string Value(const BlkidLibrary& blkid, blkid_probe probe, const char* name) {
  const char* value = nullptr;
  // The string found belongs to the probe, so it is returned as a copy that outlives freeProbe. A
  // value that is absent becomes an empty string.
  if (blkid.lookupValue(probe, name, &value, nullptr) != 0 || value == nullptr) return {};
  return value;
}

// "an" before a vowel, and before the names read letter by letter whose
// first letter sounds like one ("an ntfs", "an xfs").
std::string WithArticle(const std::string& words) {
  const std::string_view first = std::string_view(words).substr(0, words.find(' '));
  const bool vowel =
      !words.empty() && std::string_view("aeiouAEIOU").find(words[0]) != std::string_view::npos;
  // Only the first word is compared: "ntfs file system" gets "an", while "LUKS encrypted volume"
  // falls through to "a".
  const bool spelled = first == "ntfs" || first == "xfs" || first == "hfs" || first == "hfsplus" ||
                       first == "f2fs" || first == "SGI";
  return (vowel || spelled ? "an " : "a ") + words;
}

// The names people know the tables by.
std::string TableName(const std::string& type) {
  if (type == "dos") return "DOS";
  // libblkid names a protective MBR without a usable GPT behind it "PMBR"; to the user that is a
  // GPT disk too.
  if (type == "gpt" || type == "PMBR") return "GPT";
  if (type == "sun") return "Sun";
  if (type == "sgi") return "SGI";
  if (type == "bsd") return "BSD";
  if (type == "mac") return "Mac";
  if (type == "atari") return "Atari";
  return type;
}

// The usage picks the noun, and a usage not listed still gets a phrase: "crypto_LUKS" with
// "crypto" becomes "a LUKS encrypted volume".
std::string WholeDiskText(const DiskContent& content) {
  const std::string name =
      content.wholeDiskType == "crypto_LUKS" ? std::string("LUKS") : content.wholeDiskType;
  if (content.wholeDiskUsage == "filesystem") return WithArticle(name + " file system");
  if (content.wholeDiskUsage == "raid") return WithArticle(name + " RAID member");
  if (content.wholeDiskUsage == "crypto") return WithArticle(name + " encrypted volume");
  return WithArticle(name + " signature");
}

// A probe that could not be made, and why.
DiskContent Unprobed(std::string error) {
  DiskContent content;
  content.probed = true;
  content.error = std::move(error);
  return content;
}

// The safe probe of what `probe` looks at; `name` says what that is in errors.
DiskContent Probe(const BlkidLibrary& blkid, blkid_probe probe, const std::string& name,
                  std::span<const std::uint8_t, kSectorSize> sector1);

}  // namespace

DiskContent ProbeDiskContent(const std::string& path,
                             std::span<const std::uint8_t, kSectorSize> sector1) {
  std::string error;
  const BlkidLibrary* blkid = LoadBlkidLibrary(error);
  if (blkid == nullptr) return Unprobed(error);
  // Cleared so that an old error is not reported as this one's cause; if the call fails without
  // setting errno, EIO stands in.
  errno = 0;
  blkid_probe probe = blkid->newProbeFromFilename(path.c_str());
  if (probe == nullptr) return Unprobed(path + ": " + std::strerror(errno != 0 ? errno : EIO));
  return Probe(*blkid, probe, path, sector1);
}

DiskContent ProbeDiskContentOfSectors(std::span<const std::uint8_t> sectors,
                                      std::span<const std::uint8_t, kSectorSize> sector1) {
  std::string error;
  const BlkidLibrary* blkid = LoadBlkidLibrary(error);
  if (blkid == nullptr) return Unprobed(error);
  // libblkid reads from a file descriptor, so the sectors go into an anonymous memory file that
  // vanishes when it is closed.
  const int fd = memfd_create("torvik-first-track", MFD_CLOEXEC);
  if (fd < 0) return Unprobed(std::string("memfd_create: ") + std::strerror(errno));
  const bool written =
      write(fd, sectors.data(), sectors.size()) == static_cast<ssize_t>(sectors.size());
  blkid_probe probe = written ? blkid->newProbe() : nullptr;
  // Offset 0 and size 0 mean the whole file. The probe does not own this descriptor, so each way
  // out closes it here, after the probe has been freed.
  if (probe == nullptr || blkid->setDevice(probe, fd, 0, 0) != 0) {
    if (probe != nullptr) blkid->freeProbe(probe);
    close(fd);
    return Unprobed("the first track could not be probed");
  }
  DiskContent content = Probe(*blkid, probe, "the first track", sector1);
  close(fd);
  return content;
}

namespace {

// Takes over `probe` and frees it, so a caller must not use it afterwards.
DiskContent Probe(const BlkidLibrary& blkid, blkid_probe probe, const std::string& name,
                  std::span<const std::uint8_t, kSectorSize> sector1) {
  DiskContent content;
  content.probed = true;
  blkid.enablePartitions(probe, 1);
  blkid.enableSuperblocks(probe, 1);
  blkid.setSuperblocksFlags(probe, BLKID_SUBLKS_TYPE | BLKID_SUBLKS_USAGE);
  // A result of 1 means that nothing was found; it matches no branch and leaves the names empty,
  // as for a blank disk.
  const int found = blkid.doSafeprobe(probe);
  if (found == -1) {
    content.error = name + ": libblkid could not probe it";
  } else if (found == -2) {
    content.ambivalent = true;
  } else if (found == 0) {
    content.tableType = Value(blkid, probe, "PTTYPE");
    content.wholeDiskType = Value(blkid, probe, "TYPE");
    content.wholeDiskUsage = Value(blkid, probe, "USAGE");
  }
  blkid.freeProbe(probe);
  // libblkid can call a hybrid table "dos", and an EEh slot then overrides that name. Other names
  // it found are kept.
  if (content.tableType.empty() || content.tableType == "dos") {
    if (SectorOneContent(sector1).tableType == "gpt") content.tableType = "gpt";
  }
  return content;
}

}  // namespace

DiskContent ProbeFirstTrack(SectorDevice& device, std::uint8_t sectorsPerTrack,
                            std::span<const std::uint8_t, kSectorSize> sector1) {
  std::vector<std::uint8_t> track(std::size_t{sectorsPerTrack} * kSectorSize);
  // A track length of 0 goes straight to the fallback without a transfer. After a failed read the
  // buffer's content is unknown, so it is replaced by sector 1 and shrinks to that size.
  if (sectorsPerTrack == 0 || ReadSectors(device, kBootDrive, kTrackHead, kTrackCylinderByte,
                                          kMbrSectorNumber, sectorsPerTrack, track) != 0) {
    track.assign(sector1.begin(), sector1.end());
  }
  return ProbeDiskContentOfSectors(track, sector1);
}

DiskContent ProbeByPathOrFirstTrack(const std::string& path, SectorDevice& device,
                                    std::uint8_t sectorsPerTrack,
                                    std::span<const std::uint8_t, kSectorSize> sector1) {
  if (!path.empty()) return ProbeDiskContent(path, sector1);
  return ProbeFirstTrack(device, sectorsPerTrack, sector1);
}

DiskContent SectorOneContent(std::span<const std::uint8_t, kSectorSize> sector1) {
  // `probed` stays false, so DiskContentText returns no words for this result unless a GPT slot is
  // found.
  DiskContent content;
  // A protective entry beside others (a hybrid table) is still a GPT's.
  if (!HasBootSignature(sector1)) return content;
  for (int slot = 1; slot <= kPartitionSlotCount; ++slot) {
    if (PartitionSlot(sector1, slot)[kEntryType] == kTypeGptProtective) content.tableType = "gpt";
  }
  return content;
}

// An examination that failed counts as unfit: a missing libblkid sets `error` and so blocks the
// install.
bool FitForBootManager(const DiskContent& content) {
  return content.error.empty() && !content.ambivalent && content.wholeDiskType.empty() &&
         (content.tableType.empty() || content.tableType == "dos");
}

std::string DiskContentText(const DiskContent& content) {
  // The order matters: after an error or an ambivalent result the names may be empty, which would
  // otherwise read as an empty disk.
  if (!content.error.empty()) return "what could not be examined (" + content.error + ")";
  if (content.ambivalent) return "signatures of more than one kind, which exclude each other";
  if (!content.wholeDiskType.empty()) return WholeDiskText(content) + " on the whole disk";
  if (!content.tableType.empty())
    return WithArticle(TableName(content.tableType) + " partition table");
  return content.probed ? "no partition table and no file system" : "";
}

std::string InstallRefusalText(const DiskContent& content) {
  if (FitForBootManager(content)) return {};
  std::string text = content.error.empty() ? "This disk holds " + DiskContentText(content)
                                           : "This disk could not be examined: " + content.error;
  // Gives, for instance, "This disk holds an exfat file system on the whole disk, not a partition
  // table."
  if (!content.wholeDiskType.empty()) text += ", not a partition table";
  return text +
         ". The boot manager needs a disk partitioned with a DOS partition table; nothing was "
         "written.";
}

}  // namespace torvik
