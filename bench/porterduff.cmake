# Porter-Duff compositing against pixman's operators of the same names.
if(TARGET kvz_gfx_blit)
    pkg_check_modules(KVZ_PD_BENCH REQUIRED IMPORTED_TARGET pixman-1)
    add_executable(bench_porterduff
        ${CMAKE_CURRENT_LIST_DIR}/porterduff_bench.cpp
        ${CMAKE_CURRENT_LIST_DIR}/blit_bench_env.cpp
        $<TARGET_OBJECTS:kvz_gfx_blit>)
    target_include_directories(bench_porterduff PRIVATE
        $<TARGET_PROPERTY:kvz_gfx_blit,INTERFACE_INCLUDE_DIRECTORIES> /usr/include)
    target_link_libraries(bench_porterduff PRIVATE
        /usr/lib/i386-linux-gnu/libbenchmark.so PkgConfig::KVZ_PD_BENCH Threads::Threads)
endif()
