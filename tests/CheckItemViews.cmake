# Fails when a list (an item view) is made without being handed to CutTextsInMiddle in the same
# file, so that its long texts would be cut at the end, where litter mates differ. Lists made by
# NewListView are handed over there. A list that shows no such texts is named below with its reason.
#   cmake -DSOURCE_DIR=<source tree> -P CheckItemViews.cmake
include(${CMAKE_CURRENT_LIST_DIR}/ProgramSources.cmake)

# file|list: why its texts need not be cut in the middle
set(exempt
  "records/ui/frmCage.cpp|lstID: never shown, it holds the ids behind the cage list's rows")

set(made "new [A-Za-z_]*(ListWidget|TreeWidget|TableWidget|ListView|TreeView|TableView|ColumnView)[^A-Za-z0-9_]")

set(exempted "")
foreach(entry IN LISTS exempt)
  string(REGEX REPLACE ":.*" "" entry "${entry}")
  list(APPEND exempted "${entry}")
endforeach()

set(found 0)
foreach(f IN LISTS program_sources)
  file(STRINGS ${SOURCE_DIR}/${f} lines REGEX "${made}")
  if(NOT lines)
    continue()
  endif()
  file(READ ${SOURCE_DIR}/${f} text)
  foreach(line IN LISTS lines)
    string(STRIP "${line}" line)
    if(line MATCHES "NewListView\\(")
      continue() # made through the function that hands it over
    endif()
    # The list is known by what it is assigned to: "lstX = new ...", "auto* list = named(new ...".
    set(name "")
    if(line MATCHES "^([^=]*[^=!<>+-])=[^=]")
      string(STRIP "${CMAKE_MATCH_1}" lhs)
      string(REGEX MATCH "[A-Za-z_][A-Za-z0-9_]*(\\[[^]]*\\])?$" name "${lhs}")
    endif()
    if(name STREQUAL "")
      message("${f} makes a list it does not name, so it cannot be handed to CutTextsInMiddle: ${line}")
      set(found 1)
      continue()
    endif()
    list(FIND exempted "${f}|${name}" exempt_at)
    if(NOT exempt_at EQUAL -1)
      continue()
    endif()
    string(FIND "${text}" "CutTextsInMiddle(${name})" at)
    if(at EQUAL -1)
      message("${f} makes the list ${name} without CutTextsInMiddle(${name}): ${line}")
      set(found 1)
    endif()
  endforeach()
endforeach()

if(found)
  message(FATAL_ERROR "Lists made without CutTextsInMiddle")
endif()
message("Every list hands its texts to CutTextsInMiddle")
