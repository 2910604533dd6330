# Mixing cost of the audio engine: 32 voices at 44.1 kHz.
find_library(KVZ_BENCHMARK_LIB benchmark PATHS /usr/lib/i386-linux-gnu NO_DEFAULT_PATH)
if(KVZ_BENCHMARK_LIB AND TARGET kvzfmodex)
    add_executable(bench_fmodex ${CMAKE_CURRENT_LIST_DIR}/fmodex_bench.cpp)
    target_link_libraries(bench_fmodex PRIVATE kvzfmodex ${KVZ_BENCHMARK_LIB} Threads::Threads)
endif()
