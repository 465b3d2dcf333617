# Fails when an animal's picture file name is built, matched or looked up outside core/PictureRenames,
# the one home of the rule that says which animal and slot a picture file belongs to. A name made
# or taken apart anywhere else ("Bella" & "(1)", a prefix search) once gave Bella the pictures of
# Bella(1).
#   cmake -DSOURCE_DIR=<source tree> -P CheckPictureNames.cmake
cmake_policy(SET CMP0057 NEW)
include(${CMAKE_CURRENT_LIST_DIR}/ProgramSources.cmake)

set(home core/PictureRenames.h core/PictureRenames.cpp)
# A ".jpg" name or pattern, the pictures folder by name, or a piece of the rule used by itself.
set(naming "\"[^\"]*\\.[jJ][pP][eE]?[gG]\"|\"[Mm]y [Pp]ics/?\"|PictureNameStem\\(|PictureNameLength\\(|[.>]firstStartingWith\\(")
# No animal's picture: backgrounds and logos of the images folder, and the copies an HTML page
# keeps in its own folder.
set(others "imagesFolder|background - Blue tree|fittedName\\(safeName")

set(found 0)
foreach(f IN LISTS program_sources)
  if(f IN_LIST home)
    continue()
  endif()
  file(STRINGS ${SOURCE_DIR}/${f} lines REGEX "${naming}")
  foreach(line IN LISTS lines)
    string(STRIP "${line}" line)
    if(line MATCHES "^//" OR line MATCHES "${others}")
      continue()
    endif()
    message("${f} names a picture file itself: ${line} (use core/PictureRenames.h)")
    set(found 1)
  endforeach()
endforeach()

if(found)
  message(FATAL_ERROR "Picture file names made outside their one home")
endif()
message("Every picture file name made by its one rule")
