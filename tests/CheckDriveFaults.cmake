# Fails when the herd could be read through a memory map, or when a failed read is put into words
# outside core/DriveFaults: a drive that fails to read must give a box, never end the program with
# SIGBUS, and it is said one way, never as damage.
# - "mmap_size" is set in core/Database alone, and only to 0; no file is mapped with QFile::map or
#   mmap() outside the platform wrappers;
# - the words "could not be read (input/output error)" and "does not allow the herd book to be
#   locked" stand in core/DriveFaults and core/WriteFailure alone;
# - the error numbers of a connection that failed are listed in core/DriveFaults alone
#   (ConnectionErrnos): a mapping of its own would leave some out. EIO, ENODEV and ENXIO are not
#   looked for: they also tell of other things (a device opened as a file).
#   cmake -DSOURCE_DIR=<source tree> -P CheckDriveFaults.cmake
cmake_policy(SET CMP0007 NEW)
include(${CMAKE_CURRENT_LIST_DIR}/ProgramSources.cmake)

set(found 0)
foreach(f IN LISTS program_sources)
  string(REGEX REPLACE "\\.(h|cpp)$" "" stem ${f})
  file(STRINGS ${SOURCE_DIR}/${f} sizes REGEX "mmap_size")
  list(FILTER sizes EXCLUDE REGEX "^[ \t]*//")
  foreach(line IN LISTS sizes)
    if(NOT line MATCHES "mmap_size") # a ";" in a line splits it
      continue()
    endif()
    if(NOT stem STREQUAL "core/Database" OR NOT line MATCHES "mmap_size = 0\"")
      string(STRIP "${line}" line)
      message("${f} maps the herd into memory: ${line} (core/Database reads it with plain reads)")
      set(found 1)
    endif()
  endforeach()
  file(STRINGS ${SOURCE_DIR}/${f} maps REGEX "(\\.|->)map\\(|[^A-Za-z_:]mmap\\(")
  list(FILTER maps EXCLUDE REGEX "^[ \t]*//")
  if(maps)
    list(GET maps 0 line)
    string(STRIP "${line}" line)
    message("${f} maps a file into memory: ${line} (a failing drive would end the program)")
    set(found 1)
  endif()
  file(STRINGS ${SOURCE_DIR}/${f} words REGEX "could not be read \\(input/output error\\)|does not allow the herd book to be locked")
  list(FILTER words EXCLUDE REGEX "^[ \t]*//")
  if(words AND NOT stem STREQUAL "core/DriveFaults" AND NOT stem STREQUAL "core/WriteFailure")
    message("${f} words a failed read or a refused lock itself (core/DriveFaults: DriveReadFailedText, NoLocksText)")
    set(found 1)
  endif()
  file(STRINGS ${SOURCE_DIR}/${f} errnos
       REGEX "(^|[^A-Z_])(ENOTCONN|ESTALE|EREMOTEIO|ECONNABORTED|EHOSTDOWN|EHOSTUNREACH|ENETUNREACH|ETIMEDOUT|ECONNRESET)([^A-Z_]|$)")
  list(FILTER errnos EXCLUDE REGEX "^[ \t]*//")
  if(errnos AND NOT f STREQUAL "core/DriveFaults.cpp")
    list(GET errnos 0 line)
    string(STRIP "${line}" line)
    message("${f} lists a connection's error numbers itself: ${line} (core/DriveFaults: IsConnectionErrno)")
    set(found 1)
  endif()
endforeach()

if(found)
  message(FATAL_ERROR "Drive faults outside their home (DESIGN.md, The data file)")
endif()
message("Drive faults keep their home")
