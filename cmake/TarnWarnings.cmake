# Warnings and -Werror apply to the project's own targets only, never to consumers.
function(tarn_set_warnings target)
    target_compile_options(${target} PRIVATE
        -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wno-sign-conversion
        -Wnon-virtual-dtor -Woverloaded-virtual -Wcast-align -Wnull-dereference
        -Werror)
endfunction()
