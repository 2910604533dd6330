# One member of each blend family beside the plain copy: time per pixel;
# the 16-bit global-alpha copy against pixman.
if(TARGET kvz_gfx_blit)
    pkg_check_modules(KVZ_FAMILIES_BENCH REQUIRED IMPORTED_TARGET pixman-1)
    add_executable(bench_families
        ${CMAKE_CURRENT_LIST_DIR}/families_bench.cpp
        ${CMAKE_CURRENT_LIST_DIR}/blit_bench_env.cpp
        $<TARGET_OBJECTS:kvz_gfx_blit>)
    target_include_directories(bench_families PRIVATE
        $<TARGET_PROPERTY:kvz_gfx_blit,INTERFACE_INCLUDE_DIRECTORIES> /usr/include)
    target_link_libraries(bench_families PRIVATE
        /usr/lib/i386-linux-gnu/libbenchmark.so PkgConfig::KVZ_FAMILIES_BENCH Threads::Threads)
endif()
