# Fails when a file is opened outside core/OwnFile and the few sources whose opens were looked at
# one by one. A file the program keeps for itself (logs, notes, recent names, records, settings,
# its pages) is opened only through core/OwnFile, which never waits on a pipe and skips what is not
# a regular file; the settings only through ProgramSettingsPath(). The same holds for what a viewer
# or a renderer reads by itself (a page's pictures, a connector): a plain QTextBrowser, a
# QSvgRenderer or QMovie given a file, or an image reader fails it outside the homes that read
# through core/OwnFile or look at the file first.
#   cmake -DSOURCE_DIR=<source tree> -P CheckOwnFiles.cmake
cmake_policy(SET CMP0057 NEW)
include(${CMAKE_CURRENT_LIST_DIR}/ProgramSources.cmake)

# Each with what it opens: no file of the program's own, or one made or checked just before.
set(reviewed
  core/OwnFile.cpp           # the one home
  core/DataFile.cpp          # the new herd's own copy, made by this call
  core/DataFileLock.cpp      # the lock: O_RDWR | O_NOFOLLOW, never waits
  core/Database.cpp          # the open herd's first bytes, to see a dropped share back: O_NONBLOCK
  core/DriveFaults.cpp       # a file or folder looked at (stat) first, to tell a dropped share: O_NONBLOCK
  core/DurableFiles.cpp      # a folder to sync, a copy's source and its new part file
  core/FolderSync.cpp        # the folder of a journal SQLite removed, to sync: O_DIRECTORY
  core/Leftovers.h           # SaveFile: a new temporary file
  core/Leftovers.cpp         # /proc/self/status
  core/Animal.cpp            # removes a picture, opens nothing
  exchange/PedigreeHtml.cpp  # the page a user chose, past CheckRegularFile
  exchange/Backup.cpp        # the herd being backed up, through SQLite's lock
  exchange/FtpTransfer.cpp   # the file a transfer sends or fetches
  records/PictureFiles.cpp   # the picture a user chose
  printing/LayoutPictures.cpp     # the logo or background a user chose
  printing/ui/PrinterChooser.h    # the PDF a user named
  printing/ui/PrinterChooser.cpp
  mainwindow/ProgramInfo.cpp # pictures built into the program
)

# The homes of what a viewer or renderer reads, each with how it keeps off a pipe.
set(viewer_homes
  core/OwnFile.cpp                # LoadOwnSvg: through ReadOwnFile
  core/ui/OwnFileBrowser.h        # the viewer of the program's pages: through ReadOwnFile
  core/ui/OwnFileBrowser.cpp
  core/ScreenPicture.cpp          # the one picture reader: a regular file only
)
set(viewers "new QTextBrowser|public QTextBrowser|QTextBrowser::loadResource|setSearchPaths|QSvgRenderer[ \t]*[A-Za-z_]*[ \t]*\\([^)]|QSvgRenderer>\\([^)]|QSvgRenderer::load|QSvgWidget|QMovie|QImageReader")

set(raw_open "QFile [A-Za-z_]+\\(|QFile::open|[^A-Za-z_]::open\\(|fopen\\(|std::[io]?fstream|QSaveFile")
set(settings "QSettings[ A-Za-z_]*\\(QStringLiteral\\(\"Brevalon\"\\)")

set(found 0)
foreach(f IN LISTS program_sources)
  file(STRINGS ${SOURCE_DIR}/${f} lines REGEX "${settings}")
  foreach(line IN LISTS lines)
    string(STRIP "${line}" line)
    message("${f} opens the settings by name: ${line} (use ProgramSettingsPath())")
    set(found 1)
  endforeach()
  if(NOT f IN_LIST viewer_homes)
    file(STRINGS ${SOURCE_DIR}/${f} lines REGEX "${viewers}")
    foreach(line IN LISTS lines)
      string(STRIP "${line}" line)
      message("${f} lets a viewer or renderer read a file itself: ${line} (read through core/OwnFile: OwnFileBrowser, LoadOwnSvg)")
      set(found 1)
    endforeach()
  endif()
  if(f IN_LIST reviewed)
    continue()
  endif()
  file(STRINGS ${SOURCE_DIR}/${f} lines REGEX "${raw_open}")
  foreach(line IN LISTS lines)
    string(STRIP "${line}" line)
    message("${f} opens a file itself: ${line} (open through core/OwnFile)")
    set(found 1)
  endforeach()
endforeach()

if(found)
  message(FATAL_ERROR "Files opened outside core/OwnFile")
endif()
message("Every file opened through core/OwnFile")
