# The release history's reader: what it takes from a good history, and the
# faults it refuses, each named with its line.
#   cmake -DSCRATCH=<dir> -P check-releases.cmake
include(${CMAKE_CURRENT_LIST_DIR}/Releases.cmake)
if(DEFINED HISTORY)
  # One history read in a process of its own, as a refusal ends the process.
  countdown_read_releases("${HISTORY}")
  return()
endif()

file(REMOVE_RECURSE "${SCRATCH}")
file(MAKE_DIRECTORY "${SCRATCH}")

# ";", "[" and "\" split or join lines of a CMake list; they stay in place.
set(good [=[
# a comment

1.1.0 2027-01-05
  * Two; changes [in one
    line\ and its continuation.
  * Another.

1.0.0 2026-12-15
  * First.
]=])
file(WRITE "${SCRATCH}/good" "${good}")
countdown_read_releases("${SCRATCH}/good")
set(want_changes "  * Two; changes [in one\n    line\\ and its continuation.\n  * Another.\n")
if(NOT COUNTDOWN_VERSION STREQUAL "1.1.0" OR NOT COUNTDOWN_RELEASE_DATE STREQUAL "2027-01-05"
   OR NOT COUNTDOWN_RELEASES STREQUAL "1.1.0;1.0.0"
   OR NOT COUNTDOWN_RELEASE_1.1.0_CHANGES STREQUAL want_changes
   OR NOT COUNTDOWN_RELEASE_1.0.0_DATE STREQUAL "2026-12-15"
   OR NOT COUNTDOWN_RELEASE_1.0.0_CHANGES STREQUAL "  * First.\n")
  message(SEND_ERROR "good history read as ${COUNTDOWN_VERSION} ${COUNTDOWN_RELEASE_DATE} "
                     "[${COUNTDOWN_RELEASES}]:\n[${COUNTDOWN_RELEASE_1.1.0_CHANGES}]")
endif()

# Each fault: the history, then what the refusal says.
set(faults
  "1.0.0 2026-12-15\n  * a\n1.1.0 2027-01-05\n  * b\n"  ":3: 1.1.0 is not older than 1.0.0"
  "1.0.0 2026-12-15\n  * a\n1.0.0 2026-12-15\n  * b\n"  ":3: 1.0.0 is not older than 1.0.0"
  "1.1.0 2026-12-01\n  * a\n1.0.0 2026-12-15\n  * b\n"  ":3: 1.0.0 is dated after 1.1.0"
  "1.1.0 2027-01-05\n1.0.0 2026-12-15\n  * b\n"         ":2: release 1.1.0 above lists no change"
  "1.0.0 2026-12-15\n"                                  "release 1.0.0 lists no change"
  "  * a\n1.0.0 2026-12-15\n  * b\n"                    ":1: neither a release"
  "1.0.0 2026-12-15\n    a\n"                           ":2: neither a release"
  "1.0.0 2026-13-01\n  * a\n"                           ":1: neither a release"
  "1.0 2026-12-15\n  * a\n"                             ":1: neither a release"
  "# nothing but a comment\n"                           "no release")
set(case 0)
while(faults)
  list(POP_FRONT faults history want)
  math(EXPR case "${case} + 1")
  file(WRITE "${SCRATCH}/fault${case}" "${history}")
  execute_process(COMMAND "${CMAKE_COMMAND}" -DHISTORY=${SCRATCH}/fault${case} -P "${CMAKE_CURRENT_LIST_FILE}"
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
  # CMake wraps a message's lines at blanks.
  string(REGEX REPLACE "[ \n]+" " " out "${out}")
  string(FIND "${out}" "${want}" at)
  if(rc EQUAL 0 OR at EQUAL -1)
    message(SEND_ERROR "fault ${case} not refused with \"${want}\" (exit ${rc}):\n${history}\n${out}")
  endif()
endwhile()
file(REMOVE_RECURSE "${SCRATCH}")
