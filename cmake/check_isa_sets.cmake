# The two sets of pixel kernels (include/kvz_isa.h) of one module:
#   - no code of the AVX2 set runs as the module loads (no static
#     initialiser), since that runs on processors without AVX2 too;
#   - no code of the AVX2 set is legacy SSE (or MMX): every instruction on
#     an XMM, YMM or MMX register is VEX encoded, so that after 256-bit
#     code no loop of the set loses its zero idioms;
#   - the AVX2 objects define no code outside the avx2 namespace, so
#     that the linker never merges one of their template or inline
#     instances into the SSE2 set (nor an SSE2 one into the AVX2 set), and
#     no weak symbol is defined on both sides;
#   - the code that chooses a set (an object of the SSE2 side that names
#     the avx2 namespace) runs at its first use, not as the module loads
#     (no static initialiser): the choice asks the processor probe, which
#     nothing asks at load (include/kvz_cpu.h).
# cmake -DOBJDUMP=... -DNM=... -DOBJECTS=a.o|b.o|... -P check_isa_sets.cmake
# (the AVX2 objects are those of the *.avx2.cpp copies).
string(REPLACE "|" ";" objects "${OBJECTS}")
set(avx2)
set(sse2)
foreach(o ${objects})
    if(o MATCHES "\\.avx2\\.cpp\\.o(bj)?$")
        list(APPEND avx2 ${o})
    else()
        list(APPEND sse2 ${o})
    endif()
endforeach()
list(LENGTH avx2 n)
if(n EQUAL 0)
    message(FATAL_ERROR "no AVX2 objects among: ${objects}")
endif()

set(faults "")
set(weak_avx2)
foreach(o ${avx2})
    execute_process(COMMAND ${OBJDUMP} -d --no-show-raw-insn -C ${o}
        OUTPUT_VARIABLE dis RESULT_VARIABLE rc)
    if(NOT rc EQUAL 0)
        message(FATAL_ERROR "${OBJDUMP} failed on ${o}")
    endif()
    string(REPLACE ";" "," dis "${dis}")
    string(REPLACE "\n" ";" lines "${dis}")
    set(fn "")
    set(count 0)
    foreach(line ${lines})
        if(line MATCHES "^[0-9a-f]+ <(.*)>:$")
            set(fn "${CMAKE_MATCH_1}")
        elseif(line MATCHES "^ *[0-9a-f]+:\t([a-z0-9]+)[ \t]+(.*)$")
            set(op "${CMAKE_MATCH_1}")
            set(args "${CMAKE_MATCH_2}")
            if(args MATCHES "%[xy]mm|%mm[0-7]" AND NOT op MATCHES "^v")
                math(EXPR count "${count} + 1")
                if(count LESS 6)
                    string(APPEND faults "  ${o}: ${fn}: ${op} ${args}\n")
                endif()
            endif()
        endif()
    endforeach()
    if(count GREATER 0)
        string(APPEND faults "  ${o}: ${count} legacy-SSE or MMX instructions\n")
    endif()
    # Code that runs as the module loads runs on every processor: none.
    # (The compiler's initialiser of a unit; a sanitizer's own constructor
    # only registers the unit's globals.)
    execute_process(COMMAND ${NM} ${o} OUTPUT_VARIABLE all_syms)
    if(all_syms MATCHES "[ \t](_+GLOBAL__sub_I_[^\n]*)")
        string(APPEND faults "  ${o}: static initialisation (${CMAKE_MATCH_1}), AVX2 code run at load\n")
    endif()
    execute_process(COMMAND ${NM} -g --defined-only -C ${o} OUTPUT_VARIABLE syms)
    string(REPLACE ";" "," syms "${syms}")
    string(REPLACE "\n" ";" syms "${syms}")
    foreach(s ${syms})
        if(s MATCHES "^[0-9a-f]+ ([A-Za-z]) (.*)$")
            set(type "${CMAKE_MATCH_1}")
            set(name "${CMAKE_MATCH_2}")
            # Code only (data is the same for both sets); the compiler's
            # PIC thunks load a return address, no vector register.
            if(type MATCHES "[TWi]" AND NOT name MATCHES "avx2::"
                    AND NOT name MATCHES "^__x86\\.get_pc_thunk\\.")
                string(APPEND faults "  ${o}: code outside the avx2 set: ${name}\n")
            endif()
            if(type STREQUAL "W")
                list(APPEND weak_avx2 "${name}")
            endif()
        endif()
    endforeach()
endforeach()

# Weak code of the SSE2 side that the AVX2 side also defines (weak data,
# the same bytes in both sets, may be shared); and the choosing objects'
# static initialisers.
set(choosers 0)
foreach(o ${sse2})
    execute_process(COMMAND ${NM} -C -u ${o} OUTPUT_VARIABLE undefined)
    if(undefined MATCHES "avx2::")
        math(EXPR choosers "${choosers} + 1")
        execute_process(COMMAND ${NM} ${o} OUTPUT_VARIABLE all_syms)
        if(all_syms MATCHES "[ \t](_+GLOBAL__sub_I_[^\n]*)")
            string(APPEND faults "  ${o}: chooses a kernel set and has a static initialiser (${CMAKE_MATCH_1}): "
                "the choice would run as the module loads\n")
        endif()
    endif()
    execute_process(COMMAND ${NM} -g --defined-only -C ${o} OUTPUT_VARIABLE syms)
    string(REPLACE ";" "," syms "${syms}")
    string(REPLACE "\n" ";" syms "${syms}")
    foreach(s ${syms})
        if(s MATCHES "^[0-9a-f]+ W (.*)$")
            list(FIND weak_avx2 "${CMAKE_MATCH_1}" at)
            if(NOT at EQUAL -1)
                string(APPEND faults "  weak symbol in both sets: ${CMAKE_MATCH_1} (${o})\n")
            endif()
        endif()
    endforeach()
endforeach()

list(LENGTH weak_avx2 nweak)
if(faults)
    message(FATAL_ERROR "the AVX2 kernel set is not apart:\n${faults}")
endif()
message(STATUS "${n} AVX2 objects: VEX only, ${nweak} weak functions, all in the avx2 set and none shared; "
    "${choosers} objects choosing a set, none of them at load")
