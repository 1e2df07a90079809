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
# Of the undefined-behaviour checks, those on a pointer's use (null,
# alignment, pointer-overflow) put a check at every member access and
# dereference, which an unoptimized build never removes: a quarter of each
# file's compile time, a sixth of a two-processor CI run's. A null pointer's
# use already stops the address sanitizer's run with its stack, and what
# this code reads through a cast is bytes or Qt's image lines, which Qt
# aligns: those three are left out.
if(NEMI_SANITIZE)
  target_compile_options(nemi_options INTERFACE -fsanitize=address,undefined
    -fno-sanitize=null,alignment,pointer-overflow -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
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

# Unity build: the sources of each target are compiled in batches, so the
# Qt, GoogleTest and standard headers are read, and their templates
# compiled, once a batch instead of once a file, which was most of a file's
# compile time. Names local to a file (anonymous namespaces, statics) then
# meet its neighbours': two files of one target must not give one local name
# to two things. The compiler reports most such clashes as redefinitions;
# scripts/unity-clashes BUILD_DIR lists every pair, overloads too, whichever
# batches they fall in; -Wshadow reports a neighbour's local name that a
# function's own declaration hides. A clash is mended by a rename, which
# moves no file to another batch, or by listing the file in
# cmake/NemiOwnUnits.txt, which keeps it a translation unit of its own (and
# shifts the batches after it). Never
# batched either: sources with compile options of their own. Those that
# include Xlib's headers are batched last (nemi_order_batches).
option(NEMI_UNITY "Compile each target's sources in batches (unity build)" ON)
set(CMAKE_UNITY_BUILD ${NEMI_UNITY})
# Batches of 32 took, on two cores without a compiler cache, a third less
# processor time for the core library than batches of 16 (264 -> 178 cpu s)
# and a tenth less for its tests (564 -> 521 cpu s); the largest compiler
# process grew to about 1.1 GB, which two such processes at once still fit.
set(NEMI_UNITY_BATCH_SIZE 32 CACHE STRING "Sources per unity batch")
set(CMAKE_UNITY_BUILD_BATCH_SIZE ${NEMI_UNITY_BATCH_SIZE})
file(STRINGS "${CMAKE_CURRENT_LIST_DIR}/NemiOwnUnits.txt" NEMI_OWN_UNIT_SOURCES REGEX "^[^#]")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${CMAKE_CURRENT_LIST_DIR}/NemiOwnUnits.txt")
if(NEMI_UNITY)
  # A class of one file that holds a type of the file's anonymous namespace
  # is no fault when the file is a batch's part: the batch is still one
  # translation unit.
  target_compile_options(nemi_options INTERFACE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
endif()

# Orders each target's sources for its unity batches; called once every
# target exists.
# AUTOMOC compiles the moc output of a target's headers in a translation unit
# of its own (mocs_compilation.cpp), which reads the Qt headers and ours once
# more: several seconds a target. Each target's is instead included by a
# source of the build tree, placed after the target's own sources so that it
# rides in the last batch that holds them. The include is conditional because
# AUTOMOC drops the file for a target that links no Qt.
# The sources that include Xlib's headers come last, after the moc output:
# Xlib's macros (None, Bool, Status, KeyPress...) break every header read
# after them, so in a batch only other such sources may follow them. Batched
# so, they share the Qt, GoogleTest and project headers their batch has read,
# where each alone read them all again (ten seconds and more a test file).
function(nemi_order_batches)
  if(NOT NEMI_UNITY)
    return()
  endif()
  set(dirs "${PROJECT_SOURCE_DIR}")
  while(dirs)
    list(POP_FRONT dirs dir)
    get_directory_property(subdirs DIRECTORY "${dir}" SUBDIRECTORIES)
    list(APPEND dirs ${subdirs})
    get_directory_property(targets DIRECTORY "${dir}" BUILDSYSTEM_TARGETS)
    foreach(target IN LISTS targets)
      get_target_property(type ${target} TYPE)
      get_target_property(unity ${target} UNITY_BUILD)
      if(type STREQUAL "UTILITY" OR type STREQUAL "INTERFACE_LIBRARY" OR NOT unity)
        continue()
      endif()
      get_target_property(sources ${target} SOURCES)
      get_target_property(source_dir ${target} SOURCE_DIR)
      set(plain "")
      set(xlib "")
      foreach(source IN LISTS sources)
        set(path "${source}")
        if(NOT source MATCHES "^\\$<")
          cmake_path(ABSOLUTE_PATH path BASE_DIRECTORY "${source_dir}")
        endif()
        set(includes "")
        if(path MATCHES "\\.cpp$" AND EXISTS "${path}")
          file(STRINGS "${path}" includes REGEX "^#include <X11/" LIMIT_COUNT 1)
        endif()
        if(includes)
          list(APPEND xlib "${source}")
        else()
          list(APPEND plain "${source}")
        endif()
      endforeach()
      get_target_property(automoc ${target} AUTOMOC)
      if(automoc)
        get_target_property(autogen ${target} AUTOGEN_BUILD_DIR)
        if(NOT autogen)
          get_target_property(binary ${target} BINARY_DIR)
          set(autogen "${binary}/${target}_autogen")
        endif()
        set(mocs "${autogen}/mocs_compilation.cpp")
        set(wrapper "${autogen}_mocs.cpp")
        file(CONFIGURE OUTPUT "${wrapper}" CONTENT
          "// Generated: the moc output of the target's headers, compiled in its last batch.\n#if __has_include(\"${mocs}\")\n#include \"${mocs}\"\n#endif\n")
        set_source_files_properties("${mocs}" TARGET_DIRECTORY ${target} PROPERTIES HEADER_FILE_ONLY ON)
        set_source_files_properties("${wrapper}" TARGET_DIRECTORY ${target} PROPERTIES SKIP_AUTOGEN ON)
        list(APPEND plain "${wrapper}")
      endif()
      set_property(TARGET ${target} PROPERTY SOURCES ${plain} ${xlib})
    endforeach()
  endwhile()
endfunction()

# Keeps out of the unity batches those of `sources` that must be translation
# units of their own (above).
function(nemi_own_units sources)
  foreach(source IN LISTS sources)
    if(NOT source MATCHES "\\.cpp$")
      continue()
    endif()
    file(RELATIVE_PATH relative "${PROJECT_SOURCE_DIR}" "${source}")
    if(relative IN_LIST NEMI_OWN_UNIT_SOURCES)
      set_source_files_properties("${source}" PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
    endif()
  endforeach()
endfunction()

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
  nemi_own_units("${sources}")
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

set(NEMI_TEST_GROUPS_SCRIPT "${CMAKE_CURRENT_LIST_DIR}/NemiTestGroups.cmake")

# The optimization of the test code alone (the test programs and
# tests/support), given after the build type's flags, whose -O it overrides:
# the program's own libraries keep the build type's. The plain tree compiles
# its test code at -O1 (Makefile): its program tests time the program's code,
# which a person runs as a release, not the test's own. The app tests' batch
# takes 65 processor seconds at -O1 instead of 87 at -O3; -O0 would save 5
# more and leave the test side of the memcheck run unoptimized.
set(NEMI_TEST_OPTIMIZATION "" CACHE STRING "Optimization flag of the test code only (empty: the build type's)")

# nemi_test_support(FOLDER [DEPS target...])
# The code of tests/support/FOLDER compiled once, as an object library
# (nemi_test_support_FOLDER) that every test program naming support/FOLDER
# links, instead of once in each of them. Objects, not an archive, so that a
# file nothing refers to by name (such as a sanitizer's default options) is
# still linked.
function(nemi_test_support folder)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  nemi_sources(sources "${PROJECT_SOURCE_DIR}/tests" "support/${folder}" "")
  set(name nemi_test_support_${folder})
  add_library(${name} OBJECT ${sources})
  target_include_directories(${name} PUBLIC "${PROJECT_SOURCE_DIR}/tests")
  target_link_libraries(${name} PUBLIC nemi_options ${ARG_DEPS} GTest::gmock GTest::gtest)
  target_compile_options(${name} PRIVATE ${NEMI_TEST_OPTIMIZATION})
endfunction()

# nemi_test_suite(NAME DIRS dir... [EXCLUDE dir...] [DEPS target...]
#   [SLOW suite...] [ALONE suite...] [OWN_PROCESS suite...] [TIMED suite...])
# One GoogleTest program made of every test under the given folders (relative
# to tests/) but the excluded ones. Its suites become CTest tests
# (cmake/NemiTestGroups.cmake): the quick ones in groups that share a
# process; SLOW names the suites whose cases take seconds each (a private X
# server, other programs), which are split into shards and started first;
# ALONE those that need a process to themselves, one the suites before them
# left unchanged (a module loaded and unloaded); OWN_PROCESS those whose every
# case needs a process of its own (an application that must start in the
# case's own session bus or home); TIMED those among them whose cases time
# the GUI thread, which run with no other test beside them. The suites of a file that starts a
# private session bus or home run alone without being named: the process
# keeps the first session bus it connects to.
function(nemi_test_suite name)
  cmake_parse_arguments(ARG "" "" "DIRS;EXCLUDE;DEPS;SLOW;ALONE;OWN_PROCESS;TIMED" ${ARGN})
  nemi_sources(sources "${PROJECT_SOURCE_DIR}/tests" "${ARG_DIRS}" "${ARG_EXCLUDE}")
  if(NOT sources)
    return()
  endif()
  # Support folders compiled once (nemi_test_support) are linked, not compiled
  # again; their headers are left out too, or moc would build their classes twice.
  set(support "")
  foreach(dir IN LISTS ARG_DIRS)
    # The match is read in a second if(): a variable in the condition is
    # expanded before the condition's own MATCHES sets it.
    if(NOT dir MATCHES "^support/([^/]+)$")
      continue()
    endif()
    if(TARGET nemi_test_support_${CMAKE_MATCH_1})
      list(APPEND support nemi_test_support_${CMAKE_MATCH_1})
      list(FILTER sources EXCLUDE REGEX "^${PROJECT_SOURCE_DIR}/tests/${dir}/")
    endif()
  endforeach()
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${support})
  target_include_directories(${name} PRIVATE "${PROJECT_SOURCE_DIR}/tests")
  target_compile_definitions(${name} PRIVATE
    NEMI_TEST_DATA_DIR="${PROJECT_SOURCE_DIR}/tests/data")
  target_link_libraries(${name} PRIVATE nemi_options ${ARG_DEPS} GTest::gmock GTest::gtest_main)
  target_compile_options(${name} PRIVATE ${NEMI_TEST_OPTIMIZATION})
  nemi_x11_fixtures(x11 "${sources}")
  nemi_private_session_suites(private "${sources}")
  nemi_test_groups(${name} "${ARG_SLOW};${x11}" "${ARG_ALONE};${private}" "${ARG_OWN_PROCESS}" "${ARG_TIMED}")
endfunction()

# The test suites of those of `sources` that start a private session bus or
# home (support/platform).
function(nemi_private_session_suites out sources)
  set(found "")
  foreach(source IN LISTS sources)
    if(NOT source MATCHES "\\.cpp$")
      continue()
    endif()
    file(STRINGS "${source}" private REGEX "PrivateSessionBus|PrivateHome" LIMIT_COUNT 1)
    if(NOT private)
      continue()
    endif()
    file(STRINGS "${source}" tests REGEX "^TEST(_F|_P)?\\(")
    foreach(test IN LISTS tests)
      if(test MATCHES "^TEST(_F|_P)?\\(([A-Za-z0-9_]+),")
        list(APPEND found ${CMAKE_MATCH_2})
      endif()
    endforeach()
  endforeach()
  list(REMOVE_DUPLICATES found)
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# The test fixtures among `sources` that run on a private X server: those
# derived, at any depth, from X11Test (support/overlay/X11Session.h).
function(nemi_x11_fixtures out sources)
  set(bases X11Test DesktopTest)
  set(pairs "")
  foreach(source IN LISTS sources)
    set(declaration "^class ([A-Za-z0-9_]+) : public (::)?([A-Za-z0-9_]+::)*([A-Za-z0-9_]+)")
    file(STRINGS "${source}" lines REGEX "${declaration}")
    foreach(line IN LISTS lines)
      if(line MATCHES "${declaration}")
        list(APPEND pairs "${CMAKE_MATCH_1}=${CMAKE_MATCH_4}")
      endif()
    endforeach()
  endforeach()
  set(found "")
  set(grown TRUE)
  while(grown)
    set(grown FALSE)
    foreach(pair IN LISTS pairs)
      string(REPLACE "=" ";" pair "${pair}")
      list(GET pair 0 fixture)
      list(GET pair 1 base)
      if(base IN_LIST bases AND NOT fixture IN_LIST bases)
        list(APPEND bases ${fixture})
        list(APPEND found ${fixture})
        set(grown TRUE)
      endif()
    endforeach()
  endwhile()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# Lists the program's tests when CTest starts and the program has changed
# since the last listing, as gtest_discover_tests does before its tests run.
function(nemi_test_groups name slow alone own_process timed)
  set(base "${CMAKE_CURRENT_BINARY_DIR}/${name}")
  set(program "$<TARGET_FILE:${name}>")
  # Estimates from a CI run (cmake/NemiTestGroups.cmake): an offscreen case
  # takes a tenth of a second, a case on a private X server two seconds; no
  # shard of a suite should take more than half a minute.
  file(GENERATE OUTPUT "${base}_tests_include.cmake" CONTENT
"if(EXISTS \"${program}\")
  if(NOT EXISTS \"${base}_tests.cmake\" OR
     NOT \"${base}_tests.cmake\" IS_NEWER_THAN \"${program}\" OR
     NOT \"${base}_tests.cmake\" IS_NEWER_THAN \"\${CMAKE_CURRENT_LIST_FILE}\")
    include([==[${NEMI_TEST_GROUPS_SCRIPT}]==])
    nemi_write_test_groups(PROGRAM [==[${program}]==] OUT [==[${base}_tests.cmake]==]
      TARGET ${name} ENVIRONMENT QT_QPA_PLATFORM=offscreen
      SLOW ${slow} ALONE ${alone} OWN_PROCESS ${own_process} TIMED ${timed}
      CASE_MS 100 SLOW_CASE_MS 2000 SHARD_MS 30000)
  endif()
  include(\"${base}_tests.cmake\")
else()
  add_test(${name}_NOT_BUILT ${name}_NOT_BUILT)
endif()
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${base}_tests_include.cmake")
endfunction()

# nemi_benchmark(NAME SOURCES file... [DEPS target...])
function(nemi_benchmark name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE nemi_options ${ARG_DEPS} benchmark::benchmark)
endfunction()
