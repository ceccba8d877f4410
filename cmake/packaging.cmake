# CPack: a Debian package of the install tree on Linux, a zip of the exe with
# its README and licence from the Windows cross build. The package's
# dependencies are read from the binaries' shared libraries (dpkg-shlibdeps),
# so they follow whatever the build linked.
set(CPACK_PACKAGE_NAME glyphmotor)
set(CPACK_PACKAGE_VENDOR "The Glyphmotor developers")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_SOURCE_DIR}/LICENSE)
set(CPACK_RESOURCE_FILE_README ${CMAKE_SOURCE_DIR}/README.md)
set(CPACK_STRIP_FILES ON)

if(WIN32)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_FILE_NAME glyphmotor-${PROJECT_VERSION}-win64)
  include(CPack)
  return()
endif()

set(GLYPH_PACKAGE_MAINTAINER "The Glyphmotor developers <maintainers@glyphmotor.invalid>"
    CACHE STRING "Maintainer field of the Debian package")
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${GLYPH_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The player opens SDL2_mixer at run time, so the binaries do not name it;
# the music needs it all the same. CPack adds the libraries found in the
# binaries to this.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libsdl2-mixer-2.0-0")
# The first line is the summary; the rest is the long description, its
# paragraphs separated by a line holding a dot.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "${PROJECT_DESCRIPTION}
A camera flies through a world of solid shapes for up to 7200 frames at 25
frames a second, drawn on an 80 x 50 terminal in half-block characters and
the sixteen console colours, with music through SDL2_mixer.
.
Also included: glyphmotor-render, which renders any frame offline as PNG,
a contact sheet, an animated GIF, ANSI text or an asciicast recording, and
glyphmotor-bench, which times every frame.")
include(CPack)
