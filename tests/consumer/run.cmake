# The install test. Installs the build tree into a scratch prefix, then moves the installed tree
# elsewhere, so that anything that still points at the prefix it was installed to fails. Checks
# the installed libraries' sonames and that no package file names a path of the install, the
# build or the source tree. Then builds the consumer and the examples against the moved tree
# through find_package(tarn) and again through pkg-config, and runs each program.
#
# Variables: BUILD (the build tree), SOURCE (this folder), EXAMPLES, WORK (scratch), CXX,
# CXX_FLAGS (sanitizer flags, may be empty), LIBDIR (relative library directory).
file(REMOVE_RECURSE ${WORK})
set(installed ${WORK}/scratch/odd.prefix-1.0+test)
set(prefix ${WORK}/moved/tarn)

function(run)
    execute_process(COMMAND ${ARGN} RESULT_VARIABLE result OUTPUT_VARIABLE out
                    ERROR_VARIABLE err)
    if(result)
        list(JOIN ARGN " " command)
        message(FATAL_ERROR "${command} failed (${result}):\n${out}\n${err}")
    endif()
    set(out "${out}" PARENT_SCOPE)
endfunction()

run(${CMAKE_COMMAND} --install ${BUILD} --prefix ${installed})
file(MAKE_DIRECTORY ${WORK}/moved)
file(RENAME ${installed} ${prefix})

foreach(library tarn tarn_platform tarn_sim)
    if(NOT EXISTS ${prefix}/${LIBDIR}/lib${library}.so.1)
        message(FATAL_ERROR "lib${library}.so.1 is not installed")
    endif()
    run(readelf -d ${prefix}/${LIBDIR}/lib${library}.so.1)
    if(NOT out MATCHES "Library soname: \\[lib${library}\\.so\\.1\\]")
        message(FATAL_ERROR "lib${library}.so.1 does not carry its soname:\n${out}")
    endif()
endforeach()

file(GLOB_RECURSE packageFiles ${prefix}/${LIBDIR}/cmake/*.cmake ${prefix}/${LIBDIR}/pkgconfig/*.pc)
list(LENGTH packageFiles count)
if(count LESS 4)
    message(FATAL_ERROR "package files missing: ${packageFiles}")
endif()
foreach(file ${packageFiles})
    file(READ ${file} text)
    foreach(path ${installed} ${BUILD} ${EXAMPLES})
        string(FIND "${text}" "${path}" at)
        if(NOT at EQUAL -1)
            message(FATAL_ERROR "${file} names ${path}")
        endif()
    endforeach()
endforeach()

# Through find_package(tarn).
run(${CMAKE_COMMAND} -S ${SOURCE} -B ${WORK}/build -G Ninja -DCMAKE_PREFIX_PATH=${prefix}
    -DEXAMPLES=${EXAMPLES} -DCMAKE_CXX_COMPILER=${CXX} -DCMAKE_CXX_FLAGS=${CXX_FLAGS}
    -DCMAKE_EXE_LINKER_FLAGS=${CXX_FLAGS})
run(${CMAKE_COMMAND} --build ${WORK}/build)

# Through pkg-config, with the library directory as the programs' run path.
set(pkgEnvironment ${CMAKE_COMMAND} -E env PKG_CONFIG_PATH=${prefix}/${LIBDIR}/pkgconfig
    PKG_CONFIG_LIBDIR=${prefix}/${LIBDIR}/pkgconfig)
run(${pkgEnvironment} pkg-config --cflags tarn-sim)
separate_arguments(cflags UNIX_COMMAND "${out}")
run(${pkgEnvironment} pkg-config --libs tarn-sim)
separate_arguments(libs UNIX_COMMAND "${out}")
run(${pkgEnvironment} pkg-config --variable=libdir tarn)
string(STRIP "${out}" libdir)
separate_arguments(sanitize UNIX_COMMAND "${CXX_FLAGS}")
file(MAKE_DIRECTORY ${WORK}/pkg-config)
foreach(example acquire firstClient kernelAcquire)
    run(${CXX} -std=c++20 ${sanitize} ${cflags} ${EXAMPLES}/${example}.cpp
        -o ${WORK}/pkg-config/${example} ${libs} -Wl,-rpath,${libdir})
endforeach()

foreach(program build/consumer build/acquire build/firstClient build/kernelAcquire
        pkg-config/acquire pkg-config/firstClient pkg-config/kernelAcquire)
    run(${WORK}/${program})
    message(STATUS "${program}:\n${out}")
    # The kernel example's last line says the whole acquisition went through.
    if(program MATCHES "kernelAcquire$" AND NOT out MATCHES "\nkernel acquisition complete\n$")
        message(FATAL_ERROR "${program} did not complete:\n${out}")
    endif()
endforeach()
