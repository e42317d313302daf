// torvik [--geometry C/H/S] DISK: the boot manager tool on a disk image or
// a block device, which plays BIOS drive 80h.

#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/manager_app.h"
#include "disk/image_device.h"
#include "tui/terminal/ncurses_terminal.h"

int main(int argc, char** argv) {
  using torvik::CommandLine;
  const CommandLine commandLine = torvik::ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
  switch (commandLine.action) {
    case CommandLine::Action::Help:
      std::cout << torvik::UsageText();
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

  // Everything that can fail before the screen is taken over fails here, so
  // that the message lands on a terminal in its normal state.
  torvik::OpenResult opened = torvik::ImageDevice::Open(commandLine.disk, commandLine.geometry);
  if (!opened.device) {
    std::cerr << "torvik: " << opened.error << "\n";
    return 1;
  }
  std::string terminalError;
  auto terminal = tui::NcursesTerminal::Open(terminalError);
  if (!terminal) {
    std::cerr << "torvik: " << terminalError << "\n";
    return 1;
  }

  torvik::TrackModel track;
  torvik::DiskGeometry geometry;
  int stopSignal = 0;
  {
    torvik::ManagerApp app(*terminal, *opened.device, track, geometry,
                           {.readOnly = opened.device->ReadOnly(), .inUse = opened.device->InUse()});
    app.Run();
    stopSignal = terminal->TerminatingSignal();
  }
  terminal.reset();
  return stopSignal != 0 ? 128 + stopSignal : 0;
}
