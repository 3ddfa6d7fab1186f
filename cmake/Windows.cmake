# The Windows programs of a cross build (cmake/mingw-w64-x86_64.cmake): their resources, the
# package's README.txt, and the checks of the package (bash scripts/windows --test).

# Every program carries its version and description and the manifest: UTF-8 names and text,
# per-monitor DPI awareness, long paths. The demo also carries its icon.
set(VEYRUN_MANIFEST ${PROJECT_SOURCE_DIR}/src/platform/win32/program.manifest)
set(VEYRUN_ICON ${CMAKE_BINARY_DIR}/veyrun.ico)
add_custom_command(OUTPUT ${VEYRUN_ICON} COMMAND veyrun-icon ${VEYRUN_ICON} DEPENDS veyrun-icon)
add_custom_target(veyrun-icon-ico ALL DEPENDS ${VEYRUN_ICON})
function(veyrun_windows_resources target description)
  set(PROGRAM ${target})
  set(PROGRAM_DESCRIPTION ${description})
  set(PROGRAM_ICON "")
  set(depends ${VEYRUN_MANIFEST})
  if(target STREQUAL veyrun)
    set(PROGRAM_ICON "1 ICON \"${VEYRUN_ICON}\"")
    list(APPEND depends ${VEYRUN_ICON})
    add_dependencies(veyrun veyrun-icon-ico)
  endif()
  set(rc ${CMAKE_BINARY_DIR}/${target}.rc)
  configure_file(${PROJECT_SOURCE_DIR}/src/platform/win32/program.rc.in ${rc} @ONLY)
  target_sources(${target} PRIVATE ${rc})
  set_source_files_properties(${rc} TARGET_DIRECTORY ${target} PROPERTIES
    OBJECT_DEPENDS "${depends}")
endfunction()
veyrun_windows_resources(veyrun "veyrun demo")
veyrun_windows_resources(orvik-lib "orvik data library tool")
veyrun_windows_resources(orvik-ase "orvik mesh import tool")

# README.txt says what the program does by default, from the program's own defaults.
set(VEYRUN_README ${CMAKE_BINARY_DIR}/README.txt)
set(readme_template ${PROJECT_SOURCE_DIR}/share/windows/README.txt)
add_custom_command(OUTPUT ${VEYRUN_README}
  COMMAND veyrun-readme ${readme_template} ${PROJECT_VERSION} ${VEYRUN_README}
  DEPENDS veyrun-readme ${readme_template})
add_custom_target(veyrun-readme-txt ALL DEPENDS ${VEYRUN_README})

# The checks of the unpacked package, against the native build of this tree: the files and
# resources (label windows), and the programs under Wine (labels windows and wine).
set(VEYRUN_WINDOWS_PACKAGE "" CACHE PATH "The unpacked Windows package the checks look at")
if(VEYRUN_WINDOWS_PACKAGE)
  enable_testing()
  # Stand-ins the checks run: ffmpeg.exe for the capture, a command prompt for the console.
  foreach(helper fake_ffmpeg console_code_page)
    string(REPLACE _ - name ${helper})
    add_executable(${name} ${PROJECT_SOURCE_DIR}/tests/windows/${helper}.cpp)
    target_compile_options(${name} PRIVATE -municode)
    target_link_options(${name} PRIVATE -municode)
  endforeach()
  set(checks ${PROJECT_SOURCE_DIR}/tests/windows/checks.sh)
  set(environment PACKAGE=${VEYRUN_WINDOWS_PACKAGE} HOST_BUILD=${ORVIK_HOST_BUILD}
    CROSS_BUILD=${CMAKE_BINARY_DIR} SOURCE=${PROJECT_SOURCE_DIR} VERSION=${PROJECT_VERSION}
    DEPS=${VEYRUN_WINDOWS_DEPS} WORK=${CMAKE_BINARY_DIR}/checks)
  add_test(NAME windows_package COMMAND bash ${checks} package)
  set_tests_properties(windows_package PROPERTIES LABELS windows ENVIRONMENT "${environment}")
  add_test(NAME wine_prefix COMMAND bash ${checks} prefix)
  set_tests_properties(wine_prefix PROPERTIES LABELS "windows;wine" FIXTURES_SETUP wine
    ENVIRONMENT "${environment}" TIMEOUT 300)
  foreach(group demo startup names reserved_names capture console window)
    add_test(NAME wine_${group} COMMAND bash ${checks} ${group})
    set_tests_properties(wine_${group} PROPERTIES LABELS "windows;wine" FIXTURES_REQUIRED wine
      ENVIRONMENT "${environment}" TIMEOUT 900)
  endforeach()
endif()
