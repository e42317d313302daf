// torvik [--ascii] [--geometry C/H/S] DISK: the boot manager tool on a disk image or
// a block device, which plays BIOS drive 80h.

#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/disk_facts.h"
#include "app/listing.h"
#include "app/manager_app.h"
#include "app/preview.h"
#include "app/script_commands/script_arguments.h"
#include "app/script_commands/script_commands.h"
#include "app/transfer_messages.h"
#include "disk/open_disk.h"
#include "tui/terminal/ncurses_terminal.h"

namespace {

// --list and --json: the two start-up reads and the geometry query on a
// read-only descriptor, so that nothing can reach the disk.
int RunListing(const torvik::CommandLine& commandLine) {
  torvik::DiskOpening opened =
      torvik::OpenDisk(commandLine.disk, commandLine.geometry, torvik::DiskAccess::ReadOnly);
  if (!opened.device) {
    std::cerr << "torvik: " << opened.error << "\n";
    return 1;
  }
  torvik::ListingRead read = torvik::ReadListing(*opened.device);
  if (!read.Reads.Succeeded()) {
    for (const std::string& text : torvik::ReadFailureTexts(read.Reads)) {
      std::cerr << "torvik: " << text << "\n";
    }
    return 1;
  }
  torvik::AddDiskFacts(*opened.device, read.Listing);
  std::cout << (commandLine.mode == torvik::CommandLine::Mode::Json
                    ? torvik::ListingJson(read.Listing, commandLine.disk)
                    : torvik::ListingText(read.Listing, commandLine.disk))
            << std::flush;
  if (!std::cout) {
    std::cerr << "torvik: the listing could not be written to standard output\n";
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
    torvik::ScriptContext context{std::cout, std::cerr, torvik::BackupSettingsFromEnvironment()};
    return torvik::RunScriptCommand(args, context);
  }
  const CommandLine commandLine = torvik::ParseCommandLine(args);
  switch (commandLine.action) {
    case CommandLine::Action::Help:
      std::cout << torvik::UsageText() << torvik::ScriptUsageText();
      return 0;
    case CommandLine::Action::Version:
      std::cout << torvik::VersionText();
      return 0;
    case CommandLine::Action::Error:
      std::cerr << "torvik: " << commandLine.error << "\n" << torvik::UsageText();
      return 2;
    case CommandLine::Action::Run:
      break;
  }
  switch (commandLine.mode) {
    case CommandLine::Mode::List:
    case CommandLine::Mode::Json:
      return RunListing(commandLine);
    case CommandLine::Mode::Preview:
      return torvik::RunPreview(commandLine.disk, commandLine.geometry);
    case CommandLine::Mode::Screen:
      break;
  }

  // Everything that can fail before the screen is taken over fails here, so
  // that the message lands on a terminal in its normal state.
  torvik::DiskOpening opened =
      torvik::OpenDisk(commandLine.disk, commandLine.geometry, torvik::DiskAccess::ReadWrite);
  if (!opened.device) {
    std::cerr << "torvik: " << opened.error << "\n";
    return 1;
  }
  std::string terminalError;
  auto terminal = tui::NcursesTerminal::Open(terminalError, {.ascii = commandLine.ascii});
  if (!terminal) {
    std::cerr << "torvik: " << terminalError << "\n";
    return 1;
  }

  torvik::TrackModel track;
  torvik::DiskGeometry geometry;
  int stopSignal = 0;
  {
    torvik::ManagerApp app(*terminal, *opened.device, track, geometry,
                           {.readOnly = opened.device->ReadOnly(),
                            .inUse = opened.device->InUse(),
                            .diskPath = commandLine.disk,
                            .backups = torvik::BackupSettingsFromEnvironment(),
                            .diskSectors = opened.device->TotalSectors()});
    app.Run();
    stopSignal = terminal->TerminatingSignal();
  }
  terminal.reset();
  return stopSignal != 0 ? 128 + stopSignal : 0;
}
