# Fails when a window could outlive the herd it was opened on: every window of the program is a
# Form, which closes before its herd is left (core/ui/HerdWindows), so
# - a class made a dialog or a main window of its own, past Form, is refused;
# - only the windows listed here, which hold nothing of a herd or load afresh for each, stay when
#   the herd is left (KeepAcrossHerds).
# - an editor asks "Do you want to add another …?" through AskToAddAnother, which does not ask
#   while the editor is saved on its way out of its herd (else a new editor outlives it).
#   cmake -DSOURCE_DIR=<source tree> -P CheckHerdWindows.cmake
include(${CMAKE_CURRENT_LIST_DIR}/ProgramSources.cmake)

# By file name without its extension: a header goes with its source.
set(kept
  "core/ui/HerdWindows"          # the rule itself
  "mainwindow/ui/frmTree"        # loaded afresh by every door that changes the herd
  "mainwindow/ui/frmOpenFile"    # the start screen, the door to every herd
  "mainwindow/ui/frmSplash"
  "mainwindow/ui/frmHelp"
  "exchange/ui/frmFtp"           # transfers work on copies
  "printing/ui/PrinterChooser"   # the printers are the program's
  "core/ui/frmNewUser")          # asks about its own typed settings as its herd is left (AskBeforeHerdLeft)
# Dialogs that are not Forms: modal, asked and gone before anything else can happen.
set(plain_dialogs "exchange/ui/frmFtp") # the archive account's questions

set(found 0)
foreach(f IN LISTS program_sources)
  string(REGEX REPLACE "\\.(h|cpp)$" "" stem ${f})
  file(STRINGS ${SOURCE_DIR}/${f} keeps REGEX "KeepAcrossHerds\\(")
  list(FILTER keeps EXCLUDE REGEX "^[ \t]*//")
  list(FIND kept ${stem} allowed)
  if(keeps AND allowed LESS 0)
    message("${f} keeps a window across herds: a window that holds a herd's records closes before the herd is left (core/ui/HerdWindows)")
    set(found 1)
  endif()
  file(STRINGS ${SOURCE_DIR}/${f} windows REGEX "class[ \t]+[A-Za-z_0-9]+[ \t]*:[ \t]*public[ \t]+Q(Dialog|MainWindow)([^A-Za-z_]|$)")
  list(FIND plain_dialogs ${stem} plain)
  if(windows AND plain LESS 0)
    list(GET windows 0 line)
    string(STRIP "${line}" line)
    message("${f} makes a window past Form: ${line} (core/ui/Form: it closes with its herd)")
    set(found 1)
  endif()
  file(STRINGS ${SOURCE_DIR}/${f} asks REGEX "\"Do you want to add another")
  list(FILTER asks EXCLUDE REGEX "AskToAddAnother\\(|^[ \t]*//")
  if(asks)
    list(GET asks 0 line)
    string(STRIP "${line}" line)
    message("${f} asks to add another past AskToAddAnother: ${line} (core/ui/HerdWindows)")
    set(found 1)
  endif()
endforeach()

if(found)
  message(FATAL_ERROR "Windows that may outlive their herd (DESIGN.md, Program-wide state and windows)")
endif()
message("Every window closes with its herd")
