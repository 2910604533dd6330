# Speed of the channel-blend and tint loops against the plain copy and the
# global-alpha blend of the same rectangle.
if(TARGET kvz_gfx_blit)
    add_executable(bench_blit_channel
        ${CMAKE_CURRENT_LIST_DIR}/blit_channel_bench.cpp
        ${CMAKE_CURRENT_LIST_DIR}/blit_bench_env.cpp
        $<TARGET_OBJECTS:kvz_gfx_blit>)
    target_include_directories(bench_blit_channel PRIVATE
        $<TARGET_PROPERTY:kvz_gfx_blit,INTERFACE_INCLUDE_DIRECTORIES> /usr/include)
    target_link_libraries(bench_blit_channel PRIVATE
        /usr/lib/i386-linux-gnu/libbenchmark.so Threads::Threads)
endif()
