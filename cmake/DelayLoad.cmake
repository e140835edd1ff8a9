# Import libraries whose library is loaded at the first call of one of its functions instead of at the program's
# start. Made with the cross toolchain's dlltool from the functions listed; the program links the result and the
# toolchain's delay-load helper (delayimp) in place of the library's own import library.

# dlltool of the C++ compiler's toolchain: the compiler's name with "dlltool" in place of "g++" and what follows.
string(REGEX REPLACE "g\\+\\+[^/]*$" "dlltool" DELAY_LOAD_DLLTOOL "${CMAKE_CXX_COMPILER}")
find_program(DELAY_LOAD_DLLTOOL_PROGRAM NAMES ${DELAY_LOAD_DLLTOOL} REQUIRED)

# Makes the static library target NAME, a delay-load import library of DLL (a file name) for the functions listed
# after it as "<function>:<bytes of arguments>" (the 32-bit standard call's decoration; 64-bit names carry none).
function(add_delay_import_library name dll)
    set(folder ${CMAKE_BINARY_DIR}/delay-load)
    set(definition ${folder}/${name}.def)
    set(library ${folder}/lib${name}.a)
    set(text "LIBRARY ${dll}\nEXPORTS\n")
    foreach(export ${ARGN})
        string(REPLACE ":" ";" parts "${export}")
        list(GET parts 0 function)
        list(GET parts 1 bytes)
        if(CMAKE_SIZEOF_VOID_P EQUAL 4)
            string(APPEND text "${function}@${bytes}\n")
        else()
            string(APPEND text "${function}\n")
        endif()
    endforeach()
    file(CONFIGURE OUTPUT ${definition} CONTENT "${text}")
    # --kill-at: the library exports the undecorated names the decorated symbols stand for.
    add_custom_command(OUTPUT ${library}
        COMMAND ${DELAY_LOAD_DLLTOOL_PROGRAM} --input-def ${definition} --dllname ${dll} --kill-at
            --output-delaylib ${library}
        DEPENDS ${definition}
        COMMENT "Delay-load import library of ${dll}")
    add_custom_target(${name}-delay-load DEPENDS ${library})
    add_library(${name} INTERFACE)
    target_link_libraries(${name} INTERFACE ${library} delayimp)
    add_dependencies(${name} ${name}-delay-load)
endfunction()
