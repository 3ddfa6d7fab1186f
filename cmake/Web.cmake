# The browser build (Emscripten). page/ gathers what a web server serves: index.html, the
# program as veyrun.js and veyrun.wasm, and the content. veyrun-node is the same program
# for Node.js, whose capture proves the frames the same as the native build's.
set(VEYRUN_PAGE_DIR ${CMAKE_BINARY_DIR}/page)

# The page's code is optimised for size as a whole at the link (its frames stay the native
# build's: the tests compare them). The parts' loops block as they do on a desktop: with
# Asyncify every wait of the frame clock hands the page's thread back to the browser until
# the wait is over. libopenmpt and Dear ImGui never wait, nor call what does, so they are
# left as they are, smaller and faster. SDL's sound resumes the audio context and calls
# back into the program through Emscripten's JavaScript helpers named in the other file.
# (Lists go in files: the shell would expand their $ and *.) The page keeps the
# remembered choices in the browser's storage (IDBFS).
set_target_properties(veyrun PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${VEYRUN_PAGE_DIR})
# What runs once a frame or less (start-up, data, the sound kit's calls, windows, the
# capture) is compiled for size too; the kernels, the toolkit, the display and the parts
# keep their speed.
foreach(library orvik-platform orvik-data orvik-music orvik-core orvik-sdl orvik-capture
    orvik-app)
  target_compile_options(${library} PRIVATE -Oz)
endforeach()
file(WRITE ${CMAKE_BINARY_DIR}/asyncify_remove.txt "*OpenMPT*\n*openmpt*\n*ImGui*\n*ImDraw*\n*ImFont*\n*stbtt*\n*stbrp*\nstd::*\n")
file(WRITE ${CMAKE_BINARY_DIR}/sdl_js_helpers.txt "$autoResumeAudioContext\n$dynCall\n")
target_link_options(veyrun PRIVATE
  -sENVIRONMENT=web -sASYNCIFY -sASYNCIFY_STACK_SIZE=65536 -Oz
  -sASYNCIFY_REMOVE=@${CMAKE_BINARY_DIR}/asyncify_remove.txt
  -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_BINARY_DIR}/sdl_js_helpers.txt
  -sALLOW_MEMORY_GROWTH -sEXIT_RUNTIME -lidbfs.js --pre-js ${PROJECT_SOURCE_DIR}/web/page.js)
set_property(TARGET veyrun APPEND PROPERTY LINK_DEPENDS ${PROJECT_SOURCE_DIR}/web/page.js)

# The same program: its sources, libraries and definitions are veyrun's. It works on the
# files of the machine, not on a copy in memory.
add_executable(veyrun-node src/main.cpp)
foreach(property LINK_LIBRARIES COMPILE_DEFINITIONS)
  get_target_property(value veyrun ${property})
  set_target_properties(veyrun-node PROPERTIES ${property} "${value}")
endforeach()
target_link_options(veyrun-node PRIVATE
  -sENVIRONMENT=node -sNODERAWFS -sALLOW_MEMORY_GROWTH -sEXIT_RUNTIME)

# The tab shows the program's icon, made by the native build; the windows in the canvas
# set their text in the desktop's face (fonts-dejavu-core), which the page fetches, cut to
# the characters Dear ImGui draws (Latin-1) and without the hinting it never reads.
set(VEYRUN_UI_FONT /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf)
if(NOT EXISTS ${VEYRUN_UI_FONT})
  message(FATAL_ERROR "${VEYRUN_UI_FONT} not found: install the Debian package fonts-dejavu-core")
endif()
foreach(tool pyftsubset:fonttools brotli:brotli gzip:gzip)
  string(REPLACE ":" ";" tool ${tool})
  list(GET tool 0 program)
  list(GET tool 1 package)
  string(TOUPPER ${program} variable)
  find_program(${variable} ${program} NO_CMAKE_FIND_ROOT_PATH)
  if(NOT ${variable})
    message(FATAL_ERROR "${program} not found: install the Debian package ${package}")
  endif()
endforeach()
get_filename_component(font_name ${VEYRUN_UI_FONT} NAME)
add_custom_command(OUTPUT ${VEYRUN_PAGE_DIR}/${font_name}
  COMMAND ${PYFTSUBSET} ${VEYRUN_UI_FONT} --unicodes=U+0020-00FF --no-hinting
    --layout-features= --drop-tables+=kern --output-file=${VEYRUN_PAGE_DIR}/${font_name}
  DEPENDS ${VEYRUN_UI_FONT})
set(page_files ${VEYRUN_PAGE_DIR}/${font_name})
foreach(file ${PROJECT_BINARY_DIR}/vey.xm ${PROJECT_BINARY_DIR}/vey.dat
    ${ORVIK_HOST_BUILD}/veyrun.png)
  get_filename_component(name ${file} NAME)
  add_custom_command(OUTPUT ${VEYRUN_PAGE_DIR}/${name}
    COMMAND ${CMAKE_COMMAND} -E copy ${file} ${VEYRUN_PAGE_DIR}/${name}
    DEPENDS ${file})
  list(APPEND page_files ${VEYRUN_PAGE_DIR}/${name})
endforeach()
# index.html with the size of every file the page loads (the icon is the browser's), and
# each file compressed beside it.
set(served veyrun.js,veyrun.wasm,vey.xm,vey.dat,${font_name})
add_custom_command(OUTPUT ${VEYRUN_PAGE_DIR}/index.html
  COMMAND ${CMAKE_COMMAND} -DPAGE_DIR=${VEYRUN_PAGE_DIR}
    -DTEMPLATE=${PROJECT_SOURCE_DIR}/web/index.html -DFILES=${served} -DOTHERS=veyrun.png
    -DBROTLI=${BROTLI}
    -DGZIP=${GZIP} -P ${PROJECT_SOURCE_DIR}/cmake/WebPage.cmake
  DEPENDS ${PROJECT_SOURCE_DIR}/web/index.html ${PROJECT_SOURCE_DIR}/cmake/WebPage.cmake
    ${page_files} veyrun)
add_custom_target(veyrun-page ALL DEPENDS ${VEYRUN_PAGE_DIR}/index.html veyrun-content)

# The frames of the whole demo against the native build's, and the page in Chromium.
enable_testing()
find_program(NODE_EXECUTABLE node REQUIRED)
add_test(NAME web_frames
  COMMAND bash ${PROJECT_SOURCE_DIR}/tests/web/frames.sh ${ORVIK_HOST_BUILD}/veyrun
    ${NODE_EXECUTABLE} $<TARGET_FILE:veyrun-node> ${CMAKE_BINARY_DIR})
add_test(NAME web_page
  COMMAND ${NODE_EXECUTABLE} ${PROJECT_SOURCE_DIR}/tests/web/page_test.mjs ${VEYRUN_PAGE_DIR}
    ${ORVIK_HOST_BUILD}/veyrun ${PROJECT_SOURCE_DIR}/scripts/serve)
set_tests_properties(web_frames web_page PROPERTIES LABELS slow TIMEOUT 600)
