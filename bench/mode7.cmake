# Mode 7 floor benchmarks: a 640x480 32-bit view drawn per frame, with and
# without fog, through the stand-in host and the module libraries.
if(TARGET KVZ_mod_mode72D AND TARGET kvzhost)
    add_executable(bench_mode7 ${CMAKE_CURRENT_LIST_DIR}/mode7_bench.cpp)
    target_link_libraries(bench_mode7 PRIVATE kvzhost /usr/lib/i386-linux-gnu/libbenchmark.so Threads::Threads)
    add_dependencies(bench_mode7 KVZ_mod_graphics2D KVZ_mod_mode72D)
endif()
