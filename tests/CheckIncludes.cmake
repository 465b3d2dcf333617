# Fails when a source includes a header of a folder it must not depend on: core (its ui/ aside,
# which wires the windows together) sits below every feature folder, and printing sits over
# pedigree, never under it.
#   cmake -DSOURCE_DIR=<source tree> -P CheckIncludes.cmake
if(NOT SOURCE_DIR)
  message(FATAL_ERROR "SOURCE_DIR not set")
endif()

set(found 0)
function(forbid folder skip forbidden)
  file(GLOB_RECURSE files RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/${folder}/*.h ${SOURCE_DIR}/${folder}/*.cpp)
  foreach(f IN LISTS files)
    if(skip AND f MATCHES "${skip}")
      continue()
    endif()
    file(STRINGS ${SOURCE_DIR}/${f} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<](${forbidden})/")
    foreach(line IN LISTS lines)
      string(STRIP "${line}" line)
      message("${f} may not include a header of another folder: ${line}")
      set(found 1 PARENT_SCOPE)
    endforeach()
  endforeach()
endfunction()

forbid(core "^core/ui/" "mainwindow|pedigree|records|breeding|printing|herd|exchange")
forbid(pedigree "" "printing")

if(found)
  message(FATAL_ERROR "Include rules broken (DESIGN.md, Layout)")
endif()
message("Include rules kept")
