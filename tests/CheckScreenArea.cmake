# Fails when a window works out the screen's room itself, outside core/ui/WindowPlace: every window
# is sized and placed inside the available area, frame included, by one rule.
#   cmake -DSOURCE_DIR=<source tree> -P CheckScreenArea.cmake
cmake_policy(SET CMP0057 NEW)
include(${CMAKE_CURRENT_LIST_DIR}/ProgramSources.cmake)

set(home core/ui/WindowPlace.cpp)
set(found 0)
foreach(f IN LISTS program_sources)
  if(f IN_LIST home)
    continue()
  endif()
  file(STRINGS ${SOURCE_DIR}/${f} lines REGEX "availableGeometry|availableSize|availableVirtual")
  foreach(line IN LISTS lines)
    string(STRIP "${line}" line)
    message("${f} reads the screen's room itself: ${line} (use AvailableArea, ClientRoom or FitWindowOnScreen)")
    set(found 1)
  endforeach()
endforeach()
if(found)
  message(FATAL_ERROR "Screen room read outside core/ui/WindowPlace")
endif()
message("Every window placed through core/ui/WindowPlace")
