# The zip of make package-windows, made by
#   cmake -DSOURCE_DIR=... -DPROGRAMS=a.exe,b.exe -DTOP=horax-0.90
#         -DZIP=.../horax-0.90-win64.zip -P package_windows.cmake
# It holds TOP/ with the programs, README.md and examples/node/, every text
# file with CR LF line ends, as Windows editors and HORAX itself want them.
string(REPLACE "," ";" programs "${PROGRAMS}")
get_filename_component(zip_dir ${ZIP} DIRECTORY)
set(stage ${zip_dir}/package-windows-stage)
file(REMOVE_RECURSE ${stage})
file(MAKE_DIRECTORY ${stage}/${TOP}/examples/node)

file(COPY ${programs} DESTINATION ${stage}/${TOP})

# The example node is kept with CR LF in the sources (.gitattributes); a file
# that lost them would read as one single line.
file(GLOB node_files ${SOURCE_DIR}/examples/node/*)
foreach(file ${node_files})
  # (Read as hex: file(READ) drops the CRs of text.)
  file(READ ${file} bytes HEX)
  string(REGEX REPLACE "(..)" "\\1 " bytes "${bytes}")
  string(REPLACE "0d 0a " "" bytes "${bytes}")
  string(FIND "${bytes}" "0a " bare_lf)
  if(NOT bare_lf EQUAL -1)
    message(FATAL_ERROR "${file} has lines without CR LF")
  endif()
  file(COPY ${file} DESTINATION ${stage}/${TOP}/examples/node)
endforeach()

file(READ ${SOURCE_DIR}/README.md text)
string(REPLACE "\n" "\r\n" text "${text}")
file(WRITE ${stage}/${TOP}/README.md "${text}")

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
