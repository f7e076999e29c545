# Libraries the program loads at run time (the tax-form print library) work on the
# program's own copy of the platform layers: the formats and locale of sys, the
# data layer's sessions, the report engine. They are linked without those layers
# and take them from the executable that loads them, which exports them whole.
# Everything else keeps -Wl,--no-undefined.
set(ZO_PLUGIN_PLATFORM zo_platform_sys zo_platform_db zo_platform_report)

# zo_plugin_library(<target>): a shared library loaded by name from the program's
# folder (bin/), whose platform symbols stay undefined until it is loaded.
function(zo_plugin_library target)
  set_target_properties(${target} PROPERTIES LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
  get_target_property(options ${target} LINK_OPTIONS)
  if(options)
    list(REMOVE_ITEM options "-Wl,--no-undefined")
    set_property(TARGET ${target} PROPERTY LINK_OPTIONS "${options}")
  endif()
endfunction()

# zo_plugin_host(<target>): an executable that loads such libraries. Every object
# of the platform layers goes in (not only what the executable calls itself) and
# its symbols are exported to the libraries it loads.
function(zo_plugin_host target)
  set_target_properties(${target} PROPERTIES ENABLE_EXPORTS ON)
  set(archives "")
  foreach(lib ${ZO_PLUGIN_PLATFORM})
    string(APPEND archives " $<TARGET_FILE:${lib}>")
  endforeach()
  target_link_options(${target} PRIVATE "SHELL:-Wl,--whole-archive${archives} -Wl,--no-whole-archive")
  target_link_libraries(${target} PRIVATE ${ZO_PLUGIN_PLATFORM})
endfunction()
