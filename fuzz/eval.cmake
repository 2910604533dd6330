# Fuzz target of the strings module's expression evaluator: a libFuzzer
# program in the clang build (-DKVZ_FUZZ=ON), and the same target behind
# the file-feeding main in the sanitizer build, which the test fuzz_replay
# runs over its seeds and the kept failing inputs.
set(KVZ_EVAL_DIR ${PROJECT_SOURCE_DIR}/stdlib/strings)
if(KVZ_FUZZ AND EXISTS ${KVZ_EVAL_DIR}/strings_eval.cpp)
    add_executable(kvz_fuzz_eval ${CMAKE_CURRENT_LIST_DIR}/fuzz_eval.cpp ${KVZ_EVAL_DIR}/strings_eval.cpp)
    target_include_directories(kvz_fuzz_eval PRIVATE ${KVZ_EVAL_DIR} ${KVZ_EVAL_DIR}/tests)
    target_compile_options(kvz_fuzz_eval PRIVATE -fsanitize=fuzzer ${KVZ_FUZZ_SAN})
    target_link_options(kvz_fuzz_eval PRIVATE -fsanitize=fuzzer ${KVZ_FUZZ_SAN})
elseif(KVZ_SANITIZE AND TARGET kvz_replay AND EXISTS ${KVZ_EVAL_DIR}/strings_eval.cpp)
    add_executable(kvz_replay_eval ${CMAKE_CURRENT_LIST_DIR}/fuzz_eval.cpp ${KVZ_EVAL_DIR}/strings_eval.cpp
        ${CMAKE_CURRENT_LIST_DIR}/replay_main.cpp)
    target_include_directories(kvz_replay_eval PRIVATE ${KVZ_EVAL_DIR} ${KVZ_EVAL_DIR}/tests)
    add_dependencies(kvz_replay kvz_replay_eval)
endif()
