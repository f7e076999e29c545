# Each folder includes only folders built before it: the platform layers, then the
# subsystems in their order, every subsystem's engine before its windows. Every
# folder may include services/. An engine includes no window layer (ui/,
# platform/widgets/, plugins/windows/, any windows/ folder); a subsystem's windows
# include another subsystem's windows only through the kits named below, while
# the shell's windows (app/windows/: the main window, the routines every window
# opens through) serve them all. A wrong-way include that must stay is listed
# in the exceptions with its reason.
# cmake -DSOURCE_DIR=<repository root> -P CheckIncludeOrder.cmake
cmake_minimum_required(VERSION 3.25)

# Folders in build order; "+" marks a window layer. services/ (header-only
# contracts) stands below everything and everything may include it.
set(layers
    services platform/sys platform/db platform/xml platform/calc +platform/widgets platform/report platform/pdf
    plugins +plugins/windows +ui
    app +app/windows
    accounts +accounts/windows
    documents +documents/windows
    ledger +ledger/windows
    settlements +settlements/windows
    declarations declarations/jpk declarations/efiling +declarations/efiling/windows +declarations/windows
    patterns +patterns/windows
    exchange +exchange/windows
    taxprint zoadmin
    +program +.)

# Window kits: headers of one subsystem's windows that later subsystems' windows build on.
set(kits
    accounts/windows/brKartoteka.h      # the dictionary browser base
    accounts/windows/edKartoteka.h      # the dictionary entry editor base
    accounts/windows/KartotekaKonta.h   # the analytic account of a dictionary entry
    accounts/windows/edWzorceKS.h       # the posting template chooser
    documents/windows/dlgObroty.h       # the turnover dialog the entries windows open
    documents/windows/DateRangeBox.h    # the date range of the filter dialogs
    documents/windows/edRozrach.h       # the settlement item editor
    ledger/windows/LedgerWindowKit.h    # the printouts' frame, choosers and summary panel
    plugins/windows/ZxStorage.h)        # the layout store every window keeps its layouts in

# Reviewed exceptions: "<file relative to the root>=<included header>", with the reason.
set(exceptions)

set(rank 0)
foreach(entry IN LISTS layers)
  string(REGEX REPLACE "^\\+" "" name "${entry}")
  set("rank_${name}" ${rank})
  if(entry MATCHES "^\\+")
    set("window_${name}" TRUE)
  endif()
  math(EXPR rank "${rank} + 1")
endforeach()
foreach(k IN LISTS kits)
  set("kit_${k}" TRUE)
endforeach()
foreach(e IN LISTS exceptions)
  set("exception_${e}" TRUE)
endforeach()

# The layer a folder belongs to: the longest listed prefix.
function(layer_of folder out)
  set(f "${folder}")
  while(TRUE)
    if(DEFINED "rank_${f}")
      set(${out} "${f}" PARENT_SCOPE)
      return()
    endif()
    if(NOT f MATCHES "/")
      set(${out} "" PARENT_SCOPE)
      return()
    endif()
    string(REGEX REPLACE "/[^/]*$" "" f "${f}")
  endwhile()
endfunction()

file(GLOB_RECURSE sources RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/src/*.h" "${SOURCE_DIR}/src/*.cpp"
     "${SOURCE_DIR}/tools/zoadmin/*.h" "${SOURCE_DIR}/tools/zoadmin/*.cpp")
set(found "")
set(checked 0)
foreach(file IN LISTS sources)
  # The folder as includes name it: below src/, or tools/ for the tools.
  string(REGEX REPLACE "^(src|tools)/" "" inner "${file}")
  get_filename_component(folder "${inner}" DIRECTORY)
  if(folder STREQUAL "")
    set(folder ".")
  endif()
  layer_of("${folder}" own)
  if(own STREQUAL "")
    list(APPEND found "${file}: its folder is in no layer")
    continue()
  endif()
  file(STRINGS "${SOURCE_DIR}/${file}" includes REGEX "^[ \t]*#[ \t]*include[ \t]+\"[^\"]+/[^\"]+\"")
  foreach(line IN LISTS includes)
    string(REGEX REPLACE "^[^\"]*\"([^\"]+)\".*$" "\\1" header "${line}")
    get_filename_component(target "${header}" DIRECTORY)
    if(target STREQUAL "services" OR target STREQUAL folder)
      continue()
    endif()
    math(EXPR checked "${checked} + 1")
    layer_of("${target}" used)
    if(used STREQUAL "")
      list(APPEND found "${file}: #include \"${header}\": no such layer")
      continue()
    endif()
    if(used STREQUAL own OR DEFINED "exception_${file}=${header}")
      continue()
    endif()
    set(why "")
    if(NOT ${rank_${used}} LESS ${rank_${own}})
      set(why "${own} is built before ${used}")
    elseif(DEFINED "window_${used}" AND NOT DEFINED "window_${own}")
      set(why "an engine includes no window layer")
    elseif(own MATCHES "/windows$" AND used MATCHES "/windows$" AND NOT used STREQUAL "app/windows"
           AND NOT DEFINED "kit_${header}")
      set(why "another subsystem's windows are reached through a named kit only")
    endif()
    if(why)
      list(APPEND found "${file}: #include \"${header}\" (${why})")
    endif()
  endforeach()
endforeach()

if(found)
  string(REPLACE ";" "\n  " text "${found}")
  message(FATAL_ERROR "Includes against the build order:\n  ${text}")
endif()
list(LENGTH sources fileCount)
message(STATUS "${checked} includes of ${fileCount} files follow the build order")
