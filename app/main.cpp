// torvik [--ascii] [--geometry C/H/S] DISK: the boot manager tool on a disk image or
// a block device, which plays BIOS drive 80h.

#include <cstdio>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/console_output.h"
#include "app/disk_facts.h"
#include "app/listing.h"
#include "app/manager_app.h"
#include "app/preview.h"
#include "app/script_commands/script_arguments.h"
#include "app/script_commands/script_commands.h"
#include "shared_ui/transfer_messages.h"
#include "disk/open_disk.h"
#include "tui/terminal/ncurses_terminal.h"

namespace {

// --list and --json: the two start-up reads and the geometry query on a
// read-only descriptor, so that nothing can reach the disk, and the probe of
// what the disk holds, which only reads too.
int RunListing(const torvik::CommandLine& commandLine) {
  torvik::DiskOpening opened =
      torvik::OpenDisk(commandLine.disk, commandLine.geometry, torvik::DiskAccess::ReadOnly);
  if (!opened.device) {
    torvik::PrintError(opened.error);
    return 1;
  }
  // libblkid reads a raw image or a block device by its path, a disk behind
  // NBD by a copy of its first and last MiB; without that copy, over the
  // first track read through the tool's own transfers.
  torvik::ListingRead read = torvik::ReadListing(*opened.device, opened.device->ProbePath());
  if (!read.Reads.Succeeded()) {
    for (const std::string& text : torvik::ReadFailureTexts(read.Reads)) {
      torvik::PrintError(text);
    }
    return 1;
  }
  torvik::AddDiskFacts(*opened.device, read.Listing);
  const bool written = torvik::PrintOut(commandLine.mode == torvik::CommandLine::Mode::Json
                                            ? torvik::ListingJson(read.Listing, commandLine.disk)
                                            : torvik::ListingText(read.Listing, commandLine.disk));
  if (!written) {
    torvik::PrintError("the listing could not be written to standard output");
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  using torvik::CommandLine;
  const std::vector<std::string> args(argv + 1, argv + argc);
  // A first word naming a command: the disk is changed without the screen.
  if (!args.empty() && torvik::IsScriptVerb(args[0])) {
    torvik::ScriptContext context{
        torvik::PrintOut,
        [](std::string_view text) { std::fwrite(text.data(), 1, text.size(), stderr); },
        torvik::BackupSettingsFromEnvironment()};
    return torvik::RunScriptCommand(args, context);
  }
  const CommandLine commandLine = torvik::ParseCommandLine(args);
  switch (commandLine.action) {
    case CommandLine::Action::Help:
      torvik::PrintOut(torvik::UsageText() + torvik::ScriptUsageText());
      return 0;
    case CommandLine::Action::Version: torvik::PrintOut(torvik::VersionText()); return 0;
    case CommandLine::Action::Error:
      torvik::PrintError(commandLine.error);
      std::fputs(torvik::UsageText().c_str(), stderr);
      return 2;
    case CommandLine::Action::Run: break;
  }
  switch (commandLine.mode) {
    case CommandLine::Mode::List:
    case CommandLine::Mode::Json: return RunListing(commandLine);
    case CommandLine::Mode::Preview:
      return torvik::RunPreview(commandLine.disk, commandLine.geometry);
    case CommandLine::Mode::Screen: break;
  }

  // Everything that can fail before the screen is taken over fails here, so
  // that the message lands on a terminal in its normal state.
  torvik::DiskOpening opened =
      torvik::OpenDisk(commandLine.disk, commandLine.geometry, torvik::DiskAccess::ReadWrite);
  if (!opened.device) {
    torvik::PrintError(opened.error);
    return 1;
  }
  std::string terminalError;
  auto terminal = tui::NcursesTerminal::Open(terminalError, {.ascii = commandLine.ascii});
  if (!terminal) {
    torvik::PrintError(terminalError);
    return 1;
  }

  torvik::TrackModel track;
  torvik::DiskGeometry geometry;
  int stopSignal = 0;
  {
    torvik::ManagerApp app(
        *terminal, *opened.device, track, geometry,
        {.readOnly = opened.device->ReadOnly(),
         .inUse = opened.device->InUse(),
         .diskPath = commandLine.disk,
         .backups = torvik::BackupSettingsFromEnvironment(),
         .diskSectors = opened.device->TotalSectors(),
         // As for the listing, at the first probe.
         .probePath = [&device = *opened.device] { return device.ProbePath(); }});
    app.Run();
    stopSignal = terminal->TerminatingSignal();
  }
  terminal.reset();
  return stopSignal != 0 ? 128 + stopSignal : 0;
}
