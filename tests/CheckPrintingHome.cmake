# Fails when something is drawn on a printer or a PDF outside the printing road: every printout
# chooses its printer in the printer chooser, takes the herd's paper and says when it fails, so
# - only the chooser (and the list printer's measuring) makes a printer, a PDF writer or a system
#   print dialog;
# - a QPainter is begun on a paged device only in the three painters of printing/;
# - nothing prints itself (a widget's or a document's print()), which would bypass all of that.
#   cmake -DSOURCE_DIR=<source tree> -P CheckPrintingHome.cmake
include(${CMAKE_CURRENT_LIST_DIR}/ProgramSources.cmake)

# By file name without its extension: a header goes with its source.
set(devices "printing/ui/PrinterChooser" "printing/ui/ListPrint")
set(painters "printing/PrintTarget" "printing/ListPrinter" "printing/DocumentPrint")
set(device_words "QPrinter([^A-Za-z_]|$)|QPdfWriter|QPrintDialog|QPrintPreview")

set(found 0)
foreach(f IN LISTS program_sources)
  string(REGEX REPLACE "\\.(h|cpp)$" "" stem ${f})
  file(STRINGS ${SOURCE_DIR}/${f} lines REGEX "${device_words}")
  list(FILTER lines EXCLUDE REGEX "^[ \t]*//")
  list(FIND devices ${stem} allowed)
  if(lines AND allowed LESS 0)
    list(GET lines 0 line)
    string(STRIP "${line}" line)
    message("${f} makes a printer or a print dialog of its own: ${line} (printing/ui/PrinterChooser: OpenCurrentPrinter)")
    set(found 1)
  endif()
  file(STRINGS ${SOURCE_DIR}/${f} painter REGEX "QPainter[ \t]*[a-z_(;]|QPainter>")
  file(STRINGS ${SOURCE_DIR}/${f} paged REGEX "QPagedPaintDevice|${device_words}")
  list(FILTER painter EXCLUDE REGEX "^[ \t]*//")
  list(FILTER paged EXCLUDE REGEX "^[ \t]*//")
  list(FIND painters ${stem} home)
  if(painter AND paged AND home LESS 0)
    message("${f} paints on a printer outside printing's painters (PrintTarget, ListPrinter, DocumentPrint)")
    set(found 1)
  endif()
  file(STRINGS ${SOURCE_DIR}/${f} prints REGEX "(->|\\.)print\\([^)]")
  list(FILTER prints EXCLUDE REGEX "^[ \t]*//")
  if(prints)
    list(GET prints 0 line)
    string(STRIP "${line}" line)
    message("${f} prints past the printer chooser: ${line} (printing/ui/DocumentPrinter: PrintShownDocument)")
    set(found 1)
  endif()
endforeach()

if(found)
  message(FATAL_ERROR "Printing outside its road (DESIGN.md, Printing)")
endif()
message("Printing keeps its road")
