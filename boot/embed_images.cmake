# Turns the assembled boot programs into a C++ header of constant arrays.
# Run as: cmake -DOUTPUT=<header> -DIMAGES=<Name=file;Name=file;...> -P embed_images.cmake
# Each image becomes `inline constexpr std::array<std::uint8_t, N> Name`.

if(NOT OUTPUT OR NOT IMAGES)
  message(FATAL_ERROR "embed_images.cmake needs OUTPUT and IMAGES")
endif()

set(body "")
foreach(pair IN LISTS IMAGES)
  string(REPLACE "=" ";" parts "${pair}")
  list(GET parts 0 name)
  list(GET parts 1 file)
  file(SIZE "${file}" size)
  file(READ "${file}" hex HEX)
  # "0xab, " for each byte, sixteen to a line (CMake's regex has no {16}).
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1, " bytes "${hex}")
  string(REPEAT "0x[0-9a-f][0-9a-f], " 16 line_pattern)
  string(REGEX REPLACE "(${line_pattern})" "\\1\n    " bytes "${bytes}")
  string(REGEX REPLACE "[ \n]+$" "" bytes "${bytes}")
  string(REPLACE ", \n" ",\n" bytes "${bytes}")
  string(APPEND body
    "inline constexpr std::array<std::uint8_t, ${size}> ${name} = {\n    ${bytes}\n};\n\n")
endforeach()

set(content "// Generated from the boot programs in boot/ by embed_images.cmake; do not edit.
#pragma once

#include <array>
#include <cstdint>

namespace torvik {

${body}// Sizes and signature bytes the installation and the loader rely on.
static_assert(MbrLoader.size() == 512);
static_assert(MbrLoader[510] == 0x55 && MbrLoader[511] == 0xAA);
static_assert(BootMenuProgram.size() == 1536);
static_assert(BootMenuProgram[0] == 0xB8 && BootMenuProgram[1] == 0x03 && BootMenuProgram[2] == 0x00);
static_assert(PartitionProbeSector.size() == 512);
static_assert(PartitionProbeSector[510] == 0x55 && PartitionProbeSector[511] == 0xAA);

}  // namespace torvik
")

# Rewrite only on change so that dependents are not rebuilt for nothing.
if(EXISTS "${OUTPUT}")
  file(READ "${OUTPUT}" old)
  if(old STREQUAL content)
    return()
  endif()
endif()
file(WRITE "${OUTPUT}" "${content}")
