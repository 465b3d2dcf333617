# Fails when a window is brought in front past core/ui/Form's ShowInFront and BringForward: on
# Wayland raise, activation and stay-on-top do nothing, and only a window's parent keeps it above
# another, so
# - activateWindow() is called only there;
# - a window shown and then raised is shown through ShowInFront (a control raised among its
#   siblings is no window);
# - WindowStaysOnTopHint is set only where the set-up wizard and its questions are kept above on X11;
# - only the main window declares that it stands alone (kStandsAlone), without a parent.
#   cmake -DSOURCE_DIR=<source tree> -P CheckWindowsInFront.cmake
include(${CMAKE_CURRENT_LIST_DIR}/ProgramSources.cmake)

set(front_home "core/ui/Form.cpp")
set(on_top_homes "core/ui/PlatformUi.cpp" "core/ui/WidgetPrompt.cpp")
set(alone_homes "core/ui/Form.h" "mainwindow/ui/frmTree.h")

# The first uncommented line of file f that matches pattern, stripped, in out (empty when none).
function(first_use f pattern out)
  file(STRINGS ${SOURCE_DIR}/${f} lines REGEX "${pattern}")
  list(FILTER lines EXCLUDE REGEX "^[ \t]*//")
  set(line "")
  if(lines)
    list(GET lines 0 line)
    string(STRIP "${line}" line)
  endif()
  set(${out} "${line}" PARENT_SCOPE)
endfunction()

set(found 0)
foreach(f IN LISTS program_sources)
  if(NOT f STREQUAL front_home)
    first_use(${f} "activateWindow\\(\\)" line)
    if(line)
      message("${f} activates a window itself: ${line} (core/ui/Form: ShowInFront, BringForward)")
      set(found 1)
    endif()
    file(READ ${SOURCE_DIR}/${f} text)
    string(REGEX MATCH "[A-Za-z_0-9>-]*show\\(\\);[ \t\r\n]*[A-Za-z_0-9>-]*raise\\(\\)" raised "${text}")
    if(raised)
      string(REGEX REPLACE "[ \t\r\n]+" " " raised "${raised}")
      message("${f} raises a window it shows: ${raised} (core/ui/Form: ShowInFront)")
      set(found 1)
    endif()
  endif()
  list(FIND on_top_homes ${f} on_top_home)
  if(on_top_home LESS 0)
    first_use(${f} "WindowStaysOnTopHint" line)
    if(line)
      message("${f} keeps a window on top: ${line} (a compositor ignores it: give the window a parent)")
      set(found 1)
    endif()
  endif()
  list(FIND alone_homes ${f} alone_home)
  if(alone_home LESS 0)
    first_use(${f} "kStandsAlone" line)
    if(line)
      message("${f} makes a window without a parent: on Wayland it goes under the window it was opened from")
      set(found 1)
    endif()
  endif()
endforeach()

if(found)
  message(FATAL_ERROR "Windows brought in front past ShowInFront (DESIGN.md, Program-wide state and windows)")
endif()
message("Every window is brought in front by its parent and ShowInFront")
