# Blitter benchmarks against SDL 2's software blitter and Allegro 4's memory
# bitmaps (a program apart from bench_blit: SDL 2 and SDL 1.2 clash).
if(TARGET kvz_gfx_blit)
    pkg_check_modules(KVZ_PEERS_BENCH REQUIRED IMPORTED_TARGET sdl2 allegro)
    add_executable(bench_peers
        ${CMAKE_CURRENT_LIST_DIR}/peers_bench.cpp
        ${CMAKE_CURRENT_LIST_DIR}/peers_allegro.cpp
        ${CMAKE_CURRENT_LIST_DIR}/blit_bench_env.cpp
        $<TARGET_OBJECTS:kvz_gfx_blit>)
    target_include_directories(bench_peers PRIVATE
        $<TARGET_PROPERTY:kvz_gfx_blit,INTERFACE_INCLUDE_DIRECTORIES> /usr/include)
    target_link_libraries(bench_peers PRIVATE
        /usr/lib/i386-linux-gnu/libbenchmark.so PkgConfig::KVZ_PEERS_BENCH Threads::Threads)
endif()
