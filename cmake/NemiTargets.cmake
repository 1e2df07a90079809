# Shared compile settings and the helpers that every folder uses to declare
# its library, its tests and its benchmarks. Sources are collected by folder,
# so adding a file never needs an edit here.

add_library(nemi_options INTERFACE)
target_compile_options(nemi_options INTERFACE -Wall -Wextra -Wpedantic -Wshadow
  -Wnon-virtual-dtor -Wold-style-cast -Wcast-align -Woverloaded-virtual
  -Wimplicit-fallthrough -Wno-missing-field-initializers)
target_compile_definitions(nemi_options INTERFACE QT_NO_KEYWORDS QT_NO_CAST_FROM_ASCII
  QT_NO_CAST_TO_ASCII QT_NO_CAST_FROM_BYTEARRAY)
if(NEMI_WERROR)
  target_compile_options(nemi_options INTERFACE -Werror)
endif()
if(NEMI_SANITIZE)
  target_compile_options(nemi_options INTERFACE -fsanitize=address,undefined
    -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  target_link_options(nemi_options INTERFACE -fsanitize=address,undefined)
endif()
if(NEMI_FUZZ)
  # Clang 16 handles libstdc++ 12's <expected> but does not announce the
  # concepts level that header asks for, so it is announced here.
  target_compile_options(nemi_options INTERFACE -fsanitize=fuzzer-no-link,address,undefined
    -fno-sanitize-recover=undefined -fno-omit-frame-pointer -Wno-macro-redefined -D__cpp_concepts=202002L)
  target_link_options(nemi_options INTERFACE -fsanitize=address,undefined)
endif()

# mold links the test programs in a fraction of ld's time. With --as-needed
# (safe with mold, which does not depend on the order of the libraries) a
# program loads only the shared libraries it uses: a sanitizer build of the
# program then loads 77 instead of 120, which shortens the start of each of
# the test processes.
include(CheckLinkerFlag)
check_linker_flag(CXX -fuse-ld=mold NEMI_HAVE_MOLD)
if(NEMI_HAVE_MOLD)
  add_link_options(-fuse-ld=mold LINKER:--as-needed)
endif()

# The .cpp/.h files under each folder of `dirs` (relative to `root`), less
# those under the folders of `excluded`, into `out`.
function(nemi_sources out root dirs excluded)
  set(sources "")
  foreach(dir IN LISTS dirs)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS "${root}/${dir}/*.cpp" "${root}/${dir}/*.h")
    list(APPEND sources ${found})
  endforeach()
  foreach(dir IN LISTS excluded)
    list(FILTER sources EXCLUDE REGEX "^${root}/${dir}/")
  endforeach()
  set(${out} ${sources} PARENT_SCOPE)
endfunction()

# nemi_library(NAME [ROOT folder] DIRS dir... [EXCLUDE dir...] [DEPS target...])
# One library made of every .cpp/.h under the given folders (relative to ROOT,
# src/ unless told) but the excluded ones, which are libraries of their own;
# a folder set that has no sources yet makes no target.
function(nemi_library name)
  cmake_parse_arguments(ARG "" "ROOT" "DIRS;EXCLUDE;DEPS" ${ARGN})
  if(NOT ARG_ROOT)
    set(ARG_ROOT src)
  endif()
  nemi_sources(sources "${PROJECT_SOURCE_DIR}/${ARG_ROOT}" "${ARG_DIRS}" "${ARG_EXCLUDE}")
  if(NOT sources)
    return()
  endif()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC "${PROJECT_SOURCE_DIR}/${ARG_ROOT}")
  target_link_libraries(${name} PUBLIC nemi_options ${ARG_DEPS})
endfunction()

# nemi_test_suite(NAME DIRS dir... [EXCLUDE dir...] [DEPS target...])
# One GoogleTest program made of every test under the given folders (relative
# to tests/) but the excluded ones; each test case becomes its own CTest test.
function(nemi_test_suite name)
  cmake_parse_arguments(ARG "" "" "DIRS;EXCLUDE;DEPS" ${ARGN})
  nemi_sources(sources "${PROJECT_SOURCE_DIR}/tests" "${ARG_DIRS}" "${ARG_EXCLUDE}")
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  target_include_directories(${name} PRIVATE "${PROJECT_SOURCE_DIR}/tests")
  target_compile_definitions(${name} PRIVATE
    NEMI_TEST_DATA_DIR="${PROJECT_SOURCE_DIR}/tests/data")
  target_link_libraries(${name} PRIVATE nemi_options ${ARG_DEPS} GTest::gmock GTest::gtest_main)
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()

# nemi_benchmark(NAME SOURCES file... [DEPS target...])
function(nemi_benchmark name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE nemi_options ${ARG_DEPS} benchmark::benchmark)
endfunction()
