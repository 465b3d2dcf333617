# Fails when a user's file is copied, renamed or linked outside core/DurableFiles: there a copy is
# synced, its close checked and its folder synced before anyone says it is done, so that a power cut,
# a pulled stick or a dropped network folder after the box never finds it empty or half.
#   cmake -DSOURCE_DIR=<source tree> -P CheckDurableCopies.cmake
cmake_policy(SET CMP0057 NEW)
include(${CMAKE_CURRENT_LIST_DIR}/ProgramSources.cmake)

# Each with why its own renames stay its own.
set(reviewed
  core/DurableFiles.cpp      # the one home
  core/PictureRenames.cpp    # pictures renamed under their own record, finished again at start
  core/Startup.cpp           # the program's own downloaded update, set aside after it ran
)
set(moves "QFile::copy\\(|QFile::rename\\(|QFile::link\\(|std::rename\\(|[^A-Za-z_]::rename\\(|renameat2?\\(|[^A-Za-z_]::link\\(|[^A-Za-z_]::linkat\\(")

set(found 0)
foreach(f IN LISTS program_sources)
  if(f STREQUAL "core/DurableFiles.h" OR f IN_LIST reviewed)
    continue()
  endif()
  file(STRINGS ${SOURCE_DIR}/${f} lines REGEX "${moves}")
  list(FILTER lines EXCLUDE REGEX "^[ \t]*//")
  foreach(line IN LISTS lines)
    string(STRIP "${line}" line)
    message("${f} copies or renames a file itself: ${line} (core/DurableFiles: CopyFileDurably, RenameDurably, LinkDurably)")
    set(found 1)
  endforeach()
endforeach()

if(found)
  message(FATAL_ERROR "Files copied or renamed outside core/DurableFiles")
endif()
message("Every copy and rename of a file goes through core/DurableFiles")
