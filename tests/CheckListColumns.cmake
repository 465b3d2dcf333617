# Fails when a list's columns are given widths outside core/ui/ListColumns.cpp, the one place that
# sizes them: to their headings and texts, with the room left for the columns that would be cut.
#   cmake -DSOURCE_DIR=<source tree> -P CheckListColumns.cmake
include(${CMAKE_CURRENT_LIST_DIR}/ProgramSources.cmake)

set(home "core/ui/ListColumns.cpp")
set(sizing "setColumnWidth\\(|resizeSection\\(|resizeSections\\(|setSectionResizeMode\\(|resizeColumnToContents\\(|setDefaultSectionSize\\(|setStretchLastSection\\(true")

set(found 0)
foreach(f IN LISTS program_sources)
  if(f STREQUAL home)
    continue()
  endif()
  file(STRINGS ${SOURCE_DIR}/${f} lines REGEX "${sizing}")
  foreach(line IN LISTS lines)
    string(STRIP "${line}" line)
    message("${f} sizes a list's columns itself: ${line} (use FitListColumns)")
    set(found 1)
  endforeach()
endforeach()

if(found)
  message(FATAL_ERROR "List columns sized outside core/ui/ListColumns")
endif()
message("Every list's columns sized in core/ui/ListColumns")
