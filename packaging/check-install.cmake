# Installs the build into a scratch root and checks it as a software centre
# and Debian's tools would: every file in its place, the metainfo consistent
# with the desktop entry and the icons beside it, the changelog of this
# version and a manual page that man renders without a warning.
#   cmake -DBUILD_DIR=... -DSTAGE=... -DBINDIR=bin -DDATADIR=share -DMANDIR=share/man
#         -DDOCDIR=share/doc/countdown -DAPP_ID=... -DVERSION=... "-DICON_SIZES=16 ..."
#         -P check-install.cmake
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
foreach(size IN LISTS ICON_SIZES)
  list(APPEND expected "${DATADIR}/icons/hicolor/${size}x${size}/apps/countdown.png")
endforeach()
foreach(f IN LISTS expected)
  if(NOT EXISTS "${STAGE}/usr/${f}")
    message(SEND_ERROR "not installed: ${f}")
  endif()
endforeach()

execute_process(COMMAND appstreamcli validate-tree --no-net "${STAGE}"
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT rc EQUAL 0)
  message(SEND_ERROR "appstreamcli validate-tree: ${rc}\n${out}")
endif()

execute_process(COMMAND gzip -dc "${STAGE}/usr/${DOCDIR}/changelog.gz"
                OUTPUT_FILE "${STAGE}/changelog")
execute_process(COMMAND dpkg-parsechangelog -l "${STAGE}/changelog" -S Version
                RESULT_VARIABLE rc OUTPUT_VARIABLE newest ERROR_VARIABLE out
                OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT rc EQUAL 0 OR NOT out STREQUAL "" OR NOT newest STREQUAL VERSION)
  message(SEND_ERROR "changelog: newest entry \"${newest}\", not ${VERSION}\n${out}")
endif()

# As lintian reads manual pages: any message from man or groff is a fault.
execute_process(COMMAND env -i "PATH=$ENV{PATH}" LC_ALL=C.UTF-8 MANROFFSEQ= MANWIDTH=120
                        man --warnings -E UTF-8 -l -Tutf8 -Z "${STAGE}/usr/${MANDIR}/man1/countdown.1.gz"
                RESULT_VARIABLE rc OUTPUT_QUIET ERROR_VARIABLE out)
if(NOT rc EQUAL 0 OR NOT out STREQUAL "")
  message(SEND_ERROR "man countdown.1: ${rc}\n${out}")
endif()
file(REMOVE_RECURSE "${STAGE}")
