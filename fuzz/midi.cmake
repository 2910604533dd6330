# Fuzz target of the sound library's MIDI file reader, checked against
# FluidSynth's player: a libFuzzer program in the clang build
# (-DKVZ_FUZZ=ON; scripts/fuzz.sh <build> <seconds> <runs> midi), and the
# same target behind the file-feeding main in the sanitizer build, which
# the test fuzz_replay runs over its seeds and the kept failing inputs.
# Both build the library's sources in, to reach its reader.
if(TARGET kvzfmodex AND NOT WIN32)
    set(KVZ_FMX_DIR ${PROJECT_SOURCE_DIR}/platform/fmodex)
    get_target_property(KVZ_FMX_SOURCES kvzfmodex SOURCES)
    list(TRANSFORM KVZ_FMX_SOURCES PREPEND ${KVZ_FMX_DIR}/)
    set(KVZ_MIDI_FUZZ_NAME)
    if(KVZ_FUZZ)
        set(KVZ_MIDI_FUZZ_NAME kvz_fuzz_midi)
        add_executable(kvz_fuzz_midi ${CMAKE_CURRENT_LIST_DIR}/fuzz_midi.cpp ${KVZ_FMX_SOURCES})
        target_compile_options(kvz_fuzz_midi PRIVATE -fsanitize=fuzzer ${KVZ_FUZZ_SAN})
        target_link_options(kvz_fuzz_midi PRIVATE -fsanitize=fuzzer ${KVZ_FUZZ_SAN})
        add_dependencies(kvz_fuzz kvz_fuzz_midi)
    elseif(KVZ_SANITIZE AND TARGET kvz_replay)
        set(KVZ_MIDI_FUZZ_NAME kvz_replay_midi)
        add_executable(kvz_replay_midi ${CMAKE_CURRENT_LIST_DIR}/fuzz_midi.cpp ${KVZ_FMX_SOURCES}
            ${CMAKE_CURRENT_LIST_DIR}/replay_main.cpp)
        add_dependencies(kvz_replay kvz_replay_midi)
    endif()
    if(KVZ_MIDI_FUZZ_NAME)
        target_include_directories(${KVZ_MIDI_FUZZ_NAME} PRIVATE
            ${KVZ_FMX_DIR}/include ${KVZ_FMX_DIR}/src ${KVZ_FMX_DIR}/tests)
        target_compile_definitions(${KVZ_MIDI_FUZZ_NAME} PRIVATE KVZFMODEX_BUILD KVZFMX_MIDI=1)
        target_link_libraries(${KVZ_MIDI_FUZZ_NAME} PRIVATE kvzfmx_deps Threads::Threads)
    endif()
endif()
