# Arithmetic blend benchmarks: additive, multiply and screen blits of a
# 64x64 sprite against pixman's ADD, MULTIPLY and SCREEN.
if(TARGET kvz_gfx_blit)
    pkg_check_modules(KVZ_ARITH_BENCH REQUIRED IMPORTED_TARGET pixman-1)
    add_executable(bench_arithmetic
        ${CMAKE_CURRENT_LIST_DIR}/arithmetic_bench.cpp
        ${CMAKE_CURRENT_LIST_DIR}/blit_bench_env.cpp
        $<TARGET_OBJECTS:kvz_gfx_blit>)
    target_include_directories(bench_arithmetic PRIVATE
        $<TARGET_PROPERTY:kvz_gfx_blit,INTERFACE_INCLUDE_DIRECTORIES> /usr/include)
    target_link_libraries(bench_arithmetic PRIVATE
        /usr/lib/i386-linux-gnu/libbenchmark.so PkgConfig::KVZ_ARITH_BENCH Threads::Threads)
endif()
