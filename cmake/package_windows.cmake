# The zip of make package-windows, made by
#   cmake -DSOURCE_DIR=... -DPROGRAMS=a.exe,b.exe -DDOCUMENTS=a.md,b.md
#         -DPAGES=doc/a.1,doc/b.1 -DGROFF=/usr/bin/groff -DTOP=horax-0.90
#         -DZIP=.../horax-0.90-win64.zip -P package_windows.cmake
# It holds TOP/ with the programs, README.md, doc/ with the Markdown
# documents and the manual pages, examples/node/ and examples/windows/ (the
# batch of the monthly job for the Task Scheduler), every text file with
# CR LF line ends, as Windows editors and HORAX itself want them. Windows
# has no man: the pages go in as plain text (doc/<page>.txt) made with
# GROFF, and the documents' links to a page lead to its text. Without
# GROFF the pages go in as their roff source, which the build says.
string(REPLACE "," ";" programs "${PROGRAMS}")
string(REPLACE "," ";" documents "${DOCUMENTS}")
string(REPLACE "," ";" pages "${PAGES}")
get_filename_component(zip_dir ${ZIP} DIRECTORY)
set(stage ${zip_dir}/package-windows-stage)
file(REMOVE_RECURSE ${stage})
file(MAKE_DIRECTORY ${stage}/${TOP}/examples)

file(COPY ${programs} DESTINATION ${stage}/${TOP})

# The example node and the Windows batches are kept with CR LF in the
# sources (.gitattributes); a file that lost them would read as one single
# line.
foreach(example node windows)
  file(GLOB example_files ${SOURCE_DIR}/examples/${example}/*)
  foreach(file ${example_files})
    # (Read as hex: file(READ) drops the CRs of text.)
    file(READ ${file} bytes HEX)
    string(REGEX REPLACE "(..)" "\\1 " bytes "${bytes}")
    string(REPLACE "0d 0a " "" bytes "${bytes}")
    string(FIND "${bytes}" "0a " bare_lf)
    if(NOT bare_lf EQUAL -1)
      message(FATAL_ERROR "${file} has lines without CR LF")
    endif()
    file(COPY ${file} DESTINATION ${stage}/${TOP}/examples/${example})
  endforeach()
endforeach()

# Writes `text` to `file` in the stage with CR LF line ends.
function(write_dos_text file text)
  string(REPLACE "\n" "\r\n" text "${text}")
  file(WRITE ${stage}/${TOP}/${file} "${text}")
endfunction()

# A Markdown document, its links to manual pages ("](horax.1)") led to the
# pages' text when there is one.
function(copy_document source file)
  file(READ ${source} text)
  if(GROFF)
    string(REGEX REPLACE "\\]\\(([^)#]*\\.1)\\)" "](\\1.txt)" text "${text}")
  endif()
  write_dos_text(${file} "${text}")
endfunction()

copy_document(${SOURCE_DIR}/README.md README.md)
foreach(document ${documents})
  get_filename_component(name ${document} NAME)
  copy_document(${document} doc/${name})
endforeach()

if(NOT GROFF)
  message(WARNING "groff was not found: the zip carries the manual pages "
          "as roff source, not as plain text (Debian: apt-get install "
          "groff-base).")
endif()
foreach(page ${pages})
  get_filename_component(name ${page} NAME)
  if(GROFF)
    # Plain ASCII text without overstrike (-P-cbou), as "man" would show it
    # on a terminal 80 characters wide.
    execute_process(
      COMMAND ${GROFF} -man -Tascii -P-cbou -rLL=78n ${SOURCE_DIR}/${page}
      OUTPUT_VARIABLE text ERROR_VARIABLE complaint RESULT_VARIABLE failed)
    if(failed OR NOT complaint STREQUAL "")
      message(FATAL_ERROR "groff could not format ${page}: ${complaint}")
    endif()
    write_dos_text(doc/${name}.txt "${text}")
  else()
    file(READ ${SOURCE_DIR}/${page} text)
    write_dos_text(doc/${name} "${text}")
  endif()
endforeach()

file(REMOVE ${ZIP})
execute_process(
  COMMAND ${CMAKE_COMMAND} -E tar cf ${ZIP} --format=zip ${TOP}
  WORKING_DIRECTORY ${stage}
  RESULT_VARIABLE failed)
file(REMOVE_RECURSE ${stage})
if(failed)
  message(FATAL_ERROR "could not make ${ZIP}")
endif()
message(STATUS "Windows package: ${ZIP}")
