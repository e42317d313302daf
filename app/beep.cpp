#include "app/beep.h"

#include <fcntl.h>
#include <linux/kd.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace torvik {

void Beep(const std::function<void()>& terminalBell) {
  // The console's tone request takes the period in ticks of the 1193180 Hz
  // timer clock in the low word and the duration in milliseconds in the high
  // word; it returns at once and the console stops the tone by itself.
  constexpr unsigned long kTimerClock = 1193180;
  constexpr unsigned long kFrequency = 1000;
  constexpr unsigned long kMilliseconds = 10;
  const unsigned long request = (kMilliseconds << 16) | (kTimerClock / kFrequency);
  if (isatty(STDOUT_FILENO) && ioctl(STDOUT_FILENO, KDMKTONE, request) == 0) return;
  if (terminalBell) terminalBell();
}

}  // namespace torvik
