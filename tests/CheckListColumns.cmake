# Fails when a list's columns are given widths outside core/ui/ListColumns.cpp, the one place that
# sizes them: to their headings and texts, with the room left for the columns that would be cut.
#   cmake -DSOURCE_DIR=<source tree> -P CheckListColumns.cmake
if(NOT SOURCE_DIR)
  message(FATAL_ERROR "SOURCE_DIR not set")
endif()

set(home "core/ui/ListColumns.cpp")
set(sizing "setColumnWidth\\(|resizeSection\\(|resizeSections\\(|setSectionResizeMode\\(|resizeColumnToContents\\(|setDefaultSectionSize\\(|setStretchLastSection\\(true")

set(found 0)
file(GLOB_RECURSE files RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/*.h ${SOURCE_DIR}/*.cpp)
foreach(f IN LISTS files)
  if(f MATCHES "^(tests|bench|build)/" OR f STREQUAL home)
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
