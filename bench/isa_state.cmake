# Each family member in a fresh process and after 256-bit code, for the
# AVX2 and the SSE2 kernel sets.
if(TARGET kvz_gfx_blit)
    add_executable(bench_isa_state
        ${CMAKE_CURRENT_LIST_DIR}/isa_state_bench.cpp
        ${CMAKE_CURRENT_LIST_DIR}/blit_bench_env.cpp
        $<TARGET_OBJECTS:kvz_gfx_blit>)
    target_include_directories(bench_isa_state PRIVATE
        $<TARGET_PROPERTY:kvz_gfx_blit,INTERFACE_INCLUDE_DIRECTORIES> /usr/include)
    target_link_libraries(bench_isa_state PRIVATE /usr/lib/i386-linux-gnu/libbenchmark.so)
endif()
