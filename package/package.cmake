# cmake -DSOURCE_DIR=... -DSTAGE=... -DCOM=... -DTEXT=... -DZIP=... -DDATE=YYYY-MM-DD
#       -DOUT=.../DATEWARD.ZIP -P package.cmake
# Lays out the FreeDOS package in STAGE and zips it into OUT with Info-ZIP:
# every name in 8.3 capitals, the text files of TEXT (already CR LF), and
# the sources in a zip of their own (their names do not fit 8.3). Every
# member carries the date DATE, so that the same files give the same zip.

cmake_minimum_required(VERSION 3.25)

file(REMOVE_RECURSE ${STAGE})
file(MAKE_DIRECTORY ${STAGE}/APPINFO ${STAGE}/BIN ${STAGE}/DOC/DATEWARD ${STAGE}/SOURCE/DATEWARD)
file(COPY_FILE ${TEXT}/DATEWARD.LSM ${STAGE}/APPINFO/DATEWARD.LSM)
file(COPY_FILE ${COM} ${STAGE}/BIN/DATEWARD.COM)
file(COPY_FILE ${TEXT}/DATEWARD.TXT ${STAGE}/DOC/DATEWARD/DATEWARD.TXT)
file(COPY_FILE ${TEXT}/LICENSE.TXT ${STAGE}/DOC/DATEWARD/LICENSE.TXT)

# zip_files(ZIP_FILE DIR NAMES...): the names, relative to DIR, in the order
# given, each dated DATE, and with the modes a zip keeps set here, not by
# the tree's umask: 755 for folders and what anyone may run, 644 for the
# rest.
function(zip_files out dir)
  list(TRANSFORM ARGN PREPEND "${dir}/" OUTPUT_VARIABLE paths)
  execute_process(COMMAND chmod u+rw,go=u-w -- ${paths} RESULT_VARIABLE failed)
  if(NOT failed)
    execute_process(COMMAND env TZ=UTC touch -d "${DATE} 00:00:00" -- ${paths} RESULT_VARIABLE failed)
  endif()
  if(NOT failed)
    file(REMOVE ${out})
    execute_process(COMMAND env TZ=UTC ${ZIP} -X -q ${out} -- ${ARGN}
                    WORKING_DIRECTORY ${dir} RESULT_VARIABLE failed)
  endif()
  if(failed)
    message(FATAL_ERROR "could not zip ${out}")
  endif()
endfunction()

# The sources the program was built from, as the build lists them.
include(${CMAKE_CURRENT_LIST_DIR}/sources.cmake)
dateward_sources(files ${SOURCE_DIR})
set(tree ${STAGE}/sources)
foreach(f IN LISTS files)
  get_filename_component(d ${tree}/${f} DIRECTORY)
  file(MAKE_DIRECTORY ${d})
  file(COPY_FILE ${SOURCE_DIR}/${f} ${tree}/${f})
endforeach()
zip_files(${STAGE}/SOURCE/DATEWARD/SOURCES.ZIP ${tree} ${files})
file(REMOVE_RECURSE ${tree})

zip_files(${OUT} ${STAGE} APPINFO/ APPINFO/DATEWARD.LSM BIN/ BIN/DATEWARD.COM DOC/ DOC/DATEWARD/
          DOC/DATEWARD/DATEWARD.TXT DOC/DATEWARD/LICENSE.TXT SOURCE/ SOURCE/DATEWARD/
          SOURCE/DATEWARD/SOURCES.ZIP)
