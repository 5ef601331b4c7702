# Installs the build into a scratch root and checks it as a software centre
# would: every file in its place, the metainfo consistent with the desktop
# entry and the icons beside it.
#   cmake -DBUILD_DIR=... -DSTAGE=... -DBINDIR=bin -DDATADIR=share -DAPP_ID=... -P check-install.cmake
file(REMOVE_RECURSE "${STAGE}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${STAGE}/usr"
                RESULT_VARIABLE rc OUTPUT_QUIET)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${rc}")
endif()

set(expected
  "${BINDIR}/countdown"
  "${DATADIR}/applications/countdown.desktop"
  "${DATADIR}/icons/hicolor/32x32/apps/countdown.png"
  "${DATADIR}/icons/hicolor/scalable/apps/countdown.svg"
  "${DATADIR}/metainfo/${APP_ID}.metainfo.xml")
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
file(REMOVE_RECURSE "${STAGE}")
