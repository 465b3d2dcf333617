# Fails when a fixed colour is given outside core/ui/Colours and the places that pair their own:
# colours come in pairs, so that every value reads on a light and on a dark desktop. A fixed colour
# is a colour literal (a named Qt colour, QColor of numbers or a name, qRgb), a style sheet's colour
# or background, or an HTML colour; handed to the home (SetTextColour, SetBackgroundColour,
# SetBoxBackground, ReadableOn) on the same line it is paired there.
#   cmake -DSOURCE_DIR=<source tree> -P CheckColourPairs.cmake
cmake_policy(SET CMP0057 NEW)
cmake_policy(SET CMP0007 NEW)
include(${CMAKE_CURRENT_LIST_DIR}/ProgramSources.cmake)

# By file name without its extension: a header goes with its source. Each pairs its colours itself.
set(paired
  core/ui/Colours                  # the home
  core/Lists                       # the stripe colours a user picks, given black text by ListFill
  core/ui/ListFill                 # the stripes: a fixed light background with black text
  mainwindow/ui/frmTreeSearchPane  # the blue headers with white text, the pin's picture
  mainwindow/ui/frmTreeBrowsing    # the blue header with white text, the arrows' picture
  mainwindow/ui/frmSplash          # a grey line on the splash's own white
  mainwindow/Calendar              # the calendar's HTML: its colours on its own white and yellow cells
  mainwindow/ProgramInfo           # the information page's HTML: white on its own green bar
  exchange/PedigreeHtml            # exported pages, read in a browser on their own white
  pedigree/ui/PedigreeView         # the panels with white text, the boxes on their own white
  pedigree/ui/frmPopup             # the hover card's panel with white text
  pedigree/ui/FamilyTreePage       # the generation buttons, given with their text by SetBackgroundColour
  records/ui/HealthPage            # the weight chart on its own white
  records/ui/WeightChartView       # the weight chart's lines on its own white
  records/PictureFiles             # a picture's transparent parts flattened on white, no screen colour
  breeding/ui/frmCalculator        # the gauge: a bar of colour that holds no text
  core/ui/frmNewUser               # the wizard's painted band with its own white title
)
set(literal "Qt::(white|black|red|darkRed|green|darkGreen|blue|darkBlue|cyan|darkCyan|magenta|darkMagenta|yellow|darkYellow|gray|darkGray|lightGray)([^A-Za-z_]|$)|QColor[ \t]*\\([ \t]*(0x|[0-9]|\"|Qt::)|QColor[ \t]+[A-Za-z_]+[ \t]*\\([ \t]*(0x|[0-9])|QColorConstants|qRgba?\\(")
set(sheet "setStyleSheet\\(.*(color|background)")
set(html "color[ \t]*=[ \t]*['\"]?#|color[ \t]*:[ \t]*#")
set(home "SetTextColour\\(|SetBackgroundColour\\(|SetBoxBackground\\(|ReadableOn\\(")

set(found 0)
foreach(f IN LISTS program_sources)
  string(REGEX REPLACE "\\.(h|cpp)$" "" stem ${f})
  if(stem IN_LIST paired OR f MATCHES "^printing/")
    continue() # paper is white whatever the desktop
  endif()
  # Line by line, with what would cut or join a CMake list made harmless.
  file(READ ${SOURCE_DIR}/${f} content)
  string(REPLACE "\\" "/" content "${content}")
  string(REPLACE ";" "@semicolon@" content "${content}")
  string(REPLACE "[" "(" content "${content}")
  string(REPLACE "]" ")" content "${content}")
  string(REPLACE "\n" ";" lines "${content}")
  list(FILTER lines INCLUDE REGEX "${literal}|${sheet}|${html}")
  list(FILTER lines EXCLUDE REGEX "^[ \t]*//")
  list(FILTER lines EXCLUDE REGEX "${home}")
  foreach(line IN LISTS lines)
    string(STRIP "${line}" line)
    string(REPLACE "@semicolon@" ";" line "${line}")
    message("${f} gives a fixed colour without its pair: ${line} (core/ui/Colours: SetTextColour, SetBackgroundColour, SetBoxBackground)")
    set(found 1)
  endforeach()
endforeach()
if(found)
  message(FATAL_ERROR "Fixed colours outside core/ui/Colours")
endif()
message("Every fixed colour comes with its pair")
