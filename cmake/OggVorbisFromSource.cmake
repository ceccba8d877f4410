# The reference Ogg Vorbis decoder (libogg, libvorbis and vorbisfile) built
# from Debian's own source packages for whatever target this build compiles
# for: the Windows player links it statically, the music fuzzer builds it
# for the host with its sanitizers. The sources are fetched once into the
# build directory (scripts/fetch-ogg-vorbis.sh) and the libraries are plain
# targets of this build, so a repeated build neither fetches nor rebuilds.
include_guard(GLOBAL)

set(GLYPH_OGG_VORBIS_SOURCE_DIR ${CMAKE_BINARY_DIR}/ogg-vorbis-source CACHE PATH
    "Folder holding Debian's libogg and libvorbis source trees (fetched when missing)")
set(_glyph_ogg ${GLYPH_OGG_VORBIS_SOURCE_DIR}/libogg)
set(_glyph_vorbis ${GLYPH_OGG_VORBIS_SOURCE_DIR}/libvorbis)

if(NOT EXISTS ${_glyph_ogg}/.fetched OR NOT EXISTS ${_glyph_vorbis}/.fetched)
  message(STATUS "Fetching Debian's libogg and libvorbis sources into ${GLYPH_OGG_VORBIS_SOURCE_DIR}")
  execute_process(COMMAND ${CMAKE_SOURCE_DIR}/scripts/fetch-ogg-vorbis.sh ${GLYPH_OGG_VORBIS_SOURCE_DIR}
                  RESULT_VARIABLE _glyph_fetch_result)
  if(NOT _glyph_fetch_result EQUAL 0)
    message(FATAL_ERROR "Could not fetch the libogg and libvorbis sources (see above)")
  endif()
endif()
file(READ ${_glyph_ogg}/.fetched _glyph_ogg_version)
file(READ ${_glyph_vorbis}/.fetched _glyph_vorbis_version)
string(STRIP "${_glyph_ogg_version}" _glyph_ogg_version)
string(STRIP "${_glyph_vorbis_version}" _glyph_vorbis_version)
message(STATUS "Ogg Vorbis decoder from source: ${_glyph_ogg_version}, ${_glyph_vorbis_version}")

# libogg's one generated header, filled in as its own CMake build does.
set(INCLUDE_INTTYPES_H 1)
set(INCLUDE_STDINT_H 1)
set(INCLUDE_SYS_TYPES_H 1)
set(SIZE16 int16_t)
set(USIZE16 uint16_t)
set(SIZE32 int32_t)
set(USIZE32 uint32_t)
set(SIZE64 int64_t)
set(USIZE64 uint64_t)
configure_file(${_glyph_ogg}/include/ogg/config_types.h.in
               ${CMAKE_BINARY_DIR}/ogg-vorbis-include/ogg/config_types.h @ONLY)

add_library(glyph_ogg STATIC ${_glyph_ogg}/src/bitwise.c ${_glyph_ogg}/src/framing.c)
target_include_directories(glyph_ogg SYSTEM PUBLIC ${_glyph_ogg}/include ${CMAKE_BINARY_DIR}/ogg-vorbis-include)

# The decoding half of libvorbis (no encoder) and vorbisfile on top of it.
set(_glyph_vorbis_sources
  mdct.c smallft.c block.c envelope.c window.c lsp.c lpc.c analysis.c synthesis.c psy.c info.c
  floor1.c floor0.c res0.c mapping0.c registry.c codebook.c sharedbook.c lookup.c bitrate.c
  vorbisfile.c)
list(TRANSFORM _glyph_vorbis_sources PREPEND ${_glyph_vorbis}/lib/)
add_library(glyph_vorbisfile STATIC ${_glyph_vorbis_sources})
target_include_directories(glyph_vorbisfile SYSTEM PUBLIC ${_glyph_vorbis}/include)
target_include_directories(glyph_vorbisfile PRIVATE ${_glyph_vorbis}/lib)
target_link_libraries(glyph_vorbisfile PUBLIC glyph_ogg)
if(NOT WIN32)
  target_compile_definitions(glyph_vorbisfile PRIVATE HAVE_ALLOCA_H)
  target_link_libraries(glyph_vorbisfile PUBLIC m)
endif()

# Third-party code: built as its authors ship it, without our warning set.
foreach(_glyph_target glyph_ogg glyph_vorbisfile)
  set_target_properties(${_glyph_target} PROPERTIES C_STANDARD 99)
  target_compile_options(${_glyph_target} PRIVATE -w)
endforeach()
