# `cmake --build build --target docs`: the framework's API reference in build/docs/html,
# made by Doxygen (Debian's doxygen package) from the installed headers, with the
# guide docs/writing-a-demo.md as its first page. Any Doxygen warning fails the target.
find_package(Doxygen QUIET)
if(NOT DOXYGEN_FOUND)
  add_custom_target(docs
    COMMAND ${CMAKE_COMMAND} -E echo "docs: doxygen not found: install the Debian package doxygen"
    COMMAND ${CMAKE_COMMAND} -E false)
  return()
endif()
set(DOXYGEN_PROJECT_NAME orvik)
set(DOXYGEN_PROJECT_NUMBER ${PROJECT_VERSION})
set(DOXYGEN_PROJECT_BRIEF "a small framework for real-time demos")
set(DOXYGEN_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/docs)
# The headers' plain comments are their documentation (see the filter).
set(DOXYGEN_INPUT_FILTER "awk -f ${PROJECT_SOURCE_DIR}/docs/doxygen-filter.awk")
set(DOXYGEN_EXTRACT_ALL YES)
set(DOXYGEN_HAVE_DOT NO)
set(DOXYGEN_GENERATE_LATEX NO)
set(DOXYGEN_QUIET YES)
set(DOXYGEN_WARN_AS_ERROR FAIL_ON_WARNINGS)
set(DOXYGEN_FULL_PATH_NAMES YES)
set(DOXYGEN_STRIP_FROM_PATH ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tools
  ${ORVIK_GENERATED_INCLUDE})
set(DOXYGEN_STRIP_FROM_INC_PATH ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tools)
set(DOXYGEN_USE_MDFILE_AS_MAINPAGE ${PROJECT_SOURCE_DIR}/docs/writing-a-demo.md)
set(headers)
foreach(header IN LISTS ORVIK_INSTALLED_HEADERS)
  orvik_header_path(file ${header})
  list(APPEND headers ${file})
endforeach()
doxygen_add_docs(docs ${PROJECT_SOURCE_DIR}/docs/writing-a-demo.md ${headers}
  ${ORVIK_GENERATED_INCLUDE}/orvik/version.h
  COMMENT "Writing the framework's API reference to ${CMAKE_BINARY_DIR}/docs/html")
