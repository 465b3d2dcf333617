# Fails when an animal's name box reacts to QComboBox::activated itself: the box also reports it
# when it is left with a matching name, which is no pick. OnListPick (core/ui/ListPick.cpp) tells
# the two apart.
#   cmake -DSOURCE_DIR=<source tree> -P CheckListPick.cmake
include(${CMAKE_CURRENT_LIST_DIR}/ProgramSources.cmake)

set(found 0)
foreach(f IN LISTS program_sources)
  file(STRINGS ${SOURCE_DIR}/${f} lines REGEX "searchList, &QComboBox::(activated|textActivated)")
  foreach(line IN LISTS lines)
    string(STRIP "${line}" line)
    message("${f} takes the name box's activated as a pick: ${line} (use OnListPick)")
    set(found 1)
  endforeach()
endforeach()

if(found)
  message(FATAL_ERROR "A name box switches animal on leaving")
endif()
message("Every name box switches animal only on a pick from its list")
