# The framework for demo makers, installed beside the demo: its contract headers under
# include/orvik/ (with the headers they include), its libraries, a CMake package that
# find_package(orvik) reads and a pkg-config file. Nothing of the demo's own parts,
# content or resources is installed with it.
include(CMakePackageConfigHelpers)

set(ORVIK_INSTALL_CMAKEDIR ${CMAKE_INSTALL_LIBDIR}/cmake/orvik)

# The contract headers a demo includes, relative to src/ (or tools/ for the XM writer).
# Installed with them is every header they include in turn, followed at configure time;
# tests/framework compiles each installed header on its own.
set(ORVIK_PUBLIC_HEADERS
  app/app.h
  base/base.h
  core/core.h
  display/display.h
  music/music.h
  data/data.h
  gfx/gfx.h
  capture/capture.h
  platform/platform.h
  platform/backends.h
  platform/demo_resources.h
  xm/xm_writer.h)

# orvik_header_path(VAR HEADER): the header's file under src/ or tools/, else empty.
function(orvik_header_path var header)
  set(${var} "" PARENT_SCOPE)
  foreach(root IN ITEMS src tools)
    if(EXISTS ${PROJECT_SOURCE_DIR}/${root}/${header})
      set(${var} ${PROJECT_SOURCE_DIR}/${root}/${header} PARENT_SCOPE)
      return()
    endif()
  endforeach()
endfunction()

set(ORVIK_INSTALLED_HEADERS)
set(queue ${ORVIK_PUBLIC_HEADERS})
while(queue)
  list(POP_FRONT queue header)
  orvik_header_path(file ${header})
  if(NOT file OR header IN_LIST ORVIK_INSTALLED_HEADERS)
    continue()
  endif()
  list(APPEND ORVIK_INSTALLED_HEADERS ${header})
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${file})
  file(STRINGS ${file} includes REGEX "^#include \"")
  foreach(line IN LISTS includes)
    string(REGEX REPLACE "^#include \"([^\"]+)\".*" "\\1" included "${line}")
    list(APPEND queue ${included})
  endforeach()
endwhile()

# orvik_export(TARGET NAME): installs a framework library, seen by its users as orvik::NAME
# (in this build too, through an alias).
function(orvik_export target name)
  set_target_properties(${target} PROPERTIES EXPORT_NAME ${name})
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "SHARED_LIBRARY")
    set_target_properties(${target} PROPERTIES VERSION ${PROJECT_VERSION}
      SOVERSION ${PROJECT_VERSION_MAJOR})
  endif()
  # <orvik/version.h>, and the folders the headers name each other by ("core/core.h").
  target_include_directories(${target} INTERFACE
    $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>
    $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}/orvik>)
  install(TARGETS ${target} EXPORT orvik-targets
    ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
    LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
    RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  add_library(orvik::${name} ALIAS ${target})
endfunction()

orvik_export(orvik-platform platform)
# The layers of the portable framework, which orvik::orvik gathers.
orvik_export(orvik-base base)
orvik_export(orvik-kernels kernels)
orvik_export(orvik-data data)
orvik_export(orvik-music music)
orvik_export(orvik-gfx gfx)
orvik_export(orvik-display display)
orvik_export(orvik-core core)
orvik_export(orvik orvik)
orvik_export(orvik-capture capture)
orvik_export(orvik-sdl sdl)
orvik_export(orvik-app app)
orvik_export(orvik-imgui imgui)
orvik_export(orvik-xm xm)
# The packing tools orvik-lib and orvik-ase are exported where tools/ makes them.

foreach(header IN LISTS ORVIK_INSTALLED_HEADERS)
  orvik_header_path(file ${header})
  get_filename_component(folder ${header} DIRECTORY)
  install(FILES ${file} DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/orvik/${folder})
endforeach()
install(FILES ${ORVIK_GENERATED_INCLUDE}/orvik/version.h
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/orvik)

# What the package's users must find for the imported targets: X11 only where SDL shows
# its windows through it.
set(ORVIK_NEEDS_X11 OFF)
if(TARGET PkgConfig::X11)
  set(ORVIK_NEEDS_X11 ON)
endif()
install(EXPORT orvik-targets NAMESPACE orvik:: DESTINATION ${ORVIK_INSTALL_CMAKEDIR})
configure_package_config_file(cmake/orvik-config.cmake.in
  ${CMAKE_CURRENT_BINARY_DIR}/orvik-config.cmake INSTALL_DESTINATION ${ORVIK_INSTALL_CMAKEDIR})
write_basic_package_version_file(${CMAKE_CURRENT_BINARY_DIR}/orvik-config-version.cmake
  VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/orvik-config.cmake
  ${CMAKE_CURRENT_BINARY_DIR}/orvik-config-version.cmake DESTINATION ${ORVIK_INSTALL_CMAKEDIR})

# pkg-config, one file per library as the CMake package has them: `pkg-config --cflags
# --libs orvik-sdl orvik-capture` gives all a demo links. The libraries are static by
# default, so what they need is required outright, not only for static linking.
function(orvik_pkg_config name description requires libs)
  set(pc_name ${name})
  set(pc_description ${description})
  set(pc_requires ${requires})
  set(pc_libs ${libs})
  configure_file(${PROJECT_SOURCE_DIR}/cmake/orvik.pc.in
    ${CMAKE_CURRENT_BINARY_DIR}/pkgconfig/${name}.pc @ONLY)
  install(FILES ${CMAKE_CURRENT_BINARY_DIR}/pkgconfig/${name}.pc
    DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
endfunction()
# The prefix is found from where the file lies, so that an install under any prefix works.
file(RELATIVE_PATH ORVIK_PC_PREFIX /prefix/${CMAKE_INSTALL_LIBDIR}/pkgconfig /prefix)
set(ORVIK_PC_X11 "")
if(ORVIK_NEEDS_X11)
  set(ORVIK_PC_X11 ", x11")
endif()
orvik_pkg_config(orvik "the portable demo framework: driver, display, music, data, toolkit"
  "libopenmpt, libpng"
  "-lorvik-core -lorvik-gfx -lorvik-display -lorvik-music -lorvik-data -lorvik-kernels -lorvik-base -lorvik-platform")
orvik_pkg_config(orvik-sdl "the SDL2 and Dear ImGui backend of the orvik demo framework"
  "orvik, sdl2, imgui${ORVIK_PC_X11}" "-lorvik-sdl")
orvik_pkg_config(orvik-capture "the deterministic capture of the orvik demo framework"
  "orvik" "-lorvik-capture")
orvik_pkg_config(orvik-app "the program around a demo of the orvik demo framework: options, backends"
  "orvik-sdl, orvik-capture" "-lorvik-app")
orvik_pkg_config(orvik-xm "the XM module writer of the orvik demo framework" "orvik" "-lorvik-xm")
