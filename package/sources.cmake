# dateward_sources(VAR SOURCE_DIR): the sources the program is built from,
# relative to SOURCE_DIR and sorted. In a git work tree they are the files
# git tracks, as they stand in it (a file deleted but not yet committed is
# not there); elsewhere (sources unpacked from a package, say) every file,
# less what building and testing leave. The build, which zips them again
# when one changes, and package.cmake, which zips them, both ask here.
# DATEWARD_SOURCES_FROM_GIT is set in the caller's scope when git listed them.
function(dateward_sources out source_dir)
  find_package(Git QUIET)
  set(top "")
  if(GIT_FOUND)
    execute_process(COMMAND ${GIT_EXECUTABLE} -C ${source_dir} rev-parse --show-toplevel
                    OUTPUT_VARIABLE top OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  endif()
  file(REAL_PATH ${source_dir} real)
  set(files "")
  if(top AND top STREQUAL real)
    execute_process(COMMAND ${GIT_EXECUTABLE} -C ${source_dir} ls-files
                    OUTPUT_VARIABLE listed RESULT_VARIABLE failed)
    if(failed)
      message(FATAL_ERROR "git could not list the sources")
    endif()
    string(REPLACE "\n" ";" listed "${listed}")
    foreach(f IN LISTS listed)
      if(f AND EXISTS ${source_dir}/${f})
        list(APPEND files ${f})
      endif()
    endforeach()
    set(DATEWARD_SOURCES_FROM_GIT TRUE PARENT_SCOPE)
  else()
    # each folder at the top but what building and testing leave, so that
    # the glob never reads a build folder
    if(CMAKE_SCRIPT_MODE_FILE)
      set(again "")
    else() # a new file configures the build again
      set(again CONFIGURE_DEPENDS)
    endif()
    file(GLOB top ${again} LIST_DIRECTORIES true RELATIVE ${source_dir} ${source_dir}/*)
    foreach(entry IN LISTS top)
      if(entry MATCHES "^(build.*|node_modules|\\.git)$")
        continue()
      elseif(IS_DIRECTORY ${source_dir}/${entry})
        file(GLOB_RECURSE below ${again} LIST_DIRECTORIES false RELATIVE ${source_dir} ${source_dir}/${entry}/*)
        list(APPEND files ${below})
      else()
        list(APPEND files ${entry})
      endif()
    endforeach()
    set(DATEWARD_SOURCES_FROM_GIT FALSE PARENT_SCOPE)
  endif()
  list(SORT files)
  set(${out} ${files} PARENT_SCOPE)
endfunction()
