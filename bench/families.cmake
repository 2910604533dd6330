# One member of each blend family beside the plain copy: time per pixel.
if(TARGET kvz_gfx_blit)
    add_executable(bench_families
        ${CMAKE_CURRENT_LIST_DIR}/families_bench.cpp
        ${CMAKE_CURRENT_LIST_DIR}/blit_bench_env.cpp
        $<TARGET_OBJECTS:kvz_gfx_blit>)
    target_include_directories(bench_families PRIVATE
        $<TARGET_PROPERTY:kvz_gfx_blit,INTERFACE_INCLUDE_DIRECTORIES>)
    target_link_libraries(bench_families PRIVATE
        /usr/lib/i386-linux-gnu/libbenchmark.so Threads::Threads)
endif()
