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

# The tests and benchmarks need packages that playing does not (scripts/test installs them).
# Without them the program and its tools still build, and configuring says so in one line.
macro(orvik_off_without option what)
  if(missing)
    list(JOIN missing " " missing)
    message(NOTICE "${what} off: not installed: ${missing} (bash scripts/test installs them)")
    set(${option} OFF)
  endif()
endmacro()
if(ORVIK_TESTS)
  set(missing)
  find_package(GTest QUIET)
  if(NOT TARGET GTest::gmock)
    list(APPEND missing libgtest-dev libgmock-dev)
  endif()
  # libxmp is the second player that cross-checks what the XM writer produces.
  pkg_check_modules(XMP QUIET IMPORTED_TARGET libxmp)
  if(NOT XMP_FOUND)
    list(APPEND missing libxmp-dev)
  endif()
  orvik_off_without(ORVIK_TESTS "Tests")
  if(ORVIK_TESTS)
    include(GoogleTest)
  endif()
endif()
if(ORVIK_BENCH)
  set(missing)
  find_package(benchmark QUIET)
  if(NOT benchmark_FOUND)
    list(APPEND missing libbenchmark-dev)
  endif()
  # The toolkit is measured against pixman.
  pkg_check_modules(PIXMAN QUIET IMPORTED_TARGET pixman-1)
  if(NOT PIXMAN_FOUND)
    list(APPEND missing libpixman-1-dev)
  endif()
  orvik_off_without(ORVIK_BENCH "Benchmarks")
endif()
