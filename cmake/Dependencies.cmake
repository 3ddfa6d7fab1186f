# Every library comes from the system (Debian package in brackets); nothing is downloaded.
find_package(PkgConfig REQUIRED)

# The browser build takes them from the prefix of scripts/deps web instead.
if(EMSCRIPTEN)
  set(ORVIK_MISSING_HINT "build the browser's libraries with bash scripts/deps web")
endif()

macro(orvik_require_pkg var module package)
  pkg_check_modules(${var} IMPORTED_TARGET ${module})
  if(NOT ${var}_FOUND)
    if(ORVIK_MISSING_HINT)
      message(FATAL_ERROR "${module} not found: ${ORVIK_MISSING_HINT}")
    endif()
    message(FATAL_ERROR "${module} not found: install the Debian package ${package}")
  endif()
endmacro()

orvik_require_pkg(OPENMPT libopenmpt libopenmpt-dev)
orvik_require_pkg(PNG libpng libpng-dev)
# Only the content generator sets text, and a cross build runs the host's generator.
if(NOT CMAKE_CROSSCOMPILING)
  orvik_require_pkg(FREETYPE freetype2 libfreetype-dev)
endif()

find_package(SDL2 CONFIG QUIET)
if(NOT SDL2_FOUND AND ORVIK_MISSING_HINT)
  message(FATAL_ERROR "SDL2 not found: ${ORVIK_MISSING_HINT}")
elseif(NOT SDL2_FOUND)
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
