# libFuzzer target of the FLI/FLC reader (clang, -DKVZ_FUZZ=ON).
if(KVZ_FUZZ AND TARGET kvz_flic_core AND CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    add_executable(fuzz_flic
        ${CMAKE_CURRENT_LIST_DIR}/flic_fuzz.cpp
        ${PROJECT_SOURCE_DIR}/flic/flic_player.cpp)
    target_include_directories(fuzz_flic PRIVATE ${PROJECT_SOURCE_DIR}/flic)
    target_compile_options(fuzz_flic PRIVATE -fsanitize=fuzzer,address,undefined)
    target_link_options(fuzz_flic PRIVATE -fsanitize=fuzzer,address,undefined)
endif()
