# Fails when a box's text is turned into a number outside core/Numbers, the one reader of typed
# numbers (the desktop's digits and marks, or refused with a message naming the box).
#   cmake -DSOURCE_DIR=<source tree> -P CheckTypedNumbers.cmake
cmake_policy(SET CMP0057 NEW)
include(${CMAKE_CURRENT_LIST_DIR}/ProgramSources.cmake)

set(home core/Numbers.h core/Numbers.cpp)
# Each with what it reads: texts the program stored itself, never a box's.
set(reviewed
  printing/CertificatePage.cpp  # stored object positions, "x,y" in the plain form
  records/Coefficient.cpp       # stored inbreeding percentages
  breeding/StoredCoi.cpp        # the same, as the lists show them
)

set(to "\\.to(Int|Double|LongLong|UInt|ULongLong|Float|Short|UShort|Long)\\(")
# A box's text (a hidden id box, "...ID->text()", holds the row's id the window put there)
set(box_text "(text|currentText|toPlainText|displayText)\\(\\)[^;]*${to}")
set(hidden_id "ID->text\\(\\)")
set(locale_read "(locale\\(\\)|QLocale\\(\\)|QLocale::c\\(\\)|locale)${to}")
set(other "QSpinBox|QDoubleSpinBox|InputBox\\([^;]*${to}|ReadNumber\\([^;]*(text|currentText)\\(\\)")

set(found 0)
foreach(f IN LISTS program_sources)
  if(f IN_LIST home)
    continue()
  endif()
  file(STRINGS ${SOURCE_DIR}/${f} lines REGEX "${box_text}|${other}")
  foreach(line IN LISTS lines)
    if(line MATCHES "${hidden_id}" AND NOT line MATCHES "${other}")
      continue()
    endif()
    string(STRIP "${line}" line)
    message("${f} turns a box's text into a number itself: ${line} (read it with ReadTypedNumber)")
    set(found 1)
  endforeach()
  if(f IN_LIST reviewed)
    continue()
  endif()
  file(STRINGS ${SOURCE_DIR}/${f} lines REGEX "${locale_read}")
  foreach(line IN LISTS lines)
    string(STRIP "${line}" line)
    message("${f} reads a number in a locale's form itself: ${line} (read it with ReadTypedNumber)")
    set(found 1)
  endforeach()
endforeach()

if(found)
  message(FATAL_ERROR "Typed numbers read outside core/Numbers")
endif()
message("Every typed number read through core/Numbers")
