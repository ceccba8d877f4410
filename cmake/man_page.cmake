# Makes one manual page from a program's --help and --version with help2man
# and the program's include file, gzipped as Debian ships them. Run at build
# time with -D PROGRAM= INCLUDE= OUTPUT= HELP2MAN= GZIP= STAMP=.
#
# A program that does not answer --help and --version with status 0 within
# a few seconds gets no page (any old one is removed): the player may not
# take options yet, and then it must not be left playing.
foreach(answer help version)
  execute_process(COMMAND ${PROGRAM} --${answer}
                  INPUT_FILE /dev/null OUTPUT_QUIET ERROR_QUIET
                  TIMEOUT 5 RESULT_VARIABLE status)
  if(NOT status STREQUAL "0")
    get_filename_component(name ${PROGRAM} NAME)
    message(STATUS "${name} does not answer --${answer}: no manual page for it")
    file(REMOVE ${OUTPUT})
    file(TOUCH ${STAMP})
    return()
  endif()
endforeach()

string(REGEX REPLACE "\\.gz$" "" page ${OUTPUT})
execute_process(COMMAND ${HELP2MAN} --no-info --no-discard-stderr --include=${INCLUDE} --output=${page} ${PROGRAM}
                RESULT_VARIABLE status)
if(NOT status STREQUAL "0")
  message(FATAL_ERROR "help2man failed for ${PROGRAM}")
endif()
# -n: no name or time stamp in the archive, so the same page gives the same bytes.
execute_process(COMMAND ${GZIP} -9nf ${page} RESULT_VARIABLE status)
if(NOT status STREQUAL "0")
  message(FATAL_ERROR "gzip failed for ${page}")
endif()
file(TOUCH ${STAMP})
