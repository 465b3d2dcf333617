# Fails when the desktop is asked to open something outside core/DesktopOpener, whose functions
# answer every request: what cannot be opened is said in a box, never dropped.
#   cmake -DSOURCE_DIR=<source tree> -P CheckDesktopOpens.cmake
cmake_policy(SET CMP0057 NEW)
include(${CMAKE_CURRENT_LIST_DIR}/ProgramSources.cmake)

set(reviewed
  core/DesktopOpener.cpp     # the one home
  mainwindow/ProgramInfo.cpp # the news page: its failure is said by GetNews
  exchange/CsvExport.cpp     # the export folder, which the box before it names
  exchange/ui/frmFtp.cpp     # the download's folder, which the box before it names
)
set(opening "QDesktopServices|opener\\(\\)[.]open")

set(found 0)
foreach(f IN LISTS program_sources)
  if(f IN_LIST reviewed)
    continue()
  endif()
  file(STRINGS ${SOURCE_DIR}/${f} lines REGEX "${opening}")
  foreach(line IN LISTS lines)
    string(STRIP "${line}" line)
    message("${f} asks the desktop to open something itself: ${line} (use OpenFolderForUser, OpenFileForUser, OpenWebPageForUser or OpenWithShell)")
    set(found 1)
  endforeach()
endforeach()
if(found)
  message(FATAL_ERROR "Desktop opens outside core/DesktopOpener")
endif()
message("Every desktop open answered through core/DesktopOpener")
