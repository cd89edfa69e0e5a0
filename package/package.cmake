# cmake -DSOURCE_DIR=... -DSTAGE=... -DCOM=... -DLSM=... -DNOTES=... -DLICENSE=...
#       -DDATE=YYYY-MM-DD -DOUT=.../DATEWARD.ZIP -P package.cmake
# Lays out the FreeDOS package in STAGE and zips it into OUT: text files
# with CR LF line ends, every name in 8.3 capitals, the sources as committed
# in a zip of their own (their names do not fit 8.3).

# Copies a text file with CR LF line ends.
function(crlf in out)
  file(READ ${in} text)
  string(REPLACE "\r\n" "\n" text "${text}")
  string(REPLACE "\n" "\r\n" text "${text}")
  file(WRITE ${out} "${text}")
endfunction()

file(REMOVE_RECURSE ${STAGE})
file(MAKE_DIRECTORY ${STAGE}/APPINFO ${STAGE}/BIN ${STAGE}/DOC/DATEWARD ${STAGE}/SOURCE/DATEWARD)
crlf(${LSM} ${STAGE}/APPINFO/DATEWARD.LSM)
file(COPY_FILE ${COM} ${STAGE}/BIN/DATEWARD.COM)
crlf(${NOTES} ${STAGE}/DOC/DATEWARD/DATEWARD.TXT)
crlf(${LICENSE} ${STAGE}/DOC/DATEWARD/LICENSE.TXT)

# The sources: the last commit, when SOURCE_DIR is the top of a git work
# tree; otherwise (sources unpacked from a package, say) the files as they
# are, less what building and testing leave behind.
set(sources ${STAGE}/SOURCE/DATEWARD/SOURCES.ZIP)
find_package(Git QUIET)
set(top "")
if(GIT_FOUND)
  execute_process(COMMAND ${GIT_EXECUTABLE} -C ${SOURCE_DIR} rev-parse --show-toplevel
                  OUTPUT_VARIABLE top OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
endif()
file(REAL_PATH ${SOURCE_DIR} source_dir)
if(top AND top STREQUAL source_dir)
  execute_process(COMMAND ${GIT_EXECUTABLE} -C ${SOURCE_DIR} archive --format=zip -o ${sources} HEAD
                  RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "git archive could not zip the sources")
  endif()
else()
  file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/*)
  list(FILTER files EXCLUDE REGEX "^(build[^/]*|node_modules|\\.git)/")
  execute_process(COMMAND ${CMAKE_COMMAND} -E tar cf ${sources} --format=zip -- ${files}
                  WORKING_DIRECTORY ${SOURCE_DIR} RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "could not zip the sources")
  endif()
endif()

execute_process(COMMAND ${CMAKE_COMMAND} -E tar cf ${OUT} --format=zip "--mtime=${DATE} 00:00:00"
                        APPINFO BIN DOC SOURCE
                WORKING_DIRECTORY ${STAGE} RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "could not zip the package")
endif()
