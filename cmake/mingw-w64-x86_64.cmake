# Cross-compiles the console player for 64-bit Windows with Debian's mingw-w64
# (packages g++-mingw-w64-x86-64 and mingw-w64). The executable is linked
# statically, so it needs only the DLLs that every Windows system carries.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(GLYPH_MINGW_PREFIX x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${GLYPH_MINGW_PREFIX}-gcc)
set(CMAKE_CXX_COMPILER ${GLYPH_MINGW_PREFIX}-g++)
set(CMAKE_RC_COMPILER ${GLYPH_MINGW_PREFIX}-windres)

# Headers and libraries come from the mingw sysroot only; programs run on the host.
set(CMAKE_FIND_ROOT_PATH /usr/${GLYPH_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
# A release is shipped stripped; RelWithDebInfo keeps the symbols for Wine's
# debugger.
set(CMAKE_EXE_LINKER_FLAGS_RELEASE_INIT "-s")
