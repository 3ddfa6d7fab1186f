# Every library comes from the system (Debian package in brackets); nothing is downloaded.
find_package(PkgConfig REQUIRED)

macro(orvik_require_pkg var module package)
  pkg_check_modules(${var} IMPORTED_TARGET ${module})
  if(NOT ${var}_FOUND)
    message(FATAL_ERROR "${module} not found: install the Debian package ${package}")
  endif()
endmacro()

orvik_require_pkg(OPENMPT libopenmpt libopenmpt-dev)
orvik_require_pkg(PNG libpng libpng-dev)
orvik_require_pkg(FREETYPE freetype2 libfreetype-dev)

find_package(SDL2 CONFIG QUIET)
if(NOT SDL2_FOUND)
  message(FATAL_ERROR "SDL2 not found: install the Debian package libsdl2-dev")
endif()

# Dear ImGui: the core from libimgui-dev; its SDL2 and SDL_Renderer backends are
# compiled from the package's backend sources when present.
find_path(IMGUI_INCLUDE_DIR imgui.h PATH_SUFFIXES imgui)
find_library(IMGUI_LIBRARY imgui)
if(NOT IMGUI_INCLUDE_DIR OR NOT IMGUI_LIBRARY)
  message(FATAL_ERROR "Dear ImGui not found: install the Debian package libimgui-dev")
endif()
add_library(orvik-imgui INTERFACE)
target_include_directories(orvik-imgui INTERFACE ${IMGUI_INCLUDE_DIR})
target_link_libraries(orvik-imgui INTERFACE ${IMGUI_LIBRARY})

if(ORVIK_TESTS)
  find_package(GTest REQUIRED)
  include(GoogleTest)
endif()
if(ORVIK_BENCH)
  find_package(benchmark REQUIRED)
endif()
