# Fails when a connection to a file is opened outside core/Database's one home: every connection
# is made by OpenSqliteFile or Database::openWith, which set SQLite's defensive mode, no trust in
# the file's schema and the length limit before its first statement. Within the home, SQLite's own
# open is called once (OpenSqliteFile) and Qt's driver is asked for a connection once (openWith).
# The home alone sets SQLite's synchronous level: a commit is on the disk, its journal's removal
# included, before a save is said done, and no connection lowers that elsewhere. A commit that failed
# only at the folder's sync after its journal went is in the file: that failure is raised by
# core/FolderSync and told apart in core/Database alone (stored, with the drive's fault told); so a
# connection of the program's own commits through the herd's Database::commitOn, never by itself.
#   cmake -DSOURCE_DIR=<source tree> -P CheckSqliteConnections.cmake
cmake_policy(SET CMP0007 NEW)
include(${CMAKE_CURRENT_LIST_DIR}/ProgramSources.cmake)

set(home core/Database.cpp)
set(opens "sqlite3_open|QSqlDatabase::addDatabase|QSqlDatabase::cloneDatabase|addDatabase\\(")

set(found 0)
# Each uncommented line of file f that matches pattern is named as doing what, with where it belongs.
function(refuse_lines f pattern what home)
  file(STRINGS ${SOURCE_DIR}/${f} lines REGEX "${pattern}")
  list(FILTER lines EXCLUDE REGEX "^[ \t]*//")
  foreach(line IN LISTS lines)
    string(STRIP "${line}" line)
    if(line STREQUAL "")
      continue() # what followed a ";" of the same line
    endif()
    message("${f} ${what}: ${line} (${home})")
    set(found 1 PARENT_SCOPE)
  endforeach()
endfunction()

foreach(f IN LISTS program_sources)
  if(f STREQUAL home)
    file(READ ${SOURCE_DIR}/${f} text)
    string(REGEX MATCHALL "sqlite3_open|cloneDatabase|addDatabase\\(" calls "${text}")
    list(LENGTH calls count)
    if(count GREATER 2)
      message("${f} opens more than its two connections (OpenSqliteFile, Database::openWith): ${count} opens")
      set(found 1)
    endif()
    continue()
  endif()
  refuse_lines(${f} "synchronous[ \t]*=" "sets SQLite's synchronous level of its own" "core/Database sets it")
  if(NOT f STREQUAL "core/FolderSync.cpp")
    refuse_lines(${f} "SQLITE_IOERR_DIR_FSYNC" "tells a commit kept by the folder's sync itself"
                 "core/Database: a stored commit is told apart there")
  endif()
  refuse_lines(${f} "\"(COMMIT|END)([ ;\"]|$)" "commits on a connection by itself"
               "core/Database: Database::commitOn tells a commit the drive failed to make permanent")
  refuse_lines(${f} "${opens}" "opens a connection of its own" "core/Database: OpenSqliteFile or Database")
endforeach()

if(found)
  message(FATAL_ERROR "A connection opened, set or committed outside core/Database")
endif()
message("Every connection is opened in core/Database, and only there is its synchronous level set and a "
        "connection of the program's own committed")
