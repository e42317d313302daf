#include "app/script_commands/apply_command.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "shared_ui/install_choice.h"
#include "app/listing.h"
#include "app/script_commands/script_session.h"
#include "app/script_commands/track_document.h"
#include "shared_ui/table_texts.h"
#include "shared_ui/transfer_messages.h"
#include "boot/boot_images.h"
#include "install/install_warnings.h"
#include "install/entry_append.h"
#include "install/installation_write.h"
#include "install/menu_lines.h"
#include "tui/cp437.h"

namespace torvik {
namespace {

// The track the document describes, built on the disk's own: bytes the
// document describes as they stand are not touched, so that a document
// taken from the disk and fed back unedited changes nothing.
struct AppliedTrack {
  MbrSector Mbr{};
  ProgramSectors Program{};
  std::vector<std::string> Warnings;
  std::string Error;  // a name the boot menu cannot show
};

// The CP437 bytes of a menu name: the disk's own when the name is one of its
// entries' as the listing gives it (a name of bytes without a glyph of their
// own survives), else the UTF-8 text converted.
std::optional<std::string> MenuNameBytes(const std::string& name, const DiskListing& now,
                                         const ProgramSectors& program) {
  for (const ListedRecord& entry : now.Entries) {
    if (entry.Name == name) return MenuName(program, entry.Number);
  }
  return tui::Utf8ToCp437(name);
}

// The document's entries replace the listed ones by the operations of the
// main window: trailing entries it no longer has go as Remove takes them
// out, entries beyond the listed ones come as Add appends them, and the
// others get their fields and, where it changed, their name.
AppliedTrack Apply(const TrackModel& track, const DiskGeometry& geometry,
                   const TrackDocument& doc) {
  AppliedTrack applied;
  const DiskListing now = MakeListing(track.CurrentMbr, track.Program, geometry);
  const bool fresh = doc.Installed && !track.Installed;
  TrackModel model = track;
  int listed = static_cast<int>(now.Entries.size());
  if (fresh) {
    // A new installation starts from the boot programs, as Install does.
    model.CurrentMbr = MbrLoader;
    model.Program = BootMenuProgram;
    CloseMenu(model.Program, 0);
    listed = 0;
  }
  for (int slot = 1; slot <= kPartitionSlotCount; ++slot) {
    WriteEntry(PartitionSlot(model.CurrentMbr, slot),
               doc.Partitions[static_cast<std::size_t>(slot - 1)]);
  }
  if (doc.Installed) {
    const int n = static_cast<int>(doc.Entries.size());
    for (int k = listed; k > n; --k) RemoveBootEntry(model, k, k);
    for (int k = 1; k <= n; ++k) {
      const DocumentEntry& entry = doc.Entries[static_cast<std::size_t>(k - 1)];
      const bool sameName =
          k <= listed && now.Entries[static_cast<std::size_t>(k - 1)].Name == entry.Name;
      std::optional<std::string> name;
      if (!sameName) {
        name = MenuNameBytes(entry.Name, now, track.Program);
        if (!name || name->size() > kLineNameSize) {
          applied.Error =
              "entries[" + std::to_string(k - 1) + "].name: " +
              (name ? "more than 40 characters" : "a character the boot menu cannot show");
          return applied;
        }
      }
      if (k > listed) {
        AppendBootEntry(model, k - 1, entry.Fields, *name);
        continue;
      }
      WriteEntry(BootEntrySlot(model.CurrentMbr, k - 1), entry.Fields);
      if (sameName) continue;
      const auto line = MenuLine(model.Program, k);
      if (line[kLineFrameLeft] == kFrameVertical) {
        WriteLineName(line, *name);
      } else {
        // The one entry listed of a menu without any, whose line is the frame.
        MakeEntryLine(line, *name);
        CloseMenu(model.Program, k);
      }
    }
    if (fresh) {
      applied.Warnings = InstallWarnings({track.CurrentMbr, track.Program, false, 0, {}, geometry});
    } else if (n == kBootEntryCount && listed < kBootEntryCount &&
               HasDiskSignature(track.CurrentMbr)) {
      applied.Warnings.emplace_back(kDiskSignatureWarning);
    }
  }
  applied.Mbr = model.CurrentMbr;
  applied.Program = model.Program;
  return applied;
}

// A listing takes some kilobytes; more than this is no listing.
constexpr std::size_t kLargestDocument = 1 << 20;

// The document from a regular file or a pipe (/dev/stdin after jq). The
// open never waits: a FIFO nobody writes to reads as empty.
std::string ReadDocumentFile(const std::string& path, std::string& text) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return std::strerror(errno);
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !(S_ISREG(st.st_mode) || S_ISFIFO(st.st_mode))) {
    ::close(fd);
    return "not a regular file or a pipe";
  }
  // Now that it is open, a pipe's writer may take its time.
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  char buffer[65536];
  for (;;) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      const int error = errno;
      ::close(fd);
      return std::strerror(error);
    }
    if (got == 0) break;
    text.append(buffer, static_cast<std::size_t>(got));
    if (text.size() > kLargestDocument) {
      ::close(fd);
      return "larger than 1 MiB, which no listing of this tool is";
    }
  }
  ::close(fd);
  return {};
}

}  // namespace

int RunApply(const ScriptArguments& arguments, ScriptContext& context) {
  std::string text;
  if (const std::string problem = ReadDocumentFile(arguments.File, text); !problem.empty()) {
    return Refuse(context,
                  "Cannot read " + arguments.File + ": " + problem + ". Nothing was written.");
  }
  const DocumentRead read = ReadTrackDocument(text);
  if (!read.Document)
    return Refuse(context, arguments.File + ": " + read.Error + ". Nothing was written.");
  const TrackDocument& doc = *read.Document;

  ScriptDisk disk;
  if (const int failed = OpenScriptDisk(arguments, context, disk)) return failed;
  if (doc.DiskSectors && *doc.DiskSectors != disk.Device->TotalSectors() && !arguments.Force) {
    return Refuse(context, arguments.File + " describes a disk of " +
                               std::to_string(*doc.DiskSectors) + " sectors; " + arguments.Disk +
                               " has " + std::to_string(disk.Device->TotalSectors()) +
                               ". Nothing was written (--force applies it all the same).");
  }
  if (!doc.Installed && disk.Track.Installed) {
    return Refuse(context, arguments.File + " describes a disk without the boot manager; " +
                               arguments.Disk + " carries it: take it off with torvik deinstall " +
                               arguments.Disk + " --from FILE. Nothing was written.");
  }
  if (doc.Installed && !disk.Track.Installed) {
    // An installation by document: the disk must take the boot manager.
    if (const std::string refusal = InstallRefusalText(ProbeScriptDisk(disk)); !refusal.empty()) {
      return Refuse(context, refusal);
    }
  }
  const AppliedTrack applied = Apply(disk.Track, disk.Geometry, doc);
  if (!applied.Error.empty())
    return Refuse(context, arguments.File + ": " + applied.Error + ". Nothing was written.");

  PlannedChange change;
  change.Operation = "apply";
  change.After = WithTrack(disk.Before, applied.Mbr, applied.Program);
  change.Warnings = applied.Warnings;
  if (doc.Installed && !disk.Track.Installed) {
    // A new installation: the menu before the loader, as Install writes it.
    const MbrSector previousMbr = disk.Track.CurrentMbr;
    const ProgramSectors previous = disk.Track.ProgramOnDisk;
    change.Write = [applied, previousMbr, previous](SectorDevice& device) {
      return InstallationFailureText(
          WriteInstallation(device, applied.Mbr, applied.Program, previousMbr, previous));
    };
  } else {
    TrackModel track = disk.Track;
    track.CurrentMbr = applied.Mbr;
    track.Program = applied.Program;
    change.Write = [track](SectorDevice& device) mutable {
      return SaveFailureText(SaveTrack(device, track), track.LastRead);
    };
  }
  return CarryOut(arguments, context, disk, change);
}

}  // namespace torvik
