# Fails when the program-wide editMode is read anywhere but where a window opens. The flag only
# passes the mode (add or edit) to the window being opened: a window reads it in its load(). Any
# other use sets it; an open window keeps its own mode, whatever other windows set meanwhile. An
# opener that wants another mode closes the open window first (closeToReopen) and loads it afresh.
#   cmake -DSOURCE_DIR=<source tree> -P CheckEditMode.cmake
cmake_policy(SET CMP0057 NEW)
include(${CMAKE_CURRENT_LIST_DIR}/ProgramSources.cmake)

set(openers)

set(found 0)
foreach(f IN LISTS program_sources)
  file(STRINGS ${SOURCE_DIR}/${f} hits REGEX "app\\(\\)\\.editMode")
  if(NOT hits)
    continue()
  endif()
  # One list entry per line: the characters that a CMake list treats as its own are replaced.
  file(READ ${SOURCE_DIR}/${f} text)
  string(REPLACE ";" "<semicolon>" text "${text}")
  string(REPLACE "[" "<" text "${text}")
  string(REPLACE "]" ">" text "${text}")
  string(REPLACE "\\" "/" text "${text}")
  string(REPLACE "\n" ";" lines "${text}")
  set(function "")
  foreach(line IN LISTS lines)
    # A definition starts in the first column: "void frmAdd::load()", "frmX* ShowX(...)".
    if(NOT line MATCHES "<semicolon>$" AND line MATCHES "^[A-Za-z][^(=]*[ *&:]([A-Za-z_][A-Za-z_0-9]*)\\(")
      set(function ${CMAKE_MATCH_1})
    endif()
    if(NOT line MATCHES "app\\(\\)\\.editMode" OR line MATCHES "^ *//" OR
       line MATCHES "app\\(\\)\\.editMode = (true|false)<semicolon>")
      continue()
    endif()
    if(function STREQUAL "load" OR function IN_LIST openers)
      continue()
    endif()
    string(STRIP "${line}" shown)
    string(REPLACE "<semicolon>" ";" shown "${shown}")
    message("${f} reads editMode in ${function}(): ${shown} (a window keeps the mode it was opened in)")
    set(found 1)
  endforeach()
endforeach()

if(found)
  message(FATAL_ERROR "editMode read after a window opened")
endif()
message("editMode read only where a window opens")
