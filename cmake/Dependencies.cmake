# Imported targets for the system libraries the project calls. All come from Debian
# packages that scripts/setup installs.

find_package(Threads REQUIRED)
find_package(ZLIB REQUIRED)
find_package(Freetype REQUIRED)
find_package(OpenSSL REQUIRED COMPONENTS Crypto SSL)
find_package(OpenAL REQUIRED)
find_package(PkgConfig REQUIRED)
pkg_check_modules(EGL REQUIRED IMPORTED_TARGET egl)
pkg_check_modules(GLESV2 REQUIRED IMPORTED_TARGET glesv2)
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)

find_library(SQUISH_LIBRARY NAMES squish REQUIRED)
find_path(SQUISH_INCLUDE_DIR squish.h REQUIRED)
add_library(km::squish UNKNOWN IMPORTED)
set_target_properties(km::squish PROPERTIES
  IMPORTED_LOCATION ${SQUISH_LIBRARY}
  INTERFACE_INCLUDE_DIRECTORIES ${SQUISH_INCLUDE_DIR})

add_library(km::openal INTERFACE IMPORTED)
target_include_directories(km::openal INTERFACE ${OPENAL_INCLUDE_DIR})
target_link_libraries(km::openal INTERFACE ${OPENAL_LIBRARY})

if(KM_TESTS)
  find_package(GTest REQUIRED)
endif()
if(KM_BENCH AND NOT KM_FUZZ)
  find_package(benchmark REQUIRED)
endif()
find_package(CURL REQUIRED)
