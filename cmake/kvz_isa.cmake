# kvz_isa_avx2(<out-var> <source>...)
# The AVX2 copies of kernel sources (include/kvz_isa.h): for each source, a
# file in the build folder that defines KVZ_ISA_AVX2 and includes it,
# compiled with -mavx2 (VEX encoding throughout), so that its code goes to
# the avx2 namespace.  The source's own includes resolve as usual, from its
# folder.  The copies carry their flags as source properties of the folder
# that calls this: compile them in a target of that folder (an OBJECT
# library that others link).
function(kvz_isa_avx2 out)
    set(copies)
    foreach(src ${ARGN})
        get_filename_component(abs ${src} ABSOLUTE)
        get_filename_component(name ${src} NAME_WE)
        set(copy ${CMAKE_BINARY_DIR}/isa_avx2/${name}.avx2.cpp)
        file(CONFIGURE OUTPUT ${copy} CONTENT
"/* The AVX2 copy of ${name}.cpp (include/kvz_isa.h). */
#define KVZ_ISA_AVX2 1
#include \"${abs}\"
" @ONLY)
        set_source_files_properties(${copy} PROPERTIES COMPILE_OPTIONS -mavx2)
        list(APPEND copies ${copy})
    endforeach()
    set(${out} ${copies} PARENT_SCOPE)
endfunction()
