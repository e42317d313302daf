# How the shipped binary is compiled and linked: hardened as Debian builds
# its packages (fortified calls, a stack protector, read-only relocations
# bound at start-up) and light to load: the C++ runtime is linked in, so
# the dynamic loader maps only libc and ncurses and resolves a few hundred
# symbols instead of thousands; the relative relocations are packed. The
# code is optimized for size: the whole binary is resident once it runs (the
# kernel maps its pages around each one touched), and nothing in the tool
# is bound by the processor.
#
# The sanitizer and fuzz builds keep the plain shared runtime: their
# interceptors must replace the runtime's allocator and string functions,
# which a runtime linked into the binary would shadow, and fortified calls
# would hide overflows from them.
string(FIND "${CMAKE_CXX_FLAGS}" "-fsanitize" torvik_sanitized)
if(torvik_sanitized EQUAL -1)
  set(torvik_lean_default ON)
else()
  set(torvik_lean_default OFF)
endif()
option(TORVIK_LEAN_BINARY "Hardened flags and the C++ runtime linked into the binary"
       ${torvik_lean_default})

# Every target: no symbol of ours is exported, so none needs a dynamic
# relocation of its own.
set(CMAKE_CXX_VISIBILITY_PRESET hidden)
set(CMAKE_VISIBILITY_INLINES_HIDDEN ON)

if(TORVIK_LEAN_BINARY)
  add_compile_options(-U_FORTIFY_SOURCE -D_FORTIFY_SOURCE=2 -fstack-protector-strong
                      -fstack-clash-protection -fcf-protection -ffunction-sections -fdata-sections -Os)
  add_link_options(-Wl,-z,relro -Wl,-z,now -Wl,--as-needed)
endif()

# The tool itself: runtime inside, relocations packed, unused sections out.
function(torvik_lean_executable target)
  if(TORVIK_LEAN_BINARY)
    target_link_options(${target} PRIVATE -static-libstdc++ -static-libgcc -Wl,--gc-sections
                        -Wl,-O1 -Wl,-z,pack-relative-relocs)
  endif()
endfunction()
