#pragma once
// The tool's own commands. The framework's numbers (1 quit, 4..8 window
// commands, 10..13 OK / cancel / yes / no) are in tui/commands.h.

#include <cstdint>

namespace torvik {

inline constexpr std::uint16_t cmAdd = 200;
inline constexpr std::uint16_t cmCheck = 201;
inline constexpr std::uint16_t cmEdit = 204;
inline constexpr std::uint16_t cmEditOk = 205;
inline constexpr std::uint16_t cmRemove = 206;
inline constexpr std::uint16_t cmReload = 207;
inline constexpr std::uint16_t cmSave = 208;
inline constexpr std::uint16_t cmDummy = 209;
inline constexpr std::uint16_t cmInstall = 210;
inline constexpr std::uint16_t cmMoveRight = 211;
inline constexpr std::uint16_t cmMoveLeft = 212;
inline constexpr std::uint16_t cmInstallOk = 213;
inline constexpr std::uint16_t cmDeinstall = 214;
inline constexpr std::uint16_t cmOverview = 215;
inline constexpr std::uint16_t cmAbout = 216;

}  // namespace torvik
