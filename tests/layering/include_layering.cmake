# Checks that every quoted include follows the data flow between the source
# folders: a stage sees only the stages before it, the platform backends see
# only each other and the vector width below everything (simd), and the
# programs and their tests see everything.
#   cmake -DROOT=<source tree> -P include_layering.cmake
# Prints the include graph by folder; fails naming each include against it.
cmake_minimum_required(VERSION 3.20)

set(stages simd math scene raster console platform synth app assets tools tests bench)

# What each folder may include besides itself. console draws through the
# platform's console names, so the platform sits below console and app.
# simd (the vector width and the build's feature tests) sits below all of
# them: the terminal layer's kernels obey the same choice as the stages'.
set(allowed_simd "")
set(allowed_math simd)
set(allowed_scene simd math)
set(allowed_raster simd math scene)
set(allowed_console simd math scene raster platform)
set(allowed_platform simd)
# The built-in soundtrack's synthesizer stands alone; the music wrapper plays it.
set(allowed_synth "")
set(allowed_app simd math scene raster console platform synth assets)
set(allowed_assets "")
set(allowed_tools simd math scene raster console platform synth app assets)
set(allowed_tests simd math scene raster console platform synth app assets tools)
set(allowed_bench simd math scene raster console platform synth app assets tools)

# Includes that run against the flow today, each with the reason it is let
# through. A listed file that no longer exists is reported, so the entry can go.
set(known_exceptions "")

if(NOT DEFINED ROOT)
  message(FATAL_ERROR "usage: cmake -DROOT=<source tree> -P include_layering.cmake")
endif()
get_filename_component(ROOT "${ROOT}" ABSOLUTE)

set(violations "")
set(edges "")
set(platform_edges "")
foreach(from IN LISTS stages)
  if(NOT IS_DIRECTORY "${ROOT}/${from}")
    continue()
  endif()
  file(GLOB_RECURSE sources RELATIVE "${ROOT}" LIST_DIRECTORIES false
       "${ROOT}/${from}/*.h" "${ROOT}/${from}/*.hpp" "${ROOT}/${from}/*.c" "${ROOT}/${from}/*.cpp" "${ROOT}/${from}/*.inc")
  foreach(source IN LISTS sources)
    file(STRINGS "${ROOT}/${source}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^\"]+\"")
    get_filename_component(source_dir "${ROOT}/${source}" DIRECTORY)
    foreach(line IN LISTS lines)
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*" "\\1" included "${line}")
      # A path from the tree's root, or one beside the including file;
      # anything else (a generated header) belongs to no folder.
      set(to "")
      set(target "")
      if(included MATCHES "^([a-z_]+)/" AND EXISTS "${ROOT}/${included}")
        set(to "${CMAKE_MATCH_1}")
        set(target "${included}")
      elseif(EXISTS "${source_dir}/${included}")
        get_filename_component(resolved "${source_dir}/${included}" ABSOLUTE)
        file(RELATIVE_PATH relative "${ROOT}" "${resolved}")
        if(relative MATCHES "^([a-z_]+)/")
          set(to "${CMAKE_MATCH_1}")
          set(target "${relative}")
        endif()
      endif()
      # Inside the platform: its top holds the names every backend answers
      # to and sees no folder below it; the terminal layer (vt) sees only
      # the top; a backend sees the top, the terminal layer and itself,
      # never another backend.
      if(from STREQUAL "platform" AND to STREQUAL "platform")
        set(source_part "")
        set(target_part "")
        if(source MATCHES "^platform/([a-z_]+)/")
          set(source_part "${CMAKE_MATCH_1}")
        endif()
        if(target MATCHES "^platform/([a-z_]+)/")
          set(target_part "${CMAKE_MATCH_1}")
        endif()
        if(NOT target_part STREQUAL "" AND NOT target_part STREQUAL source_part)
          list(APPEND platform_edges "platform/${source_part}>platform/${target_part}")
          if(source_part STREQUAL "" OR source_part STREQUAL "vt" OR NOT target_part STREQUAL "vt")
            list(APPEND violations
                 "${source}: #include \"${included}\" (platform/${source_part} may not see platform/${target_part})")
          endif()
        endif()
      endif()
      if(to STREQUAL "" OR to STREQUAL from)
        continue()
      endif()
      list(APPEND edges "${from}>${to}")
      if(NOT to IN_LIST allowed_${from} AND NOT "${source}>${to}" IN_LIST known_exceptions)
        list(APPEND violations "${source}: #include \"${included}\" (${from} may not see ${to})")
      endif()
    endforeach()
  endforeach()
endforeach()

# The graph: each folder with the folders it includes and how often.
list(SORT edges)
set(graph "")
foreach(from IN LISTS stages)
  set(line "")
  foreach(to IN LISTS stages)
    set(count 0)
    foreach(edge IN LISTS edges)
      if(edge STREQUAL "${from}>${to}")
        math(EXPR count "${count} + 1")
      endif()
    endforeach()
    if(count GREATER 0)
      string(APPEND line " ${to}(${count})")
    endif()
  endforeach()
  if(NOT line STREQUAL "")
    string(APPEND graph "  ${from} ->${line}\n")
  endif()
endforeach()
message("Includes by folder:\n${graph}")
list(SORT platform_edges)
list(REMOVE_DUPLICATES platform_edges)
list(TRANSFORM platform_edges REPLACE ">" " -> ")
list(JOIN platform_edges "\n  " platform_graph)
message("Inside platform/:\n  ${platform_graph}\n")

set(exception_files ${known_exceptions})
list(TRANSFORM exception_files REPLACE ">.*" "")
list(REMOVE_DUPLICATES exception_files)
foreach(exception_file IN LISTS exception_files)
  if(NOT EXISTS "${ROOT}/${exception_file}")
    message("note: the known exception ${exception_file} no longer exists; its entry can go")
  endif()
endforeach()

if(violations)
  list(JOIN violations "\n  " listed)
  message(FATAL_ERROR "includes against the data flow:\n  ${listed}")
endif()
