# Compile-time settings for every target of the build. Included before any target is made; the per-target part runs
# once every folder has added its targets, so new folders, programs and tools get the same settings without being
# listed anywhere:
# - unity builds: each target's sources are compiled in batches of a few files of one folder (CMake's own support,
#   one group per batch). A compiler message still names the original file and line. Batches never mix folders, so a
#   file added to one folder moves no other folder's batch, and only the sources of one folder must keep apart the
#   names they declare at file scope (anonymous namespaces, using-directives);
# - precompiled headers: <windows.h> and a few standard headers for every module, and the test framework's header
#   besides for the test programs, each built once per architecture and shared by all the targets of its kind;
# - test code (everything below tests/, and the test framework) carries minimal debug information (functions and
#   line tables, enough for backtraces) and is optimised at the first level: it is most of what the build compiles,
#   and the second level's extra passes over the test framework's macros cost a third more compile time for no test
#   that runs measurably faster (the code under test is the engine's and the game's, optimised as they ship). The
#   deliverables, tools and benchmarks keep full debug information and the second level.
#
# Configure with -DCMAKE_UNITY_BUILD=OFF to compile every source on its own.

if(NOT DEFINED CMAKE_UNITY_BUILD)
    set(CMAKE_UNITY_BUILD ON)
endif()
set(CMAKE_UNITY_BUILD_MODE GROUP)
set(UNITY_BATCH_SIZE 8 CACHE STRING "Most sources of one folder in one unity batch (0: the whole folder)")

set(TEST_CODE_OPTIONS -g1 -O1)

# Headers that (almost) every source includes; a source that does not include them sees them all the same.
set(SYSTEM_PRECOMPILED_HEADERS <windows.h> <cstdint> <cstring> <new>)
set(TEST_PRECOMPILED_HEADERS ${SYSTEM_PRECOMPILED_HEADERS} <gtest/gtest.h> <string> <vector>)

find_program(CCACHE_PROGRAM ccache)
if(CCACHE_PROGRAM)
    # Compilations that use a precompiled header are cached only with these relaxations (the header is included
    # with -include, and its macros and time stamps are part of it).
    set(CCACHE_LAUNCHER ${CMAKE_COMMAND} -E env CCACHE_SLOPPINESS=pch_defines,time_macros ${CCACHE_PROGRAM})
    set(CMAKE_CXX_COMPILER_LAUNCHER ${CCACHE_LAUNCHER})
    set(CMAKE_C_COMPILER_LAUNCHER ${CCACHE_LAUNCHER})
endif()

# Whether PATH lies in FOLDER or below it.
function(path_is_below path folder result)
    cmake_path(IS_PREFIX folder "${path}" NORMALIZE below)
    set(${result} ${below} PARENT_SCOPE)
endfunction()

# Every target defined in FOLDER and the folders below it, in the list named RESULT.
function(collect_targets folder result)
    set(all "")
    set(pending ${folder})
    while(pending)
        list(POP_FRONT pending current)
        get_property(targets DIRECTORY ${current} PROPERTY BUILDSYSTEM_TARGETS)
        get_property(subfolders DIRECTORY ${current} PROPERTY SUBDIRECTORIES)
        list(APPEND all ${targets})
        list(APPEND pending ${subfolders})
    endwhile()
    set(${result} ${all} PARENT_SCOPE)
endfunction()

# An object library that only builds a precompiled header for other targets to reuse. The compiler takes a
# precompiled header only where every macro defined when it was made is defined alike, so it is made with none of a
# target's own (such as a library's NAME_EXPORTS). Its one source is empty.
function(add_precompiled_headers name)
    set(source ${CMAKE_BINARY_DIR}/precompiled/${name}.cpp)
    file(CONFIGURE OUTPUT ${source} CONTENT "// Empty: ${name} only builds a precompiled header.\n")
    add_library(${name} OBJECT ${source})
    target_precompile_headers(${name} PRIVATE ${ARGN})
endfunction()

# Puts the C++ sources of TARGET into unity batches: the sources of each folder, in their order, split into as few
# batches of at most UNITY_BATCH_SIZE as possible, of even sizes.
function(group_unity_sources target)
    get_target_property(target_folder ${target} SOURCE_DIR)
    get_target_property(sources ${target} SOURCES)
    set(folders "")
    foreach(source ${sources})
        if(source MATCHES "^\\$<" OR NOT source MATCHES "\\.(cpp|cxx|cc)$")
            continue()
        endif()
        cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${target_folder} NORMALIZE OUTPUT_VARIABLE path)
        cmake_path(GET path PARENT_PATH folder)
        cmake_path(RELATIVE_PATH folder BASE_DIRECTORY ${CMAKE_SOURCE_DIR} OUTPUT_VARIABLE name)
        string(MAKE_C_IDENTIFIER "${name}" key)
        if(NOT key IN_LIST folders)
            list(APPEND folders ${key})
            set(folder_sources_${key} "")
        endif()
        list(APPEND folder_sources_${key} ${path})
    endforeach()
    foreach(key ${folders})
        list(LENGTH folder_sources_${key} count)
        set(batches 1)
        if(UNITY_BATCH_SIZE GREATER 0)
            math(EXPR batches "(${count} + ${UNITY_BATCH_SIZE} - 1) / ${UNITY_BATCH_SIZE}")
        endif()
        set(index 0)
        foreach(path ${folder_sources_${key}})
            math(EXPR batch "${index} * ${batches} / ${count}")
            set_source_files_properties(${path} TARGET_DIRECTORY ${target}
                PROPERTIES UNITY_GROUP ${key}_${batch})
            math(EXPR index "${index} + 1")
        endforeach()
    endforeach()
endfunction()

function(apply_build_settings)
    collect_targets(${CMAKE_SOURCE_DIR} targets)

    add_precompiled_headers(SystemHeaders ${SYSTEM_PRECOMPILED_HEADERS})
    if(TARGET gtest)
        add_precompiled_headers(TestHeaders ${TEST_PRECOMPILED_HEADERS})
        target_link_libraries(TestHeaders PRIVATE gtest)
        target_compile_options(TestHeaders PRIVATE ${TEST_CODE_OPTIONS})
    endif()

    foreach(target ${targets})
        get_target_property(type ${target} TYPE)
        if(NOT type MATCHES "^(EXECUTABLE|SHARED_LIBRARY|STATIC_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY)$")
            continue()
        endif()
        get_target_property(folder ${target} SOURCE_DIR)
        path_is_below(${folder} ${CMAKE_SOURCE_DIR}/tests test_code)
        set(test_framework OFF)
        if(DEFINED GTEST_SOURCE_DIR)
            path_is_below(${folder} ${GTEST_SOURCE_DIR} test_framework)
        endif()
        get_target_property(libraries ${target} LINK_LIBRARIES)

        if(test_code OR test_framework)
            target_compile_options(${target} PRIVATE ${TEST_CODE_OPTIONS})
        endif()
        # The test framework is one source that includes its own header.
        if(test_framework)
            set_target_properties(${target} PROPERTIES UNITY_BUILD OFF)
            continue()
        endif()

        # A precompiled header serves only targets compiled with the same debug information and the same machine
        # options (a program of its own entry, -municode, compiles without one).
        get_target_property(options ${target} COMPILE_OPTIONS)
        set(machine_options "${options}")
        list(FILTER machine_options INCLUDE REGEX "^-m")
        set(precompiled "")
        if(NOT test_code)
            set(precompiled SystemHeaders)
        elseif(TARGET TestHeaders AND "gtest" IN_LIST libraries)
            set(precompiled TestHeaders)
        endif()
        if(precompiled AND NOT machine_options)
            target_precompile_headers(${target} REUSE_FROM ${precompiled})
        endif()

        get_target_property(unity ${target} UNITY_BUILD)
        if(unity)
            group_unity_sources(${target})
            # In a batch every source is an included file, and the compiler warns about each class in an anonymous
            # namespace that another class derives from (test fixtures) as it would in a header.
            target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
        endif()
    endforeach()
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL apply_build_settings)
