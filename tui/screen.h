#pragma once
// The cell screen: 80 x 25 cells of a CP437 character and a PC text
// attribute, exactly as the text memory of a PC video adapter holds them.
// Views draw here and nowhere else; a terminal driver shows it.

#include <array>
#include <cstdint>

namespace tui {

inline constexpr int kScreenWidth = 80;
inline constexpr int kScreenHeight = 25;

// PC text attribute: foreground in bits 0-3, background in bits 4-6.
enum Color : std::uint8_t {
  kBlack,
  kBlue,
  kGreen,
  kCyan,
  kRed,
  kMagenta,
  kBrown,
  kLightGray,
  kDarkGray,
  kLightBlue,
  kLightGreen,
  kLightCyan,
  kLightRed,
  kLightMagenta,
  kYellow,
  kWhite,
};

constexpr std::uint8_t MakeAttr(Color fg, Color bg) {
  return static_cast<std::uint8_t>(fg | ((bg & 0x07) << 4));
}

struct Cell {
  std::uint8_t ch = ' ';
  std::uint8_t attr = MakeAttr(kLightGray, kBlack);
  bool operator==(const Cell&) const = default;
};

struct CursorState {
  int x = 0;
  int y = 0;
  bool visible = false;
};

class ScreenBuffer {
 public:
  Cell& At(int x, int y) { return cells_[static_cast<std::size_t>(y * kScreenWidth + x)]; }
  const Cell& At(int x, int y) const {
    return cells_[static_cast<std::size_t>(y * kScreenWidth + x)];
  }
  static constexpr bool Contains(int x, int y) {
    return x >= 0 && y >= 0 && x < kScreenWidth && y < kScreenHeight;
  }
  bool operator==(const ScreenBuffer&) const = default;

 private:
  std::array<Cell, kScreenWidth * kScreenHeight> cells_{};
};

}  // namespace tui
