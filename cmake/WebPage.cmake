# Finishes the browser's page folder (cmake -P, after the program is linked): writes
# index.html from its template with the size of every file the page loads, so the page's
# progress counts them all from the start, and puts a brotli (.br) and a gzip (.gz) copy
# beside each file, for servers that send them to browsers that take them.
# -DPAGE_DIR= the folder, -DTEMPLATE= web/index.html, -DFILES= the other files the page
# loads, -DOTHERS= those the browser loads itself (names separated by commas), -DBROTLI=
# and -DGZIP= the two programs.
string(REPLACE "," ";" FILES "${FILES}")
string(REPLACE "," ";" OTHERS "${OTHERS}")
foreach(name ${FILES})
  file(SIZE ${PAGE_DIR}/${name} size)
  string(APPEND sizes "\"${name}\":${size},")
endforeach()
file(READ ${TEMPLATE} template)
# index.html counts itself too: its size, written into it, settles within a few rounds.
set(own 0)
foreach(round RANGE 3)
  string(REPLACE "@PAGE_SIZES@" "{${sizes}\"index.html\":${own}}" html "${template}")
  string(LENGTH "${html}" own)
endforeach()
file(WRITE ${PAGE_DIR}/index.html "${html}")

foreach(name index.html ${FILES} ${OTHERS})
  set(file ${PAGE_DIR}/${name})
  execute_process(COMMAND ${BROTLI} --force --best --output=${file}.br ${file}
    RESULT_VARIABLE brotli_failed)
  execute_process(COMMAND ${GZIP} --best --no-name --keep --force ${file}
    RESULT_VARIABLE gzip_failed)
  if(brotli_failed OR gzip_failed)
    message(FATAL_ERROR "cannot compress ${file}")
  endif()
endforeach()
