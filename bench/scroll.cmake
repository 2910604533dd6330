# Scroll benchmarks: a full-screen two-plane parallax window at 640x480 in
# 32 bits, per frame (incremental refill and drawing), against memcpy of
# the same screen bytes.
if(TARGET KVZ_mod_scroll2D AND TARGET KVZ_mod_graphics2D)
    add_executable(bench_scroll ${CMAKE_CURRENT_LIST_DIR}/scroll_bench.cpp ${KVZ_SCROLL_SOURCES})
    target_include_directories(bench_scroll PRIVATE ${PROJECT_SOURCE_DIR}/scroll2D)
    target_compile_options(bench_scroll PRIVATE ${KVZ_SCROLL_OPTIONS})
    target_link_libraries(bench_scroll PRIVATE kvzhost
        /usr/lib/i386-linux-gnu/libbenchmark.so Threads::Threads)
    add_dependencies(bench_scroll KVZ_mod_graphics2D)
endif()
