# Image loading: the kept hostile files of fuzz/regressions against an
# ordinary picture of each format, through the stand-in host and the
# module library.
if(TARGET KVZ_mod_graphics2D AND TARGET kvzhost)
    add_executable(bench_images ${CMAKE_CURRENT_LIST_DIR}/images_bench.cpp)
    target_compile_definitions(bench_images PRIVATE KVZ_FUZZ_REGRESSIONS="${PROJECT_SOURCE_DIR}/fuzz/regressions")
    target_link_libraries(bench_images PRIVATE kvzhost /usr/lib/i386-linux-gnu/libbenchmark.so Threads::Threads)
    add_dependencies(bench_images KVZ_mod_graphics2D)
endif()
