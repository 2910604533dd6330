# The graphics module's whole frame through the host (queueing, sorting,
# restore, blits, dirty zones, composition) with 100, 1,000 and 10,000
# sprite processes on a 640x480 32-bit screen.
if(TARGET KVZ_mod_graphics2D)
    add_executable(bench_frame ${CMAKE_CURRENT_LIST_DIR}/frame_bench.cpp)
    target_link_libraries(bench_frame PRIVATE kvzhost
        /usr/lib/i386-linux-gnu/libbenchmark.so Threads::Threads)
    add_dependencies(bench_frame KVZ_mod_graphics2D)
endif()
