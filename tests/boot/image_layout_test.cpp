// The assembled images read at the offsets the C++ side uses for the track,
// so that the NASM and C++ copies of the layout cannot drift apart.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "boot/boot_images.h"
#include "boot/partition_probe.h"
#include "disk_format/track_layout.h"

namespace torvik {
namespace {

std::string TextAt(std::span<const std::uint8_t> image, std::size_t offset) {
  std::string text;
  while (offset < image.size() && image[offset] != 0) text += static_cast<char>(image[offset++]);
  return text;
}

bool ZeroBetween(std::span<const std::uint8_t> image, std::size_t from, std::size_t to) {
  return std::all_of(image.begin() + static_cast<std::ptrdiff_t>(from),
                     image.begin() + static_cast<std::ptrdiff_t>(to),
                     [](std::uint8_t b) { return b == 0; });
}

TEST(ImageLayout, LoaderKeepsItsMessageAndPresetTables) {
  EXPECT_EQ(TextAt(MbrLoader, kLoaderMessageOffset),
            "Boot-Manager kann nicht geladen werden!\r\n"
            "Boote nach Tastendruck letzte Auswahl!");
  EXPECT_EQ(MbrLoader[(kLoaderMessageEnd - 1)], 0x00);
  EXPECT_TRUE(ZeroBetween(MbrLoader, (kLoaderMessageEnd - 1), kLastBootSlotOffset))
      << "zero after the message, an empty boot entry table, slot 1 empty";
  EXPECT_EQ(MbrLoader[kLastBootSlotOffset + kEntryBootFlag], kActiveFlag);
  EXPECT_TRUE(ZeroBetween(MbrLoader, kLastBootSlotOffset + 1, kSignatureOffset));
  EXPECT_EQ(MbrLoader[kSignatureOffset], kBootSignature0);
  EXPECT_EQ(MbrLoader[kSignatureOffset + 1], kBootSignature1);
  EXPECT_TRUE(HoldsOurLoader(MbrLoader)) << "the tool recognises the loader it installs";
  // The far jump that ends the part running at 7C00h: jmp 0000:061D.
  const std::array<std::uint8_t, 5> farJump = {0xEA, 0x1D, 0x06, 0x00, 0x00};
  EXPECT_TRUE(std::equal(farJump.begin(), farJump.end(), MbrLoader.begin() + 24));
}

TEST(ImageLayout, MenuProgramKeepsItsFixedPoints) {
  EXPECT_EQ(BootMenuProgram[0], kInstalledSignature0);
  EXPECT_EQ(BootMenuProgram[1], kInstalledSignature1);
  EXPECT_EQ(BootMenuProgram[2], 0x00);
  EXPECT_TRUE(ZeroBetween(BootMenuProgram, kMenuCodeEnd, kNoBootstrapMessageOffset))
      << "unused gap";
  EXPECT_EQ(TextAt(BootMenuProgram, kNoBootstrapMessageOffset),
            "can not load bootstrap loader of operation system!");
  EXPECT_EQ(TextAt(BootMenuProgram, kDiskProblemMessageOffset),
            "can not load operation system, cause of hd problems!");
  EXPECT_EQ(TextAt(BootMenuProgram, kPressKeyMessageOffset),
            "            press any key to continue");
  EXPECT_EQ(TextAt(BootMenuProgram, kMarkerOffset), "\xF0\x3E");
  EXPECT_EQ(TextAt(BootMenuProgram, kBlankOffset), "   ");
  EXPECT_EQ(BootMenuProgram[kSelectedEntryOffset], 0);
  EXPECT_EQ(BootMenuProgram[kLineCountOffset], 0);
}

struct LineCase {
  std::size_t offset;
  std::uint8_t left, fill, right;
};

TEST(ImageLayout, MenuTextIsFramedLinesOfFortySevenBytes) {
  const LineCase frames[] = {
      {kMenuTextOffset, kFrameTopLeft, kFrameHorizontal, kFrameTopRight},
      {kMenuLine0Offset, kFrameTeeLeft, kFrameSeparator, kFrameTeeRight},
      {kMenuLine0Offset + kMenuLineSize, kFrameBottomLeft, kFrameHorizontal, kFrameBottomRight},
  };
  for (const auto& f : frames) {
    SCOPED_TRACE("line at " + std::to_string(f.offset));
    const std::string text = TextAt(BootMenuProgram, f.offset);
    ASSERT_EQ(text.size(), 47u);
    EXPECT_EQ(static_cast<std::uint8_t>(text.front()), f.left);
    EXPECT_EQ(static_cast<std::uint8_t>(text.back()), f.right);
    EXPECT_EQ(text.substr(1, 45), std::string(45, static_cast<char>(f.fill)));
  }
  for (std::size_t offset : {kTitleLineOffset, kYearLineOffset}) {
    const std::string text = TextAt(BootMenuProgram, offset);
    ASSERT_EQ(text.size(), 47u) << "line at " << offset;
    EXPECT_EQ(static_cast<std::uint8_t>(text.front()), kFrameVertical);
    EXPECT_EQ(static_cast<std::uint8_t>(text.back()), kFrameVertical);
  }
  EXPECT_EQ(TextAt(BootMenuProgram, kTitleLineOffset).substr(1, 25), "  Velka-Boot-Manager V1.0");
  // The carried image is a menu without entries: bottom frame, then the end,
  // and zeros up to the code behind the longest menu.
  EXPECT_EQ(BootMenuProgram[kMenuLine0Offset + 2 * kMenuLineSize], 0x00);
  EXPECT_TRUE(ZeroBetween(BootMenuProgram, kMenuLine0Offset + 2 * kMenuLineSize, kTailCodeOffset));
}

TEST(ImageLayout, TailCodeBeginsRightBehindTheLongestMenu) {
  // The byte that closes a menu of 13 entries is still free, and the code
  // starts with the next one (its first instruction, mov si, has no zero
  // opcode), so the NASM and C++ offsets of the tail agree to the byte.
  EXPECT_EQ(BootMenuProgram[kLongestMenuEndOffset], 0x00);
  EXPECT_NE(BootMenuProgram[kTailCodeOffset], 0x00);
}

TEST(ImageLayout, ProbeLeavesRoomForAParameterBlockAndATable) {
  EXPECT_EQ(PartitionProbeSector[0], 0xEB) << "a short jump over the parameter block";
  EXPECT_EQ(PartitionProbeSector[1] + 2u, kPartitionProbeBpbEnd);
  EXPECT_TRUE(ZeroBetween(PartitionProbeSector, 3, kPartitionProbeBpbEnd));
  EXPECT_TRUE(ZeroBetween(PartitionProbeSector, kPartitionProbeNameOffset, kSignatureOffset));
}

}  // namespace
}  // namespace torvik
