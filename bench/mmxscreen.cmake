# MMX screen composition benchmarks: normal2x and Scale2x of a 640x480
# screen at 8, 16 and 32 bits, MMX beside plain beside memcpy of the same
# output bytes.
if(TARGET kvz_gfx_screen AND TARGET kvz_gfx_screen_mmx)
    add_executable(bench_mmxscreen
        ${CMAKE_CURRENT_LIST_DIR}/mmxscreen_bench.cpp
        ${PROJECT_SOURCE_DIR}/graphics2D/screen/tests/env_stub.cpp
        $<TARGET_OBJECTS:kvz_gfx_screen>
        $<TARGET_OBJECTS:kvz_gfx_screen_mmx>)
    target_include_directories(bench_mmxscreen PRIVATE
        $<TARGET_PROPERTY:kvz_gfx_screen_mmx,INTERFACE_INCLUDE_DIRECTORIES>)
    target_link_libraries(bench_mmxscreen PRIVATE
        /usr/lib/i386-linux-gnu/libbenchmark.so Threads::Threads)
endif()
