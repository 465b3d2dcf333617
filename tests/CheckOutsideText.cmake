# Fails when the bytes of a text file are made text outside core/OutsideText.cpp, the one reading of
# a file written outside the program (UTF-8 with or without its mark, UTF-16 of either order with or
# without its mark, Windows-1252). Caught: a decoder (QTextStream, QStringDecoder, QTextCodec) used
# anywhere else; bytes read and made text in one expression (QString::fromUtf8(file.readAll()));
# and, in exchange/, where the files users choose are read, a file's bytes read without being handed
# to DecodeOutsideText in the same expression. Bytes kept in a variable and made text further on are
# not followed: a line cannot tell a file's bytes from an error text or a server's answer, so the
# readers' table test (tests/exchange/tst_outsidereaders.cpp) covers what this cannot.
#   cmake -DSOURCE_DIR=<source tree> -P CheckOutsideText.cmake
cmake_policy(SET CMP0057 NEW)
include(${CMAKE_CURRENT_LIST_DIR}/ProgramSources.cmake)

set(home core/OutsideText.cpp)
set(decoders "QTextStream|QStringDecoder|QTextCodec")
set(file_reads "readAll\\(\\)|readLine\\(|ReadOwnFile\\(")
set(reads "${file_reads}|[.>]read\\(")
set(made_text "(fromUtf8|fromLocal8Bit|fromLatin1|fromUtf16)\\(")
# exchange/ files that read bytes that are no text, each with what it reads.
set(byte_readers
  exchange/Update.cpp       # the update package and its signature
)

set(found 0)
foreach(f IN LISTS program_sources)
  if(f STREQUAL home)
    continue()
  endif()
  file(STRINGS ${SOURCE_DIR}/${f} lines REGEX "${decoders}|${reads}")
  foreach(line IN LISTS lines)
    string(STRIP "${line}" shown)
    if(line MATCHES "${decoders}")
      message("${f} decodes text itself: ${shown} (read outside files through DecodeOutsideText)")
      set(found 1)
    elseif(line MATCHES "${made_text}.*(${reads})")
      message("${f} makes a file's bytes text itself: ${shown} (read outside files through DecodeOutsideText)")
      set(found 1)
    elseif(f MATCHES "^exchange/" AND line MATCHES "${file_reads}" AND NOT f IN_LIST byte_readers AND
           NOT line MATCHES "DecodeOutsideText\\(")
      message("${f} reads a file's bytes past DecodeOutsideText: ${shown} (hand them to DecodeOutsideText, or ReadText)")
      set(found 1)
    endif()
  endforeach()
endforeach()

if(found)
  message(FATAL_ERROR "Outside text decoded outside DecodeOutsideText")
endif()
message("Every outside text file decoded through DecodeOutsideText")
