# Warnings and -Werror apply to the project's own targets only, never to consumers.
# -Wnull-dereference is left out: with optimisation, g++ 12 reports it inside the standard
# library's string code on paths that cannot be taken.
function(tarn_set_warnings target)
    target_compile_options(${target} PRIVATE
        -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wno-sign-conversion
        -Wnon-virtual-dtor -Woverloaded-virtual -Wcast-align
        -Werror)
endfunction()
