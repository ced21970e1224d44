# Target helpers shared by every folder of the project.
#
#   km_library([INITIALIZERS] [DEPS lib...] [EXCLUDE file...])
#       In a source folder: one static library from the folder's *.cpp (not recursive),
#       named after the folder's path (engine/graphics/gl -> engine_graphics_gl).
#       INITIALIZERS marks a library that holds start-up registration objects: programs
#       link it whole so that the linker keeps every one of them.
#   km_tests([WHOLE] [DEPS lib...])
#       In tests/<path>: one GoogleTest executable from the folder's *.cpp, linked to the
#       library of the same path, registered with CTest test by test. WHOLE links that
#       library whole, so that all of its start-up registration objects are there.
#       Every test program links km_test_main (never GTest::gtest_main): its tests run with
#       a temporary home folder of their own (see tests/TemporaryHome.h).
#   km_program(target)
#       Marks an executable that must keep every start-up registration object.

# Options every project target compiles with.
add_library(km_options INTERFACE)
target_compile_options(km_options INTERFACE
  -Wall -Wextra -Wpedantic -Wnon-virtual-dtor -Woverloaded-virtual -Wimplicit-fallthrough
  # The lockstep simulation must give bit-identical results on every peer.
  -ffp-contract=off -fno-fast-math
  $<$<BOOL:${KM_WERROR}>:-Werror>)
target_include_directories(km_options INTERFACE ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR}/generated)
target_compile_definitions(km_options INTERFACE
  KM_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
  KM_BINARY_DIR="${PROJECT_BINARY_DIR}")
target_link_libraries(km_options INTERFACE Threads::Threads)

if(KM_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()
if(KM_FUZZ)
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

set_property(GLOBAL PROPERTY KM_LIBRARIES "")
set_property(GLOBAL PROPERTY KM_INITIALIZER_LIBRARIES "")
set_property(GLOBAL PROPERTY KM_PROGRAMS "")

function(km_target_name out path)
  string(REPLACE "/" "_" name "${path}")
  set(${out} ${name} PARENT_SCOPE)
endfunction()

function(km_library)
  cmake_parse_arguments(ARG "INITIALIZERS" "" "DEPS;EXCLUDE" ${ARGN})
  file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  km_target_name(name "${rel}")
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  file(GLOB headers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  foreach(ex IN LISTS ARG_EXCLUDE)
    list(REMOVE_ITEM sources ${CMAKE_CURRENT_SOURCE_DIR}/${ex})
  endforeach()
  if(sources)
    add_library(${name} STATIC ${sources} ${headers})
    target_link_libraries(${name} PUBLIC km_options ${ARG_DEPS})
    set_property(GLOBAL APPEND PROPERTY KM_LIBRARIES ${name})
    if(ARG_INITIALIZERS)
      set_property(GLOBAL APPEND PROPERTY KM_INITIALIZER_LIBRARIES ${name})
    endif()
  else()
    # A folder with headers only (or nothing yet) still gives a target to depend on.
    add_library(${name} INTERFACE)
    target_link_libraries(${name} INTERFACE km_options ${ARG_DEPS})
  endif()
endfunction()

# km_tests([WHOLE] [DEPS libraries...] [LONG gtest-filter LONG_TIMEOUT seconds]
#          [SERIAL gtest-filter]): the folder's test program, its tests discovered for CTest. The
# tests LONG names run on the real clock for minutes; they get a timeout of their own instead of
# the preset's. The tests SERIAL names run with no other test beside them: programs that must
# keep pace with each other frame by frame, which a machine loaded by the other tests can stall
# for longer than their protocol allows.
function(km_tests)
  cmake_parse_arguments(ARG "WHOLE" "LONG;LONG_TIMEOUT;SERIAL" "DEPS" ${ARGN})
  file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR}/tests ${CMAKE_CURRENT_SOURCE_DIR})
  km_target_name(lib "${rel}")
  set(exe test_${lib})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${exe} ${sources})
  target_link_libraries(${exe} PRIVATE km_options ${lib} ${ARG_DEPS} GTest::gtest GTest::gmock km_test_main)
  if(ARG_WHOLE)
    km_link_whole(${exe} ${lib})
  endif()
  set(environment "ALSOFT_DRIVERS=null;EGL_PLATFORM=surfaceless;LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/scripts/lsan.supp")
  set(excluded)
  foreach(apart IN ITEMS ${ARG_LONG} ${ARG_SERIAL})
    list(APPEND excluded "${apart}")
  endforeach()
  set(filter)
  if(excluded)
    list(JOIN excluded ":" excluded)
    set(filter TEST_FILTER "-${excluded}")
  endif()
  gtest_discover_tests(${exe}
    DISCOVERY_MODE PRE_TEST
    NO_PRETTY_VALUES
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    ${filter}
    PROPERTIES ENVIRONMENT "${environment}"
    DISCOVERY_TIMEOUT 60)
  if(ARG_LONG)
    gtest_discover_tests(${exe}
      DISCOVERY_MODE PRE_TEST
      NO_PRETTY_VALUES
      WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
      TEST_FILTER "${ARG_LONG}"
      PROPERTIES ENVIRONMENT "${environment}" TIMEOUT ${ARG_LONG_TIMEOUT}
      DISCOVERY_TIMEOUT 60)
  endif()
  if(ARG_SERIAL)
    gtest_discover_tests(${exe}
      DISCOVERY_MODE PRE_TEST
      NO_PRETTY_VALUES
      WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
      TEST_FILTER "${ARG_SERIAL}"
      PROPERTIES ENVIRONMENT "${environment}" RUN_SERIAL TRUE
      DISCOVERY_TIMEOUT 60)
  endif()
endfunction()

function(km_link_whole target lib)
  add_dependencies(${target} ${lib})
  # One SHELL: group per library: CMake de-duplicates repeated plain options, which would
  # leave every library after the first outside the whole-archive bracket.
  target_link_options(${target} PRIVATE
    "SHELL:LINKER:--whole-archive $<TARGET_FILE:${lib}> LINKER:--no-whole-archive")
endfunction()

# Called once after the test folders are added: stops the configuration when a target under
# `folder` links GoogleTest's own main, whose tests would run in the user's real home folder.
function(km_check_test_mains folder)
  get_property(targets DIRECTORY ${folder} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(libraries ${target} LINK_LIBRARIES)
    if(libraries AND "GTest::gtest_main" IN_LIST libraries)
      message(FATAL_ERROR "${target} links GTest::gtest_main; test programs link km_test_main")
    endif()
  endforeach()
  get_property(subfolders DIRECTORY ${folder} PROPERTY SUBDIRECTORIES)
  foreach(subfolder IN LISTS subfolders)
    km_check_test_mains(${subfolder})
  endforeach()
endfunction()

function(km_program target)
  set_property(GLOBAL APPEND PROPERTY KM_PROGRAMS ${target})
endfunction()

# Called once at the end of the top-level file, when every library is known: links the
# libraries that hold start-up registration objects whole into every program.
function(km_finish_executables)
  get_property(programs GLOBAL PROPERTY KM_PROGRAMS)
  get_property(initializers GLOBAL PROPERTY KM_INITIALIZER_LIBRARIES)
  foreach(program IN LISTS programs)
    foreach(lib IN LISTS initializers)
      target_link_libraries(${program} PRIVATE ${lib})
      km_link_whole(${program} ${lib})
    endforeach()
  endforeach()
endfunction()
