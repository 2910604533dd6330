# Path search across a 1024x1024 map with obstacles, in the four modes.
if(TARGET kvz_pathfind_core)
    add_executable(bench_pathfind
        ${CMAKE_CURRENT_LIST_DIR}/pathfind_bench.cpp
        $<TARGET_OBJECTS:kvz_pathfind_core>)
    target_include_directories(bench_pathfind PRIVATE
        $<TARGET_PROPERTY:kvz_pathfind_core,INTERFACE_INCLUDE_DIRECTORIES>)
    target_link_libraries(bench_pathfind PRIVATE
        /usr/lib/i386-linux-gnu/libbenchmark.so Threads::Threads)
endif()
