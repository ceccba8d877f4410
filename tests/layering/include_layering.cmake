# Checks that every quoted include follows the data flow between the source
# folders: a stage sees only the stages before it, the platform backends see
# only each other, and the programs and their tests see everything.
#   cmake -DROOT=<source tree> -P include_layering.cmake
# Prints the include graph by folder; fails naming each include against it.
cmake_minimum_required(VERSION 3.20)

set(stages math scene raster console platform synth app assets tools tests bench)

# What each folder may include besides itself. console draws through the
# platform's console names, so the platform sits below console and app.
set(allowed_math "")
set(allowed_scene math)
set(allowed_raster math scene)
set(allowed_console math scene raster platform)
set(allowed_platform "")
# The built-in soundtrack's synthesizer stands alone; the music wrapper plays it.
set(allowed_synth "")
set(allowed_app math scene raster console platform synth assets)
set(allowed_assets "")
set(allowed_tools math scene raster console platform synth app assets)
set(allowed_tests math scene raster console platform synth app assets tools)
set(allowed_bench math scene raster console platform synth app assets tools)

# Includes that run against the flow today, each with the reason it is let
# through. A listed file that no longer exists is reported, so the entry can go.
# The web program's entry (its main, which builds the player) sits with the
# web backend instead of beside app/main.cpp.
set(known_exceptions
  "platform/web/web_main.cpp>app"
  "platform/web/web_main.cpp>scene")

if(NOT DEFINED ROOT)
  message(FATAL_ERROR "usage: cmake -DROOT=<source tree> -P include_layering.cmake")
endif()
get_filename_component(ROOT "${ROOT}" ABSOLUTE)

set(violations "")
set(edges "")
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
      if(included MATCHES "^([a-z_]+)/" AND EXISTS "${ROOT}/${included}")
        set(to "${CMAKE_MATCH_1}")
      elseif(EXISTS "${source_dir}/${included}")
        get_filename_component(resolved "${source_dir}/${included}" ABSOLUTE)
        file(RELATIVE_PATH relative "${ROOT}" "${resolved}")
        if(relative MATCHES "^([a-z_]+)/")
          set(to "${CMAKE_MATCH_1}")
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
