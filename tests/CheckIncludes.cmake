# Fails when a source includes a header of a folder it must not depend on. The folders stand in one
# order, bottom to top: core/ (core/ui/ included), the feature folders (pedigree, printing, records,
# breeding, herd, exchange), mainwindow/, app/.
#   cmake -DSOURCE_DIR=<source tree> -P CheckIncludes.cmake
if(NOT SOURCE_DIR)
  message(FATAL_ERROR "SOURCE_DIR not set")
endif()

set(found 0)
function(forbid folder forbidden why)
  file(GLOB_RECURSE files RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/${folder}/*.h ${SOURCE_DIR}/${folder}/*.cpp)
  foreach(f IN LISTS files)
    file(STRINGS ${SOURCE_DIR}/${f} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<](${forbidden})/")
    foreach(line IN LISTS lines)
      string(STRIP "${line}" line)
      message("${f} may not include a header of another folder: ${line} (${why})")
      set(found 1 PARENT_SCOPE)
    endforeach()
  endforeach()
endfunction()

set(features pedigree printing records breeding herd exchange)

# The main window is included only by itself and by app/; pages reach it through core/ui/MainView.
foreach(folder IN LISTS features)
  forbid(${folder} "mainwindow" "only mainwindow/ and app/ include the main window")
endforeach()
# core/, core/ui/ with it, sits below every other folder.
forbid(core "pedigree|printing|records|breeding|herd|exchange|mainwindow|app" "core/ includes no other folder")
# app/ is the top: the composition root includes every folder and no folder includes it.
foreach(folder IN LISTS features ITEMS core mainwindow)
  forbid(${folder} "app" "only app/ includes every other folder")
endforeach()
# The feature folders, ui/ with each, stand in the order of the list: one may include a lower one's
# headers, never a higher one's.
set(higher ${features})
foreach(folder IN LISTS features)
  list(REMOVE_AT higher 0)
  if(higher)
    list(JOIN higher "|" above)
    forbid(${folder} "${above}" "the feature folders stand pedigree, printing, records, breeding, herd, exchange")
  endif()
endforeach()

if(found)
  message(FATAL_ERROR "Include rules broken (DESIGN.md, Layout)")
endif()
message("Include rules kept")
