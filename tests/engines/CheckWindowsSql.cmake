# Windows show and ask; the engines read and write. No file under a windows/
# folder runs its own statement (db::Statement) or opens a write transaction
# (db::Transaction): what it needs of the tables is a routine of its engine, or a
# dataset of a data module. The files still doing so are listed below, each with
# its reason; a file that no longer needs its entry fails the check too, so the
# list only shrinks.
# cmake -DSOURCE_DIR=<repository root> -P CheckWindowsSql.cmake
cmake_minimum_required(VERSION 3.25)

# "<file relative to the root>=<reason>".
set(exceptions
    "src/accounts/windows/brKartoteka.cpp=the dictionary save: rules asked again, id and row in one transaction around the window's cached updates"
    "src/accounts/windows/edKartoteka.cpp=the dictionary entry save: the same transaction around the editor's cached updates"
    "src/app/windows/WindowRoutines.cpp=deleting an unused dictionary entry: the check and the delete of the window's row in one transaction"
    "src/documents/windows/edSymbole.cpp=the journal symbol save: the unique symbol claimed with the editor's cached updates, and the common symbol's numbering read"
    "src/ledger/windows/DefBilansWindows.cpp=the statement definitions' position tree and account lists shown by the editor"
    "src/declarations/windows/JpkVatWartosciPoczatkowe.cpp=the JPK_V7 opening values: read and saved by the window")

foreach(e IN LISTS exceptions)
  string(REGEX REPLACE "=.*$" "" file "${e}")
  set("allowed_${file}" TRUE)
endforeach()

file(GLOB_RECURSE sources RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/src/*/windows/*.h"
     "${SOURCE_DIR}/src/*/windows/*.cpp")
set(found "")
set(used "")
foreach(file IN LISTS sources)
  file(STRINGS "${SOURCE_DIR}/${file}" lines REGEX "db::(Statement|Transaction)([^A-Za-z0-9_]|$)")
  if(NOT lines)
    continue()
  endif()
  if(DEFINED "allowed_${file}")
    list(APPEND used "${file}")
    continue()
  endif()
  foreach(line IN LISTS lines)
    string(STRIP "${line}" line)
    list(APPEND found "${file}: ${line}")
  endforeach()
endforeach()
foreach(e IN LISTS exceptions)
  string(REGEX REPLACE "=.*$" "" file "${e}")
  if(NOT file IN_LIST used)
    list(APPEND found "${file}: listed as an exception but runs no statement of its own: take it off the list")
  endif()
endforeach()

if(found)
  string(REPLACE ";" "\n  " text "${found}")
  message(FATAL_ERROR "Windows running SQL or opening a transaction:\n  ${text}")
endif()
list(LENGTH sources fileCount)
list(LENGTH exceptions exceptionCount)
message(STATUS "${fileCount} window files run no SQL of their own (${exceptionCount} listed exceptions)")
