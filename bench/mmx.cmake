# Each MMX routine beside the plain loop of its slot (or the plain fill or
# colour replacement it stands for), in one run.
if(TARGET kvz_gfx_mmx AND TARGET kvz_gfx_screen AND TARGET kvz_gfx_blit)
    add_executable(bench_mmx ${CMAKE_CURRENT_LIST_DIR}/mmx_bench.cpp)
    target_link_libraries(bench_mmx PRIVATE kvz_gfx_engine kvz_gfx_blit kvz_gfx_screen
        $<TARGET_NAME_IF_EXISTS:kvz_gfx_graphlib> $<TARGET_NAME_IF_EXISTS:kvz_gfx_primitives>
        kvz_gfx_mmx /usr/lib/i386-linux-gnu/libbenchmark.so Threads::Threads)
endif()
