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

# Dear ImGui: the core and its SDL2 platform backend from libimgui-dev (with the stb
# library it builds on); the SDL_Renderer glue is our own, in src/platform/.
orvik_require_pkg(IMGUI imgui libimgui-dev)
add_library(orvik-imgui INTERFACE)
target_link_libraries(orvik-imgui INTERFACE PkgConfig::IMGUI)

if(ORVIK_TESTS)
  find_package(GTest REQUIRED)
  include(GoogleTest)
endif()
if(ORVIK_BENCH)
  find_package(benchmark REQUIRED)
endif()
