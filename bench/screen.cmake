# Screen composition benchmarks: 32-bit normal2x and Scale2x of a 640x480
# screen against memcpy of the same output bytes.
if(TARGET kvz_gfx_screen)
    add_executable(bench_screen
        ${CMAKE_CURRENT_LIST_DIR}/screen_bench.cpp
        ${PROJECT_SOURCE_DIR}/graphics2D/screen/tests/env_stub.cpp
        $<TARGET_OBJECTS:kvz_gfx_screen>)
    target_include_directories(bench_screen PRIVATE
        $<TARGET_PROPERTY:kvz_gfx_screen,INTERFACE_INCLUDE_DIRECTORIES>)
    target_link_libraries(bench_screen PRIVATE
        /usr/lib/i386-linux-gnu/libbenchmark.so Threads::Threads)
endif()
