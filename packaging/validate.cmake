# Runs a validator on a file, or reports the check skipped where the
# validator is not installed.
#   cmake -DTOOL=desktop-file-validate -DPACKAGE=desktop-file-utils "-DARGS=a;b" -P validate.cmake
cmake_minimum_required(VERSION 3.25)  # find_program takes executable files only (CMP0109)
find_program(tool "${TOOL}")
if(NOT tool)
  message("SKIP: not installed: ${TOOL} (${PACKAGE})")
  return()
endif()
execute_process(COMMAND "${tool}" ${ARGS} RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${TOOL}: ${rc}")
endif()
