# Blitter benchmarks against memcpy, SDL 1.2, pixman and SDL_gfx.
if(TARGET kvz_gfx_blit)
    pkg_check_modules(KVZ_BLIT_BENCH REQUIRED IMPORTED_TARGET sdl pixman-1 SDL_gfx)
    add_executable(bench_blit
        ${CMAKE_CURRENT_LIST_DIR}/blit_bench.cpp
        ${CMAKE_CURRENT_LIST_DIR}/blit_bench_env.cpp
        $<TARGET_OBJECTS:kvz_gfx_blit>)
    target_include_directories(bench_blit PRIVATE
        $<TARGET_PROPERTY:kvz_gfx_blit,INTERFACE_INCLUDE_DIRECTORIES> /usr/include)
    target_link_libraries(bench_blit PRIVATE
        /usr/lib/i386-linux-gnu/libbenchmark.so PkgConfig::KVZ_BLIT_BENCH Threads::Threads)
endif()
