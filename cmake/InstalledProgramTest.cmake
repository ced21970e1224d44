# Installs the build into a fresh prefix under WORK_DIR and runs the installed program from
# another folder: it must find its assets from its own path, not from the build tree.
#   cmake -DBUILD_DIR=... -DWORK_DIR=... -P InstalledProgramTest.cmake
foreach(variable BUILD_DIR WORK_DIR)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "${variable} is not set")
  endif()
endforeach()

set(prefix ${WORK_DIR}/prefix)
set(elsewhere ${WORK_DIR}/elsewhere)
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${elsewhere})

execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix}
  RESULT_VARIABLE installed OUTPUT_QUIET)
if(NOT installed EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${installed}")
endif()
foreach(file bin/krellmark share/krellmark/shaders)
  if(NOT EXISTS ${prefix}/${file})
    message(FATAL_ERROR "the install has no ${file}")
  endif()
endforeach()

# The program runs with a home folder of its own, so that nothing it writes reaches the user's.
set(ENV{HOME} ${WORK_DIR}/home)
set(ENV{XDG_DATA_HOME} ${WORK_DIR}/home/.local/share)
execute_process(COMMAND ${prefix}/bin/krellmark --headless --frames 10 --data-dir ${WORK_DIR}/data
  WORKING_DIRECTORY ${elsewhere}
  RESULT_VARIABLE ran OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT ran EQUAL 0)
  message(FATAL_ERROR "the installed program failed (${ran}):\n${output}")
endif()
file(REMOVE_RECURSE ${WORK_DIR})
