// Images in container formats, made by qemu-img from a disk sfdisk
// partitioned, and NBD exports: the tool's sectors go through QEMU's block
// layer and come back out of `qemu-img convert` as on the raw disk.
#include "disk/nbd_device.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "disk/image_device.h"
#include "disk/open_disk.h"
#include "tests/disk/server_processes.h"
#include "tests/temp_folder.h"

namespace torvik {
namespace {

namespace fs = std::filesystem;
using testing::ReadFile;
using testing::TempFolder;

constexpr std::uint64_t kRawSectors = 8192;  // 4 MiB

void Shell(const std::string& command) {
  ASSERT_EQ(std::system((command + " >/dev/null 2>&1").c_str()), 0) << command;
}

// Two partitions, written by sfdisk, in a raw image.
fs::path PartitionedRaw(const TempFolder& folder) {
  const fs::path raw = folder.path / "disk.raw";
  std::ofstream(raw).close();
  fs::resize_file(raw, kRawSectors * 512);
  Shell("printf 'start=2048,size=2048,type=6,bootable\\nstart=4096,type=7\\n' | sfdisk -q " +
        raw.string());
  return raw;
}

struct Format {
  const char* name;     // qemu-img's
  const char* options;  // for its convert
};
// A VHD is made of exactly the raw size (force_size): otherwise qemu-img
// rounds it up to a whole VHD geometry.
const Format kFormats[] = {
    {"qcow2", ""},
    {"vdi", ""},
    {"vmdk", ""},
    {"vpc", "-o force_size=on"},
    {"vpc", "-o force_size=on,subformat=fixed"},
    {"vhdx", ""},
};

fs::path Convert(const fs::path& from, const char* fromFormat, const Format& to,
                 const fs::path& target) {
  Shell(std::string("qemu-img convert -f ") + fromFormat + " -O " + to.name + " " + to.options +
        " " + from.string() + " " + target.string());
  return target;
}

std::vector<std::uint8_t> Pattern(std::uint8_t seed, std::size_t sectors) {
  std::vector<std::uint8_t> data(sectors * 512);
  for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<std::uint8_t>(seed + i * 7);
  return data;
}

// The same writes on a device, through the retrying calls the tool uses.
void WriteTheSame(SectorDevice& device) {
  EXPECT_EQ(WriteSectors(device, 0x80, 0, 0, 2, 3, Pattern(1, 3)), 0x00);
  EXPECT_EQ(WriteSectors(device, 0x80, 1, 0, 1, 1, Pattern(9, 1)), 0x00);
  EXPECT_EQ(WriteSectors(device, 0x80, 0, 0, 1, 1, Pattern(5, 1)), 0x00);
}

TEST(NbdDevice, EveryFormatShowsAndTakesTheRawDisksSectors) {
  for (const Format& format : kFormats) {
    SCOPED_TRACE(std::string(format.name) + " " + format.options);
    TempFolder folder;
    const fs::path raw = PartitionedRaw(folder);
    const fs::path image = Convert(raw, "raw", format, folder.path / "disk.image");
    DiskGeometry rawGeometry;
    {
      const DiskOpening direct = OpenDisk(raw.string(), std::nullopt, DiskAccess::ReadWrite);
      ASSERT_TRUE(direct.device) << direct.error;
      rawGeometry = direct.device->AddressableGeometry();
      WriteTheSame(*direct.device);
    }
    {
      const DiskOpening served = OpenDisk(image.string(), std::nullopt, DiskAccess::ReadWrite);
      ASSERT_TRUE(served.device) << served.error;
      EXPECT_EQ(served.device->QemuFormat(), format.name);
      EXPECT_FALSE(served.device->ReadOnly());
      EXPECT_EQ(served.device->TotalSectors(), kRawSectors);
      const DiskGeometry geometry = served.device->AddressableGeometry();
      EXPECT_EQ(geometry.MaxCylinder, rawGeometry.MaxCylinder);
      EXPECT_EQ(geometry.MaxHead, rawGeometry.MaxHead);
      EXPECT_EQ(geometry.MaxSector, rawGeometry.MaxSector);
      std::vector<std::uint8_t> sector1(512);
      EXPECT_EQ(ReadSectors(*served.device, 0x80, 0, 0, 1, 1, sector1), 0x00);
      EXPECT_EQ(sector1[510], 0x55) << "sfdisk's table, not the container's header";
      WriteTheSame(*served.device);
    }
    const fs::path back = Convert(image, format.name, {"raw", ""}, folder.path / "back.raw");
    EXPECT_TRUE(ReadFile(back) == ReadFile(raw)) << "the container holds what the raw disk holds";
  }
}

TEST(NbdDevice, AReadOnlyOpeningWritesNothingAndAHeldImageIsInUse) {
  TempFolder folder;
  const fs::path raw = PartitionedRaw(folder);
  const fs::path image = Convert(raw, "raw", kFormats[0], folder.path / "disk.qcow2");
  const std::vector<std::uint8_t> before = ReadFile(image);
  {
    const DiskOpening reader = OpenDisk(image.string(), std::nullopt, DiskAccess::ReadOnly);
    ASSERT_TRUE(reader.device) << reader.error;
    EXPECT_TRUE(reader.device->ReadOnly());
    EXPECT_EQ(reader.device->Write(0x80, 0, 0, 1, 1, Pattern(3, 1)), 0x03);
  }
  EXPECT_TRUE(ReadFile(image) == before);

  const DiskOpening writer = OpenDisk(image.string(), std::nullopt, DiskAccess::ReadWrite);
  ASSERT_TRUE(writer.device) << writer.error;
  for (const DiskAccess access : {DiskAccess::ReadWrite, DiskAccess::ReadOnly}) {
    const DiskOpening second = OpenDisk(image.string(), std::nullopt, access);
    EXPECT_FALSE(second.device);
    EXPECT_NE(second.error.find("in use"), std::string::npos) << second.error;
  }
}

TEST(NbdDevice, AServerThatEndsMidSessionFailsTransfersAndLosesNothing) {
  TempFolder folder;
  const fs::path raw = PartitionedRaw(folder);
  const fs::path image = Convert(raw, "raw", kFormats[0], folder.path / "disk.qcow2");
  {
    const DiskOpening opened = OpenDisk(image.string(), std::nullopt, DiskAccess::ReadWrite);
    ASSERT_TRUE(opened.device) << opened.error;
    const std::vector<pid_t> servers = testing::ServersOf(getpid());
    ASSERT_EQ(servers.size(), 1u);
    ASSERT_EQ(kill(servers[0], SIGKILL), 0);
    ASSERT_TRUE(testing::WaitUntilEnded(servers[0]));
    // Sector 2 first: the copy of sector 1 that the open kept for the
    // start-up read would answer a read of sector 1 while the server's
    // last threads are still ending. That first transfer drops it.
    std::vector<std::uint8_t> sector(512);
    EXPECT_EQ(ReadSectors(*opened.device, 0x80, 0, 0, 2, 1, sector), 0x10);
    EXPECT_EQ(ReadSectors(*opened.device, 0x80, 0, 0, 1, 1, sector), 0x10);
    EXPECT_EQ(WriteSectors(*opened.device, 0x80, 0, 0, 1, 1, Pattern(4, 1)), 0xCC);
    EXPECT_EQ(StatusText(0xCC), "write fault (CCh)");
  }
  const fs::path back = Convert(image, "qcow2", {"raw", ""}, folder.path / "back.raw");
  EXPECT_TRUE(ReadFile(back) == ReadFile(raw));
  EXPECT_TRUE(testing::ServersOf(getpid()).empty());
}

// What blkid finds at `path`, without the line naming it.
std::string Probed(const std::string& path) {
  const std::string command = "blkid -p -o export " + path + " 2>&1 | grep -v ^DEVNAME=";
  std::string text;
  if (FILE* out = popen(command.c_str(), "r")) {
    char buffer[256];
    while (fgets(buffer, sizeof buffer, out) != nullptr) text += buffer;
    pclose(out);
  }
  return text;
}

// libblkid probes a copy of the guest's sectors, not the container: it
// finds there what it finds on the raw disk, and nothing that the raw disk
// lacks.
TEST(NbdDevice, TheProbeCopyShowsTheGuestsTablesAndFileSystems) {
  struct Made {
    const char* tool;   // run on the raw image, its path appended
    const char* found;  // a line blkid prints for it
  };
  const Made kMade[] = {
      {"printf 'label: gpt\\nstart=2048,type=linux\\n' | sfdisk -q", "PTTYPE=gpt"},
      {"printf 'start=2048,type=7\\n' | sfdisk -q", "PTTYPE=dos"},
      {"mkfs.vfat", "TYPE=vfat"},
      {"mkfs.exfat", "TYPE=exfat"},
      {"true", ""},  // an empty disk holds nothing
  };
  for (const Made& made : kMade) {
    SCOPED_TRACE(made.tool);
    TempFolder folder;
    const fs::path raw = folder.path / "disk.raw";
    std::ofstream(raw).close();
    fs::resize_file(raw, kRawSectors * 512);
    Shell(std::string(made.tool) + " " + raw.string());
    const fs::path image = Convert(raw, "raw", kFormats[0], folder.path / "disk.qcow2");
    DiskOpening opened = OpenDisk(image.string(), std::nullopt, DiskAccess::ReadOnly);
    ASSERT_TRUE(opened.device) << opened.error;
    const std::string probePath = opened.device->ProbePath();
    ASSERT_FALSE(probePath.empty());
    EXPECT_EQ(opened.device->ProbePath(), probePath) << "made once";
    EXPECT_EQ(fs::file_size(probePath), kRawSectors * 512);
    const std::string onRaw = Probed(raw.string());
    EXPECT_NE(onRaw.find(made.found), std::string::npos) << onRaw;
    EXPECT_EQ(Probed(probePath), onRaw);
  }
}

// A server the user runs: qemu-nbd on a raw image behind a Unix socket.
class LocalServer {
 public:
  LocalServer(const fs::path& image, const fs::path& socket) : socket_(socket) {
    const std::string imagePath = image.string();
    const std::string socketPath = socket.string();
    // --persistent: it serves one client after another, as a server a user
    // keeps running does.
    const char* argv[] = {"qemu-nbd", "--persistent",     "--format",        "raw",
                          "--socket", socketPath.c_str(), imagePath.c_str(), nullptr};
    posix_spawnp(&pid_, "qemu-nbd", nullptr, nullptr, const_cast<char**>(argv), environ);
  }
  ~LocalServer() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
  }
  // Polls for the socket the server makes once it listens.
  bool Listening() const {
    for (int i = 0; i < 500 && pid_ > 0; ++i) {
      if (fs::exists(socket_)) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }

 private:
  fs::path socket_;
  pid_t pid_ = -1;
};

TEST(NbdDevice, AnNbdUnixUriOpensTheExportOfALocalServer) {
  TempFolder folder;
  const fs::path raw = PartitionedRaw(folder);
  const fs::path twin = folder.path / "twin.raw";
  fs::copy_file(raw, twin);
  const fs::path socket = folder.path / "nbd.sock";
  LocalServer server(raw, socket);
  ASSERT_TRUE(server.Listening());
  const std::string uri = "nbd+unix:///?socket=" + socket.string();
  {
    const DiskOpening opened = OpenDisk(uri, std::nullopt, DiskAccess::ReadWrite);
    ASSERT_TRUE(opened.device) << opened.error;
    EXPECT_EQ(opened.device->Path(), uri);
    EXPECT_EQ(opened.device->QemuFormat(), "raw");
    EXPECT_EQ(opened.device->TotalSectors(), kRawSectors);
    WriteTheSame(*opened.device);
  }
  {
    const DiskOpening direct = OpenDisk(twin.string(), std::nullopt, DiskAccess::ReadWrite);
    ASSERT_TRUE(direct.device) << direct.error;
    WriteTheSame(*direct.device);
  }
  EXPECT_TRUE(ReadFile(raw) == ReadFile(twin));

  // --geometry holds over the export's size, as over an image's.
  constexpr DiskGeometry kGiven{.MaxCylinder = 7, .MaxHead = 3, .MaxSector = 17};
  {
    const DiskOpening given = OpenDisk(uri, kGiven, DiskAccess::ReadOnly);
    ASSERT_TRUE(given.device) << given.error;
    const DriveParameterRegisters reported = given.device->DriveParameters(0x80);
    const DiskGeometry decoded = DecodeDriveParameters(reported);
    EXPECT_EQ(decoded.MaxCylinder, 7);
    EXPECT_EQ(decoded.MaxHead, 3);
    EXPECT_EQ(decoded.MaxSector, 17);
  }

  const DiskOpening missing = OpenDisk("nbd+unix:///?socket=" + (folder.path / "none").string(),
                                       std::nullopt, DiskAccess::ReadOnly);
  EXPECT_FALSE(missing.device);
  EXPECT_NE(missing.error.find("No such file"), std::string::npos) << missing.error;
}

}  // namespace
}  // namespace torvik
