// make_demo_image <path>: writes the demo disk image to <path>. The build
// runs it only when the image is missing or older than this program, so a
// user's changes to the image survive ordinary rebuilds.
#include <cstdio>
#include <fstream>
#include <string>

#include "tools/demo_image.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_demo_image <image path>\n");
    return 2;
  }
  const std::string path = argv[1];
  // Written beside the target and renamed over it, so that an interrupted
  // run never leaves a truncated image that looks up to date.
  const std::string temporary = path + ".partial";
  const auto image = torvik::BuildDemoImage();
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(image.data()),
              static_cast<std::streamsize>(image.size()));
    out.close();
    if (!out) {
      std::fprintf(stderr, "make_demo_image: cannot write %s\n", temporary.c_str());
      std::remove(temporary.c_str());
      return 1;
    }
  }
  if (std::rename(temporary.c_str(), path.c_str()) != 0) {
    std::perror("make_demo_image: rename");
    std::remove(temporary.c_str());
    return 1;
  }
  return 0;
}
