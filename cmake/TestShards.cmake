# Test programs run under CTest as shards: processes side by side, each running part of the program's tests.
# Starting a program under Wine takes seconds (far longer where 32-bit Wine runs emulated), so a process per test
# would cost more than the tests. How many shards a program gets and which test suites each runs is decided each
# time CTest starts (PlanTestShards.cmake), from the times the previous run of this build tree measured, so that the
# shards stay even as tests are added. A new build tree starts from the times in tests/shard-times/, copied there
# from a build tree's shard-times/ folder (build/<arch>/tests/shard-times/*.times) when the tests have changed much.

# Adds the test program TARGET (a GoogleTest program) as sharded tests named <target><arch>.shard<n>.
function(add_sharded_test target)
    set(program ${target}${ARCH_SUFFIX})
    set(script ${CMAKE_CURRENT_BINARY_DIR}/${program}.shards.cmake)
    file(GENERATE OUTPUT ${script} CONTENT
"set(SHARD_PROGRAM [==[${program}]==])
set(SHARD_COMMAND [==[${CMAKE_CROSSCOMPILING_EMULATOR};$<TARGET_FILE:${target}>]==])
set(SHARD_FOLDER [==[${CMAKE_CURRENT_BINARY_DIR}]==])
set(SHARD_LOG [==[${CMAKE_BINARY_DIR}/Testing/Temporary/LastTest.log]==])
set(SHARD_SEEDS [==[${CMAKE_SOURCE_DIR}/tests/shard-times]==])
set(SHARD_SUFFIX [==[${ARCH_SUFFIX}]==])
set(SHARD_RUNNER [==[${CMAKE_SOURCE_DIR}/cmake/RunShard.sh]==])
include([==[${CMAKE_SOURCE_DIR}/cmake/PlanTestShards.cmake]==])
")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${script})
endfunction()
