# Installs the build into a scratch root and checks it as a software centre
# and Debian's tools would: every file in its place, each size of the icon
# as large as its folder says, the metainfo consistent with the desktop
# entry and the icons beside it, the changelog of this version and a manual
# page that man renders without a warning. A check whose tool is not
# installed is left out, and the test reports itself skipped, naming the
# tool, unless another check failed.
#   cmake -DBUILD_DIR=<build folder> -DSTAGE=<scratch folder> -P check-install.cmake
cmake_minimum_required(VERSION 3.25)  # find_program takes executable files only (CMP0109)
include("${BUILD_DIR}/installed-tree.cmake")
set(faulty OFF)
macro(fault text)
  message(SEND_ERROR "${text}")
  set(faulty ON)
endmacro()
set(missing "")
macro(find_tool var name package)
  find_program(${var} ${name})
  if(NOT ${var})
    list(APPEND missing "${name} (${package})")
  endif()
endmacro()
find_tool(APPSTREAMCLI appstreamcli appstream)
find_tool(DPKG_PARSECHANGELOG dpkg-parsechangelog dpkg-dev)
find_tool(MAN man man-db)

file(REMOVE_RECURSE "${STAGE}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${STAGE}/usr"
                RESULT_VARIABLE rc OUTPUT_QUIET)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${rc}")
endif()

set(expected
  "${BINDIR}/countdown"
  "${DATADIR}/applications/countdown.desktop"
  "${DATADIR}/icons/hicolor/scalable/apps/countdown.svg"
  "${DATADIR}/metainfo/${APP_ID}.metainfo.xml"
  "${MANDIR}/man1/countdown.1.gz"
  "${DOCDIR}/copyright"
  "${DOCDIR}/changelog.gz")
foreach(f IN LISTS expected)
  if(NOT EXISTS "${STAGE}/usr/${f}")
    fault("not installed: ${f}")
  endif()
endforeach()
# Each size as large as its folder says: a PNG's width and height follow
# its signature and its header's length and type.
foreach(size IN LISTS ICON_SIZES)
  set(png "${DATADIR}/icons/hicolor/${size}x${size}/apps/countdown.png")
  if(NOT EXISTS "${STAGE}/usr/${png}")
    fault("not installed: ${png}")
    continue()
  endif()
  file(READ "${STAGE}/usr/${png}" header OFFSET 16 LIMIT 8 HEX)
  string(SUBSTRING "${header}" 0 8 width)
  string(SUBSTRING "${header}" 8 8 height)
  math(EXPR width "0x${width}")
  math(EXPR height "0x${height}")
  if(NOT width EQUAL size OR NOT height EQUAL size)
    fault("${png} is ${width}x${height}")
  endif()
endforeach()

if(APPSTREAMCLI)
  execute_process(COMMAND "${APPSTREAMCLI}" validate-tree --no-net "${STAGE}"
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT rc EQUAL 0)
    fault("appstreamcli validate-tree: ${rc}\n${out}")
  endif()
endif()

if(DPKG_PARSECHANGELOG)
  execute_process(COMMAND gzip -dc "${STAGE}/usr/${DOCDIR}/changelog.gz"
                  OUTPUT_FILE "${STAGE}/changelog")
  execute_process(COMMAND "${DPKG_PARSECHANGELOG}" -l "${STAGE}/changelog" -S Version
                  RESULT_VARIABLE rc OUTPUT_VARIABLE newest ERROR_VARIABLE out
                  OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT rc EQUAL 0 OR NOT out STREQUAL "" OR NOT newest STREQUAL VERSION)
    fault("changelog: newest entry \"${newest}\", not ${VERSION}\n${out}")
  endif()
endif()

# As lintian reads manual pages: any message from man or groff is a fault.
if(MAN)
  execute_process(COMMAND env -i "PATH=$ENV{PATH}" LC_ALL=C.UTF-8 MANROFFSEQ= MANWIDTH=120
                          "${MAN}" --warnings -E UTF-8 -l -Tutf8 -Z "${STAGE}/usr/${MANDIR}/man1/countdown.1.gz"
                  RESULT_VARIABLE rc OUTPUT_QUIET ERROR_VARIABLE out)
  if(NOT rc EQUAL 0 OR NOT out STREQUAL "")
    fault("man countdown.1: ${rc}\n${out}")
  endif()
endif()
file(REMOVE_RECURSE "${STAGE}")

if(missing AND NOT faulty)
  list(JOIN missing ", " missing)
  message("SKIP: not installed: ${missing}")
endif()
