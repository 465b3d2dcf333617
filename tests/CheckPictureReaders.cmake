# Fails when a picture file is read outside core/ScreenPicture.cpp, the one reader of pictures:
# it reads at the size shown, says why a file cannot be shown, and is found by the next reader.
# Program resources (":/..." and the named resource pictures below) are no user's file.
#   cmake -DSOURCE_DIR=<source tree> -P CheckPictureReaders.cmake
if(NOT SOURCE_DIR)
  message(FATAL_ERROR "SOURCE_DIR not set")
endif()

set(home "core/ScreenPicture.cpp")
# A reader, a loading call, or a picture made from one argument (a file name).
set(one_argument "\\(([^(),]|\\([^()]*\\))+\\)")
set(reading "QImageReader|(QImage|QPixmap)::load|\\.load\\([^)]*(path|file|File|Path)|Q(Image|Pixmap|Icon)${one_argument}|(QImage|QPixmap|QIcon)[ \t]+[A-Za-z_]+${one_argument}")
set(resources "\":/|QPixmap\\((kLogo|kDownloadPicture|kBuiltInPicture|TileIconPath\\(i\\))\\)|QIcon\\(b\\.picture\\)")

# A function that gives a picture is declared, not read.
set(declaration "(QImage|QPixmap|QIcon)[ \t]+[A-Za-z_:]+\\((const|bool|int|double|qreal)[ \t]")

set(found 0)
file(GLOB_RECURSE files RELATIVE ${SOURCE_DIR}
     ${SOURCE_DIR}/core/*.cpp ${SOURCE_DIR}/core/*.h ${SOURCE_DIR}/pedigree/*.cpp ${SOURCE_DIR}/pedigree/*.h
     ${SOURCE_DIR}/printing/*.cpp ${SOURCE_DIR}/printing/*.h ${SOURCE_DIR}/records/*.cpp ${SOURCE_DIR}/records/*.h
     ${SOURCE_DIR}/breeding/*.cpp ${SOURCE_DIR}/breeding/*.h ${SOURCE_DIR}/herd/*.cpp ${SOURCE_DIR}/herd/*.h
     ${SOURCE_DIR}/exchange/*.cpp ${SOURCE_DIR}/exchange/*.h ${SOURCE_DIR}/mainwindow/*.cpp ${SOURCE_DIR}/mainwindow/*.h
     ${SOURCE_DIR}/app/*.cpp ${SOURCE_DIR}/app/*.h)
foreach(f IN LISTS files)
  if(f STREQUAL home)
    continue()
  endif()
  file(STRINGS ${SOURCE_DIR}/${f} lines REGEX "${reading}")
  foreach(line IN LISTS lines)
    if(line MATCHES "${resources}" OR line MATCHES "${declaration}")
      continue()
    endif()
    string(STRIP "${line}" line)
    message("${f} reads a picture outside ${home}: ${line} (use ReadPictureAt, ShowPictureAt or the readers beside them)")
    set(found 1)
  endforeach()
endforeach()
if(found)
  message(FATAL_ERROR "Pictures read outside their one reader")
endif()
