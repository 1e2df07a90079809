# Writes the CTest tests of one GoogleTest program. The quick suites share a
# few processes: they are dealt into groups of about SHARD_MS each (a
# --gtest_filter naming their suites), the costliest first, so that the
# sanitizers' start-up, which takes longer than most of these suites, is paid
# once per group instead of once per suite. A slow suite, or one that needs a
# process to itself (ALONE), is one test of its own (Suite.*). Included by CTest
# from the program's include file (nemi_test_suite) before the tests run,
# whenever the program is newer than the list written last time.
#
# A suite whose cases take long is split into shards of gtest's own sharding
# (GTEST_TOTAL_SHARDS, GTEST_SHARD_INDEX), so that on two cores no single
# process becomes the run's critical path; a suite of cases that each need a
# process of their own runs one case per test, as before.

# Read by CTest, which sets no policies of its own.
cmake_policy(VERSION 3.25)

# nemi_write_test_groups(PROGRAM exe OUT file TARGET name [ENVIRONMENT var=value...]
#   [OWN_PROCESS suite...] [SLOW suite...] [ALONE suite...] [TIMED suite...]
#   CASE_MS ms SLOW_CASE_MS ms SHARD_MS ms)
# TIMED names suites, each ALONE or OWN_PROCESS, whose cases time the GUI
# thread against the clock: they run while no other test does, since tests
# beside them starve the private X server the GUI thread waits on, which no
# measure taken in the test's own process can tell from its own stalls.
# The costs are estimates in milliseconds of one loaded CI core: CASE_MS for a
# case of an ordinary suite, SLOW_CASE_MS for one of a SLOW suite (one on a
# private X server), plus a second for the process's start. CTest starts the
# costliest tests first; a suite of more than SHARD_MS is sharded.
function(nemi_write_test_groups)
  cmake_parse_arguments(ARG "" "PROGRAM;OUT;TARGET;CASE_MS;SLOW_CASE_MS;SHARD_MS"
    "ENVIRONMENT;OWN_PROCESS;SLOW;ALONE;TIMED" ${ARGN})
  execute_process(COMMAND "${ARG_PROGRAM}" --gtest_list_tests
    TIMEOUT 60 OUTPUT_VARIABLE listing ERROR_VARIABLE errors RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${ARG_PROGRAM} could not list its tests (${result}):\n${listing}${errors}")
  endif()

  # The listing names a suite on an unindented line ("Suite." and perhaps a
  # comment on its type), its cases below it, indented (a case perhaps with a
  # comment on its parameter); gtest_main's greeting comes first.
  string(REPLACE ";" "\\;" listing "${listing}")
  string(REPLACE "\n" ";" lines "${listing}")
  set(suites "")
  set(suite "")
  foreach(line IN LISTS lines)
    if(line MATCHES "^([^ #][^ ]*)\\.( +#.*)?$")
      set(suite "${CMAKE_MATCH_1}")
      list(APPEND suites "${suite}")
      set(cases_${suite} "")
    elseif(suite AND line MATCHES "^  ([^ ]+)")
      list(APPEND cases_${suite} "${CMAKE_MATCH_1}")
    endif()
  endforeach()
  if(NOT suites)
    message(FATAL_ERROR "${ARG_PROGRAM} lists no tests:\n${listing}")
  endif()

  # A group is skipped only when each of its cases was: when none passed,
  # some were skipped and none failed (a failed case's list would follow).
  set(skipped "\\[  PASSED  \\] 0 tests\\.\n\\[  SKIPPED \\] [0-9]+ tests?, listed below:\n(\\[  SKIPPED \\] [^\n]*\n)*[ \n]*$")
  set(script "")
  set(quick "")
  set(quick_ms 0)
  foreach(suite IN LISTS suites)
    list(LENGTH cases_${suite} count)
    if(suite IN_LIST ARG_OWN_PROCESS)
      foreach(case IN LISTS cases_${suite})
        _nemi_test_group(script "${suite}.${case}" "${suite}.${case}" "${ARG_SLOW_CASE_MS}" "${ARG_ENVIRONMENT}")
        _nemi_timed(script "${suite}.${case}" "${suite}")
      endforeach()
      continue()
    endif()
    if(suite IN_LIST ARG_ALONE AND NOT suite IN_LIST ARG_SLOW)
      math(EXPR ms "${count} * ${ARG_CASE_MS}")
      _nemi_test_group(script "${suite}" "${suite}.*" "${ms}" "${ARG_ENVIRONMENT}")
      _nemi_timed(script "${suite}" "${suite}")
      continue()
    endif()
    if(suite IN_LIST ARG_TIMED)
      message(FATAL_ERROR "${suite} is TIMED, so it must be ALONE or OWN_PROCESS")
    endif()
    if(NOT suite IN_LIST ARG_SLOW)
      # Zero-padded, so that sorting the list as text sorts it by cost.
      math(EXPR ms "${count} * ${ARG_CASE_MS}")
      math(EXPR quick_ms "${quick_ms} + ${ms}")
      string(LENGTH "${ms}" digits)
      math(EXPR digits "12 - ${digits}")
      string(REPEAT "0" ${digits} padding)
      list(APPEND quick "${padding}${ms}=${suite}")
      continue()
    endif()
    math(EXPR ms "${count} * ${ARG_SLOW_CASE_MS}")
    math(EXPR shards "(${ms} + ${ARG_SHARD_MS} - 1) / ${ARG_SHARD_MS}")
    if(shards GREATER count)
      set(shards ${count})
    endif()
    if(shards LESS_EQUAL 1)
      _nemi_test_group(script "${suite}" "${suite}.*" "${ms}" "${ARG_ENVIRONMENT}")
      continue()
    endif()
    math(EXPR last "${shards} - 1")
    math(EXPR shard_ms "${ms} / ${shards}")
    foreach(index RANGE ${last})
      math(EXPR number "${index} + 1")
      _nemi_test_group(script "${suite}:${number}/${shards}" "${suite}.*" "${shard_ms}"
        "${ARG_ENVIRONMENT};GTEST_TOTAL_SHARDS=${shards};GTEST_SHARD_INDEX=${index}")
    endforeach()
  endforeach()

  # The quick suites, costliest first, each into the group that has the least
  # so far.
  if(quick)
    math(EXPR groups "(${quick_ms} + ${ARG_SHARD_MS} - 1) / ${ARG_SHARD_MS}")
    list(LENGTH quick count)
    if(groups GREATER count)
      set(groups ${count})
    elseif(groups LESS 1)
      set(groups 1)
    endif()
    math(EXPR last "${groups} - 1")
    foreach(index RANGE ${last})
      set(group_ms_${index} 0)
      set(group_filter_${index} "")
    endforeach()
    list(SORT quick ORDER DESCENDING)
    foreach(entry IN LISTS quick)
      string(REPLACE "=" ";" entry "${entry}")
      list(GET entry 0 ms)
      list(GET entry 1 suite)
      math(EXPR ms "${ms}")
      set(least 0)
      foreach(index RANGE ${last})
        if(group_ms_${index} LESS group_ms_${least})
          set(least ${index})
        endif()
      endforeach()
      math(EXPR group_ms_${least} "${group_ms_${least}} + ${ms}")
      if(group_filter_${least})
        string(APPEND group_filter_${least} ":")
      endif()
      string(APPEND group_filter_${least} "${suite}.*")
    endforeach()
    foreach(index RANGE ${last})
      math(EXPR number "${index} + 1")
      _nemi_test_group(script "${ARG_TARGET}:${number}/${groups}" "${group_filter_${index}}"
        "${group_ms_${index}}" "${ARG_ENVIRONMENT}")
    endforeach()
  endif()
  file(WRITE "${ARG_OUT}" "${script}")
endfunction()

# Appends to `script_var` the test `name` that runs the cases of `filter` in
# one process, with its cost (the estimate of its cases, in milliseconds) and
# time-out.
macro(_nemi_test_group script_var name filter ms environment)
  # A second for the start of a sanitizer process. The time-out only ends a
  # hang: ten times the estimate, never less than the five minutes a case had
  # on its own.
  math(EXPR _cost "(${ms} + 1000) / 1000")
  math(EXPR _timeout "${ms} / 100")
  if(_timeout LESS 300)
    set(_timeout 300)
  endif()
  string(APPEND ${script_var}
    "add_test([==[${name}]==] [==[${ARG_PROGRAM}]==] [==[--gtest_filter=${filter}]==])\n"
    "set_tests_properties([==[${name}]==] PROPERTIES COST ${_cost} TIMEOUT ${_timeout}"
    " LABELS [==[${ARG_TARGET}]==] ENVIRONMENT [==[${environment}]==]"
    " SKIP_REGULAR_EXPRESSION [==[${skipped}]==])\n")
  # A case that skips itself for want of a process of its own would pass
  # unseen in a group: its suite belongs in OWN_PROCESS.
  if(NOT "${filter}" STREQUAL "${name}")
    string(APPEND ${script_var} "set_tests_properties([==[${name}]==] PROPERTIES"
      " FAIL_REGULAR_EXPRESSION [==[[Nn]eeds a process of its own]==])\n")
  endif()
endmacro()

# Appends to `script_var` that the test `name`, of `suite`, runs with no other
# test beside it when the suite is TIMED; it is also labelled "timed", so
# that `make test` can run these after everything else has ended.
macro(_nemi_timed script_var name suite)
  if("${suite}" IN_LIST ARG_TIMED)
    string(APPEND ${script_var} "set_tests_properties([==[${name}]==] PROPERTIES RUN_SERIAL TRUE"
      " LABELS [==[${ARG_TARGET};timed]==])\n")
  endif()
endmacro()
