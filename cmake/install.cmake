# What `cmake --install` puts where: the programs in bin/, their manual pages
# (made from their --help at build time) in share/man/man1/, the README, the
# licence and the docs in share/doc/glyphmotor/. The Windows build installs
# the exe, the README and the licence as text files side by side, for its zip.
include(GNUInstallDirs)

set(GLYPH_PROGRAMS glyphmotor)
foreach(tool glyphmotor-render glyphmotor-import glyphmotor-bench)
  if(TARGET ${tool})
    list(APPEND GLYPH_PROGRAMS ${tool})
  endif()
endforeach()

if(WIN32)
  install(TARGETS glyphmotor RUNTIME DESTINATION .)
  # Notepad and friends want CRLF line ends and a .txt name.
  foreach(pair "README.md;README.txt" "LICENSE;LICENSE.txt")
    list(GET pair 0 source)
    list(GET pair 1 target)
    file(READ ${CMAKE_SOURCE_DIR}/${source} text)
    string(REPLACE "\r\n" "\n" text "${text}")
    string(REPLACE "\n" "\r\n" text "${text}")
    file(WRITE ${CMAKE_BINARY_DIR}/package/${target} "${text}")
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${source})
    install(FILES ${CMAKE_BINARY_DIR}/package/${target} DESTINATION .)
  endforeach()
  return()
endif()

install(TARGETS ${GLYPH_PROGRAMS} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The README links into docs/, so the folder keeps its name beside it.
install(FILES README.md LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR} RENAME copyright)
install(DIRECTORY docs/ DESTINATION ${CMAKE_INSTALL_DOCDIR}/docs PATTERN man EXCLUDE)

# Manual pages: help2man runs each built program. Without help2man the build
# goes on without pages (the packaging script requires it).
find_program(GLYPH_HELP2MAN help2man)
find_program(GLYPH_GZIP gzip)
if(NOT GLYPH_HELP2MAN OR NOT GLYPH_GZIP)
  message(STATUS "No manual pages: they need help2man and gzip")
  return()
endif()
set(GLYPH_MAN_DIR ${CMAKE_BINARY_DIR}/man)
set(pages)
foreach(program ${GLYPH_PROGRAMS})
  set(include ${CMAKE_SOURCE_DIR}/docs/man/${program}.h2m)
  set(page ${GLYPH_MAN_DIR}/${program}.1.gz)
  set(stamp ${GLYPH_MAN_DIR}/${program}.stamp)
  add_custom_command(
    OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${GLYPH_MAN_DIR}
    COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:${program}> -DINCLUDE=${include} -DOUTPUT=${page}
            -DHELP2MAN=${GLYPH_HELP2MAN} -DGZIP=${GLYPH_GZIP} -DSTAMP=${stamp}
            -P ${CMAKE_SOURCE_DIR}/cmake/man_page.cmake
    DEPENDS ${program} ${include} ${CMAKE_SOURCE_DIR}/cmake/man_page.cmake
    COMMENT "Manual page of ${program}")
  list(APPEND pages ${stamp})
  # OPTIONAL: the player's page exists only once it answers --help.
  install(FILES ${page} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 OPTIONAL)
endforeach()
add_custom_target(glyph_man_pages ALL DEPENDS ${pages})
