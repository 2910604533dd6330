# What the Windows build's scripts need to know about the DLLs a module
# imports: which ones Windows itself ships, and how to read a DLL's imports
# and exports with objdump.  Included by copy_module_dlls.cmake and
# check_module_dlls.cmake.

# DLLs that every Windows installation has (lower case); any other DLL a
# module imports must lie beside the modules.
set(KVZ_WINDOWS_SYSTEM_DLLS
    advapi32.dll bcrypt.dll comctl32.dll comdlg32.dll crypt32.dll d3d9.dll dinput8.dll dsound.dll gdi32.dll
    imm32.dll kernel32.dll msvcrt.dll ntdll.dll ole32.dll oleaut32.dll opengl32.dll psapi.dll rpcrt4.dll
    setupapi.dll shell32.dll shlwapi.dll user32.dll version.dll winmm.dll ws2_32.dll)

function(kvz_is_system_dll name out)
    string(TOLOWER "${name}" lower)
    if(lower IN_LIST KVZ_WINDOWS_SYSTEM_DLLS OR lower MATCHES "^api-ms-win-")
        set(${out} TRUE PARENT_SCOPE)
    else()
        set(${out} FALSE PARENT_SCOPE)
    endif()
endfunction()

# The names of the DLLs `file` imports, and the names it exports.
function(kvz_dll_table file imports_out exports_out)
    execute_process(COMMAND ${OBJDUMP} -p ${file} OUTPUT_VARIABLE out RESULT_VARIABLE rc)
    if(NOT rc EQUAL 0)
        message(FATAL_ERROR "${OBJDUMP} -p failed on ${file}")
    endif()
    string(REPLACE "\n" ";" lines "${out}")
    set(imports "")
    set(exports "")
    set(in_names FALSE)
    foreach(line IN LISTS lines)
        if(line MATCHES "DLL Name: (.+)$")
            list(APPEND imports "${CMAKE_MATCH_1}")
        elseif(line MATCHES "^\\[Ordinal/Name Pointer\\] Table")
            set(in_names TRUE)
        elseif(in_names AND line MATCHES "^[ \t]*\\[ *[0-9]+\\] (.+)$")
            list(APPEND exports "${CMAKE_MATCH_1}")
        elseif(in_names)
            set(in_names FALSE)
        endif()
    endforeach()
    set(${imports_out} "${imports}" PARENT_SCOPE)
    set(${exports_out} "${exports}" PARENT_SCOPE)
endfunction()
