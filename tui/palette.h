#pragma once
// Every attribute the framework draws with. Each state that matters (the
// focused item, the focused button, a disabled control) differs from its
// neighbours in foreground or background brightness too, so that it stays
// visible when a driver maps the colours to monochrome.

#include <cstdint>

#include "tui/screen.h"

namespace tui::palette {

inline constexpr std::uint8_t kDesktopPattern = 0xB1;
inline constexpr std::uint8_t kDesktop = MakeAttr(kBlue, kLightGray);

inline constexpr std::uint8_t kBar = MakeAttr(kBlack, kLightGray);
inline constexpr std::uint8_t kBarHot = MakeAttr(kRed, kLightGray);
inline constexpr std::uint8_t kBarDisabled = MakeAttr(kDarkGray, kLightGray);
inline constexpr std::uint8_t kBarPressed = MakeAttr(kWhite, kGreen);

// Grey dialogs.
inline constexpr std::uint8_t kDialogBack = MakeAttr(kBlack, kLightGray);
inline constexpr std::uint8_t kDialogFrame = MakeAttr(kWhite, kLightGray);
inline constexpr std::uint8_t kDialogFramePassive = MakeAttr(kBlack, kLightGray);
inline constexpr std::uint8_t kDialogIcon = MakeAttr(kLightGreen, kLightGray);
inline constexpr std::uint8_t kStaticText = MakeAttr(kBlack, kLightGray);
inline constexpr std::uint8_t kLabel = MakeAttr(kBlack, kLightGray);
inline constexpr std::uint8_t kLabelFocused = MakeAttr(kWhite, kLightGray);
inline constexpr std::uint8_t kLabelHot = MakeAttr(kYellow, kLightGray);

// Blue windows (plain windows, not dialogs).
inline constexpr std::uint8_t kWindowBack = MakeAttr(kYellow, kBlue);
inline constexpr std::uint8_t kWindowFrame = MakeAttr(kWhite, kBlue);
inline constexpr std::uint8_t kWindowFramePassive = MakeAttr(kLightGray, kBlue);

// What lies under a shadow keeps its character and takes this attribute.
inline constexpr std::uint8_t kShadow = MakeAttr(kDarkGray, kBlack);

inline constexpr std::uint8_t kButton = MakeAttr(kBlack, kGreen);
inline constexpr std::uint8_t kButtonDefault = MakeAttr(kLightGreen, kGreen);
inline constexpr std::uint8_t kButtonFocused = MakeAttr(kWhite, kGreen);
inline constexpr std::uint8_t kButtonHot = MakeAttr(kYellow, kGreen);
inline constexpr std::uint8_t kButtonDisabled = MakeAttr(kDarkGray, kGreen);
inline constexpr std::uint8_t kButtonShadow = MakeAttr(kBlack, kLightGray);

inline constexpr std::uint8_t kList = MakeAttr(kBlack, kCyan);
inline constexpr std::uint8_t kListFocused =
    MakeAttr(kWhite, kGreen);  // focused item, list focused
inline constexpr std::uint8_t kListSelected =
    MakeAttr(kYellow, kCyan);  // focused item, list not focused
inline constexpr std::uint8_t kScrollBar = MakeAttr(kBlue, kCyan);

inline constexpr std::uint8_t kInput = MakeAttr(kWhite, kBlue);
inline constexpr std::uint8_t kInputSelected = MakeAttr(kBlack, kCyan);
inline constexpr std::uint8_t kInputArrow = MakeAttr(kLightGreen, kBlue);
inline constexpr std::uint8_t kHistoryIcon = MakeAttr(kGreen, kLightGray);
inline constexpr std::uint8_t kHistoryArrow = MakeAttr(kBlack, kGreen);

inline constexpr std::uint8_t kCluster = MakeAttr(kBlack, kCyan);
inline constexpr std::uint8_t kClusterFocused = MakeAttr(kWhite, kCyan);
inline constexpr std::uint8_t kClusterHot = MakeAttr(kYellow, kCyan);

}  // namespace tui::palette
