# orvik_glob(VAR dir...): every .cpp file of the given folders, re-globbed on each build.
function(orvik_glob var)
  set(files)
  foreach(dir IN LISTS ARGN)
    file(GLOB found CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp)
    list(APPEND files ${found})
  endforeach()
  set(${var} ${files} PARENT_SCOPE)
endfunction()

# orvik_tool(NAME DIR LIBS... [FRAMEWORK]): an installed command-line tool built from one
# folder; FRAMEWORK tools are also imported targets of the installed package (orvik::NAME).
function(orvik_tool name dir)
  cmake_parse_arguments(PARSE_ARGV 2 arg "FRAMEWORK" "" "")
  orvik_glob(sources ${dir})
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${arg_UNPARSED_ARGUMENTS})
  set(export)
  if(arg_FRAMEWORK)
    set(export EXPORT orvik-targets)
    add_executable(orvik::${name} ALIAS ${name})
  endif()
  install(TARGETS ${name} ${export} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endfunction()

# orvik_test(NAME DIR LIBS... [SLOW REGEX]): one GoogleTest program per test folder,
# registered with CTest. The tests whose names match REGEX get the label "slow", so that
# `ctest -LE slow` leaves them out.
function(orvik_test name dir)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "SLOW" "")
  orvik_glob(sources ${dir})
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE GTest::gtest_main GTest::gmock ${arg_UNPARSED_ARGUMENTS})
  # The tests' shared headers, such as fixture/scratch.h.
  target_include_directories(${name} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
  target_compile_definitions(${name} PRIVATE ORVIK_BUILD_DIR="${CMAKE_BINARY_DIR}")
  set(environment)
  if(ORVIK_TSAN)
    # Any report fails the test, of the test program or of a program it runs.
    set(environment ENVIRONMENT
      "TSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/tsan-suppressions.txt:exitcode=66")
  endif()
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 600 ${environment})
  if(arg_SLOW)
    # The names are known only once CTest has listed the program's tests, so the label is
    # set by a script CTest reads after the list (NAME_TESTS).
    set(script ${CMAKE_CURRENT_BINARY_DIR}/${name}_slow.cmake)
    file(CONFIGURE OUTPUT ${script} @ONLY CONTENT [[
foreach(test IN LISTS @name@_TESTS)
  if(test MATCHES [=[@arg_SLOW@]=])
    set_tests_properties(${test} PROPERTIES LABELS slow)
  endif()
endforeach()
]])
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${script})
  endif()
endfunction()

# orvik_forbid_links(TARGET LIB...): stops the configuration when TARGET links one of the
# LIBs, directly or through the targets it links.
function(orvik_forbid_links target)
  set(seen)
  set(queue ${target})
  while(queue)
    list(POP_FRONT queue current)
    string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" current "${current}")
    if(current IN_LIST seen OR NOT TARGET ${current})
      continue()
    endif()
    list(APPEND seen ${current})
    if(current IN_LIST ARGN)
      message(FATAL_ERROR "${target} links ${current}, which it must not")
    endif()
    foreach(property LINK_LIBRARIES INTERFACE_LINK_LIBRARIES)
      get_target_property(links ${current} ${property})
      if(links)
        list(APPEND queue ${links})
      endif()
    endforeach()
  endwhile()
endfunction()

# orvik_layer(NAME DIR [STATIC] [LIBS...]): the library of one folder of src/, linking the
# layers below it (LIBS); static unless BUILD_SHARED_LIBS asks for shared ones (STATIC:
# always). Its users see its headers as DIR's last component ("core/core.h") through a
# folder of the build that holds only that one, so a source sees the headers of its own
# layer and of those it links, and an include of a layer above it fails to compile.
function(orvik_layer name dir)
  cmake_parse_arguments(PARSE_ARGV 2 arg "STATIC" "" "")
  set(type)
  if(arg_STATIC)
    set(type STATIC)
  endif()
  orvik_glob(sources ${dir})
  add_library(${name} ${type} ${sources})
  get_filename_component(leaf ${dir} NAME)
  set(view ${CMAKE_BINARY_DIR}/layers/${name})
  file(MAKE_DIRECTORY ${view})
  file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR}/${dir} ${view}/${leaf} SYMBOLIC)
  target_include_directories(${name} PUBLIC $<BUILD_INTERFACE:${view}>)
  target_link_libraries(${name} PUBLIC ${arg_UNPARSED_ARGUMENTS})
endfunction()
