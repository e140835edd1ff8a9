# Plans the shards of one test program and adds them as tests. CTest runs this each time it reads the test list,
# through the file TestShards.cmake generates per program, which sets:
#   SHARD_PROGRAM  the program's name with its architecture (QuendleTests-x64)
#   SHARD_COMMAND  the command that starts it (the emulator, then the program)
#   SHARD_FOLDER   the folder the shards run in
#   SHARD_LOG      CTest's log of its last run, which holds each test's wall time
#   SHARD_SEEDS    the times checked in with the sources, for a build tree that has measured nothing yet
#   SHARD_SUFFIX   the architecture's suffix of the program names (-x64)
#   SHARD_RUNNER   the script that runs a shard with its output in a file (RunShard.sh)
#
# Every shard writes the test framework's XML report into shard-times/ below SHARD_FOLDER. When CTest starts next,
# the reports of every program are folded into one file per program, <program>.times, with lines
#   startup <ms>        what a shard costs besides its tests (starting Wine, the engine, the framework)
#   shards <n>          how many shards the last plan made
#   suite <ms> <name>   what each test suite took, in the order the suites ran
# and the reports are removed. A program's suites are replaced when every shard of the last plan reported, and
# updated one by one otherwise.
#
# The plan: each program starts as one shard; the program whose shard ends last gets one more shard while that
# shortens the estimated run of all programs on the available processors (CTEST_PARALLEL_LEVEL, or the processors
# this process may use). A program's suites are then cut, in the order they run, into that many runs of even work,
# so that a shard meets its suites in the same order, with the same neighbours, as a run of the whole program. The
# shard with the least work also runs every test no other shard lists: tests added since the last run (and suites
# renamed) run there and are measured for the next plan. A build tree that has no times of a program yet (a new
# clone) starts from the program's times in SHARD_SEEDS; a program with no times at all runs whole, as one shard.
#
# Each shard's time-out follows from its estimated length (see SHARD_TIMEOUT_FACTOR below), and the program is told
# a limit a little below it, at which it ends its run naming the test that was running, and the limit on a stretch
# without any test ending, at which it names the running test as hung.

cmake_policy(VERSION 3.25)

set(SHARD_TIMES ${SHARD_FOLDER}/shard-times)
set(SHARD_DEFAULT_STARTUP_MS 3000)
# A shard's time-out: this many times its estimated length, so that a machine several times slower than the one that
# measured it (two cores, other work beside it, the 32-bit programs emulated) still ends its run, and never less than
# the least time-out; a program with no times at all runs whole under the time-out for the unmeasured, which the shard
# running the unlisted tests also gets (the length CI allows a whole test run). The program itself stops a little
# earlier (the margin), naming the test it was running (tests/TestTimeLimit.h). A hung test is caught long before
# that: the program stops when no test has ended for the stall limit, several times the longest single test (160 s,
# a 32-bit crash dump test on eight cores of a machine at a load of 30); the least time-out leaves room for it.
set(SHARD_TIMEOUT_FACTOR 10)
set(SHARD_STALL_LIMIT_S 1200)
set(SHARD_LEAST_TIMEOUT_S 1800)
set(SHARD_UNMEASURED_TIMEOUT_S 5400)
set(SHARD_LIMIT_MARGIN_S 30)

# "12.345" (seconds) as whole milliseconds.
function(seconds_to_ms seconds result)
    if(NOT seconds MATCHES "^([0-9]+)(\\.([0-9]*))?$")
        set(${result} 0 PARENT_SCOPE)
        return()
    endif()
    set(whole ${CMAKE_MATCH_1})
    string(SUBSTRING "${CMAKE_MATCH_3}000" 0 3 fraction)
    string(REGEX REPLACE "^0+([0-9])" "\\1" fraction "${fraction}")
    math(EXPR ms "${whole} * 1000 + ${fraction}")
    set(${result} ${ms} PARENT_SCOPE)
endfunction()

# NUMBER zero-padded to ten digits, so that text order is number order.
function(pad_ms number result)
    string(LENGTH "${number}" length)
    math(EXPR zeros "10 - ${length}")
    string(REPEAT "0" ${zeros} padding)
    set(${result} "${padding}${number}" PARENT_SCOPE)
endfunction()

# Reads <program>.times into startup_ms, shard_count and suites (a list of "<padded ms>|<name>"), in the caller.
function(read_times program)
    set(startup "")
    set(count 0)
    set(entries "")
    set(file ${SHARD_TIMES}/${program}.times)
    if(EXISTS ${file})
        file(STRINGS ${file} lines)
        foreach(line ${lines})
            if(line MATCHES "^startup ([0-9]+)$")
                set(startup ${CMAKE_MATCH_1})
            elseif(line MATCHES "^shards ([0-9]+)$")
                set(count ${CMAKE_MATCH_1})
            elseif(line MATCHES "^suite ([0-9]+) (.+)$")
                pad_ms(${CMAKE_MATCH_1} ms)
                list(APPEND entries "${ms}|${CMAKE_MATCH_2}")
            endif()
        endforeach()
    endif()
    set(startup_ms "${startup}" PARENT_SCOPE)
    set(shard_count ${count} PARENT_SCOPE)
    set(suites "${entries}" PARENT_SCOPE)
endfunction()

function(write_times program startup count entries)
    set(text "")
    if(NOT startup STREQUAL "")
        string(APPEND text "startup ${startup}\n")
    endif()
    string(APPEND text "shards ${count}\n")
    foreach(entry ${entries})
        string(REGEX MATCH "^0*([0-9]+)\\|(.*)$" matched "${entry}")
        string(APPEND text "suite ${CMAKE_MATCH_1} ${CMAKE_MATCH_2}\n")
    endforeach()
    file(WRITE ${SHARD_TIMES}/${program}.times "${text}")
endfunction()

# The wall time in milliseconds of each test of CTest's last run, as variables wall_<test name> in the caller.
macro(read_wall_times)
    if(EXISTS "${SHARD_LOG}")
        file(STRINGS "${SHARD_LOG}" log_lines REGEX "^[0-9]+/[0-9]+ Test: |^Test time = ")
        set(log_test "")
        foreach(line ${log_lines})
            if(line MATCHES "^[0-9]+/[0-9]+ Test: (.+)$")
                set(log_test "${CMAKE_MATCH_1}")
            elseif(line MATCHES "^Test time = +([0-9.]+) sec" AND NOT log_test STREQUAL "")
                seconds_to_ms(${CMAKE_MATCH_1} "wall_${log_test}")
                set(log_test "")
            endif()
        endforeach()
    endif()
endmacro()

# Folds the reports of PROGRAM's last run into its times file and removes them.
function(fold_reports program)
    file(GLOB found ${SHARD_TIMES}/${program}.shard*.xml)
    if(NOT found)
        return()
    endif()
    read_times(${program})
    read_wall_times()

    # In shard order, which is the order of the suites' runs.
    list(LENGTH found report_count)
    set(reports "")
    set(index 0)
    while(index LESS 10000 AND report_count GREATER 0)
        set(report ${SHARD_TIMES}/${program}.shard${index}.xml)
        if(report IN_LIST found)
            list(APPEND reports ${report})
            math(EXPR report_count "${report_count} - 1")
        endif()
        math(EXPR index "${index} + 1")
    endwhile()
    list(LENGTH reports report_count)

    set(names "")
    if(NOT report_count EQUAL shard_count)
        # Not every shard reported: the suites measured before stay, updated by the new reports.
        foreach(entry ${suites})
            string(REGEX MATCH "^([0-9]+)\\|(.*)$" matched "${entry}")
            list(APPEND names "${CMAKE_MATCH_2}")
            set("ms_${CMAKE_MATCH_2}" ${CMAKE_MATCH_1})
        endforeach()
    endif()

    set(startup_total 0)
    set(startup_samples 0)
    foreach(report ${reports})
        file(STRINGS ${report} lines REGEX "<testsuites? ")
        set(run_ms "")
        foreach(line ${lines})
            if(line MATCHES "<testsuite name=\"([^\"]+)\".* time=\"([0-9.]+)\"")
                set(name "${CMAKE_MATCH_1}")
                seconds_to_ms(${CMAKE_MATCH_2} ms)
                pad_ms(${ms} ms)
                if(NOT name IN_LIST names)
                    list(APPEND names "${name}")
                endif()
                set("ms_${name}" ${ms})
            elseif(line MATCHES "<testsuites .* time=\"([0-9.]+)\"")
                seconds_to_ms(${CMAKE_MATCH_1} run_ms)
            endif()
        endforeach()
        cmake_path(GET report STEM LAST_ONLY shard)
        set(wall "${wall_${shard}}")
        if(NOT wall STREQUAL "" AND NOT run_ms STREQUAL "")
            if(wall GREATER run_ms)
                math(EXPR startup_total "${startup_total} + ${wall} - ${run_ms}")
                math(EXPR startup_samples "${startup_samples} + 1")
            endif()
        endif()
    endforeach()

    set(entries "")
    foreach(name ${names})
        list(APPEND entries "${ms_${name}}|${name}")
    endforeach()
    if(startup_samples GREATER 0)
        math(EXPR startup_ms "${startup_total} / ${startup_samples}")
    endif()
    write_times(${program} "${startup_ms}" ${shard_count} "${entries}")
    file(REMOVE ${found})
endfunction()

# The estimated length of a program's run in COUNT shards: its longest suite or an even share of its work, whichever
# is more, plus the start of a shard.
function(estimate_span program count result)
    math(EXPR share "(${work_${program}} + ${count} - 1) / ${count}")
    if(share LESS ${longest_${program}})
        set(share ${longest_${program}})
    endif()
    math(EXPR span "${share} + ${startup_${program}}")
    set(${result} ${span} PARENT_SCOPE)
endfunction()

# The estimated length of the whole run with the current shard counts: the longest program, or all the work spread
# over the processors, whichever is more.
function(estimate_run result slowest_result)
    set(total 0)
    set(longest 0)
    set(slowest "")
    foreach(program ${measured})
        estimate_span(${program} ${shards_${program}} span)
        math(EXPR total "${total} + ${work_${program}} + ${shards_${program}} * ${startup_${program}}")
        if(span GREATER longest)
            set(longest ${span})
            set(slowest ${program})
        endif()
    endforeach()
    math(EXPR spread "(${total} + ${processors} - 1) / ${processors}")
    if(spread GREATER longest)
        set(longest ${spread})
    endif()
    set(${result} ${longest} PARENT_SCOPE)
    set(${slowest_result} ${slowest} PARENT_SCOPE)
endfunction()

# Adds shard INDEX of the program, running the tests FILTER selects (all when empty), with its estimated cost in
# milliseconds (0: not measured). OPEN is true for the shard that also runs the tests no other shard lists.
function(add_shard index filter cost_ms open)
    set(name ${SHARD_PROGRAM}.shard${index})
    # Through the runner, which keeps the shard's output from the programs the shard's own programs start.
    add_test(${name} /bin/sh ${SHARD_RUNNER} shard-output/${name}.txt ${SHARD_COMMAND}
             --gtest_output=xml:shard-times/${name}.xml)
    math(EXPR seconds "(${cost_ms} + 999) / 1000")
    if(cost_ms EQUAL 0)
        set(timeout ${SHARD_UNMEASURED_TIMEOUT_S})
    else()
        math(EXPR timeout "${seconds} * ${SHARD_TIMEOUT_FACTOR}")
        if(timeout LESS SHARD_LEAST_TIMEOUT_S)
            set(timeout ${SHARD_LEAST_TIMEOUT_S})
        endif()
    endif()
    # Tests added since the times were measured run in the open shard, and nothing tells how long they take: it gets
    # the time-out of the unmeasured.
    if(open AND timeout LESS SHARD_UNMEASURED_TIMEOUT_S)
        set(timeout ${SHARD_UNMEASURED_TIMEOUT_S})
    endif()
    math(EXPR limit "${timeout} - ${SHARD_LIMIT_MARGIN_S}")
    set(environment "WINEDEBUG=-all" "DUSKHOLD_TEST_TIME_LIMIT=${limit}"
        "DUSKHOLD_TEST_STALL_LIMIT=${SHARD_STALL_LIMIT_S}")
    if(NOT filter STREQUAL "")
        list(APPEND environment "GTEST_FILTER=${filter}")
    endif()
    set_tests_properties(${name} PROPERTIES
        WORKING_DIRECTORY "${SHARD_FOLDER}"
        ENVIRONMENT "${environment}"
        COST ${seconds}
        TIMEOUT ${timeout}
        FAIL_REGULAR_EXPRESSION "\\[  FAILED  \\]")
endfunction()

# ---------------------------------------------------------------------------------------------------------------------
file(MAKE_DIRECTORY ${SHARD_TIMES})

# Times measured elsewhere, for the programs of this architecture this build tree has not measured yet.
file(GLOB seeds ${SHARD_SEEDS}/*${SHARD_SUFFIX}.times)
foreach(seed ${seeds})
    cmake_path(GET seed FILENAME name)
    if(NOT EXISTS ${SHARD_TIMES}/${name})
        file(COPY_FILE ${seed} ${SHARD_TIMES}/${name})
    endif()
endforeach()

if(DEFINED ENV{CTEST_PARALLEL_LEVEL} AND "$ENV{CTEST_PARALLEL_LEVEL}" MATCHES "^[1-9][0-9]*$")
    set(processors $ENV{CTEST_PARALLEL_LEVEL})
else()
    execute_process(COMMAND nproc OUTPUT_VARIABLE processors OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    if(NOT processors MATCHES "^[1-9][0-9]*$")
        cmake_host_system_information(RESULT processors QUERY NUMBER_OF_LOGICAL_CORES)
    endif()
endif()

# Every program's reports first, so that all plans of this run see the same times.
file(GLOB files RELATIVE ${SHARD_TIMES} ${SHARD_TIMES}/*.shard*.xml ${SHARD_TIMES}/*.times)
set(programs "")
foreach(file ${files})
    if(file MATCHES "^(.+)\\.shard[0-9]+\\.xml$" OR file MATCHES "^(.+)\\.times$")
        if(NOT CMAKE_MATCH_1 IN_LIST programs)
            list(APPEND programs ${CMAKE_MATCH_1})
        endif()
    endif()
endforeach()
set(measured "")
foreach(program ${programs})
    fold_reports(${program})
    read_times(${program})
    if(NOT suites)
        continue()
    endif()
    list(APPEND measured ${program})
    set(work_${program} 0)
    set(longest_${program} 0)
    foreach(entry ${suites})
        string(REGEX MATCH "^0*([0-9]+)\\|" matched "${entry}")
        math(EXPR work_${program} "${work_${program}} + ${CMAKE_MATCH_1}")
        if(CMAKE_MATCH_1 GREATER ${longest_${program}})
            set(longest_${program} ${CMAKE_MATCH_1})
        endif()
    endforeach()
    list(LENGTH suites suite_count_${program})
    set(startup_${program} ${startup_ms})
    if(startup_ms STREQUAL "")
        set(startup_${program} ${SHARD_DEFAULT_STARTUP_MS})
    endif()
    set(shards_${program} 1)
endforeach()

read_times(${SHARD_PROGRAM})
if(NOT SHARD_PROGRAM IN_LIST measured)
    add_shard(0 "" 0 TRUE)
    write_times(${SHARD_PROGRAM} "${startup_ms}" 1 "${suites}")
    return()
endif()

# Shard counts: one more for the program that ends last, while that shortens the run.
estimate_run(run slowest)
while(${shards_${slowest}} LESS ${suite_count_${slowest}})
    math(EXPR shards_${slowest} "${shards_${slowest}} + 1")
    estimate_run(shorter next)
    if(NOT shorter LESS run)
        math(EXPR shards_${slowest} "${shards_${slowest}} - 1")
        break()
    endif()
    set(run ${shorter})
    set(slowest ${next})
endwhile()
set(count ${shards_${SHARD_PROGRAM}})

if(count EQUAL 1)
    math(EXPR cost "${work_${SHARD_PROGRAM}} + ${startup_${SHARD_PROGRAM}}")
    add_shard(0 "" ${cost} TRUE)
    write_times(${SHARD_PROGRAM} "${startup_ms}" 1 "${suites}")
    return()
endif()

# The suites' times in run order.
set(times "")
foreach(entry ${suites})
    string(REGEX MATCH "^0*([0-9]+)\\|" matched "${entry}")
    list(APPEND times ${CMAKE_MATCH_1})
endforeach()

# How many runs of at most LIMIT milliseconds the suites make, cut in order.
function(count_runs limit result)
    set(runs 1)
    set(load 0)
    foreach(ms ${times})
        math(EXPR load "${load} + ${ms}")
        if(load GREATER limit)
            math(EXPR runs "${runs} + 1")
            set(load ${ms})
        endif()
    endforeach()
    set(${result} ${runs} PARENT_SCOPE)
endfunction()

# The least limit that cuts the suites into no more than COUNT runs: between the longest suite and all the work.
set(low ${longest_${SHARD_PROGRAM}})
set(high ${work_${SHARD_PROGRAM}})
while(low LESS high)
    math(EXPR middle "(${low} + ${high}) / 2")
    count_runs(${middle} runs)
    if(runs GREATER count)
        math(EXPR low "${middle} + 1")
    else()
        set(high ${middle})
    endif()
endwhile()

# The runs, in order: each shard's suites as filter patterns, and its work.
set(shard 0)
set(load_0 0)
set(patterns_0 "")
foreach(entry ${suites})
    string(REGEX MATCH "^0*([0-9]+)\\|(.*)$" matched "${entry}")
    set(ms ${CMAKE_MATCH_1})
    set(name "${CMAKE_MATCH_2}")
    math(EXPR load "${load_${shard}} + ${ms}")
    if(load GREATER low)
        math(EXPR shard "${shard} + 1")
        set(load_${shard} 0)
        set(patterns_${shard} "")
    endif()
    math(EXPR load_${shard} "${load_${shard}} + ${ms}")
    list(APPEND patterns_${shard} "${name}.*")
endforeach()
set(last ${shard})
math(EXPR count "${last} + 1")

# The shard with the least work also runs whatever the others do not list.
set(rest 0)
foreach(shard RANGE ${last})
    if(NOT ${load_${shard}} GREATER ${load_${rest}})
        set(rest ${shard})
    endif()
endforeach()
set(listed "")
foreach(shard RANGE ${last})
    if(NOT shard EQUAL rest)
        list(APPEND listed ${patterns_${shard}})
    endif()
endforeach()
foreach(shard RANGE ${last})
    if(shard EQUAL rest)
        string(JOIN ":" filter ${listed})
        set(filter "*-${filter}")
    else()
        string(JOIN ":" filter ${patterns_${shard}})
    endif()
    math(EXPR cost "${load_${shard}} + ${startup_${SHARD_PROGRAM}}")
    set(open FALSE)
    if(shard EQUAL rest)
        set(open TRUE)
    endif()
    add_shard(${shard} "${filter}" ${cost} ${open})
endforeach()
write_times(${SHARD_PROGRAM} "${startup_ms}" ${count} "${suites}")
