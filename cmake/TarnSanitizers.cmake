# One sanitizer choice for the whole build, so that every library and program agrees on it.
if(TARN_SANITIZE STREQUAL "address;undefined")
    add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined
                        -fno-omit-frame-pointer)
    add_link_options(-fsanitize=address,undefined)
elseif(TARN_SANITIZE STREQUAL "thread")
    add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
    add_link_options(-fsanitize=thread)
elseif(NOT TARN_SANITIZE STREQUAL "")
    message(FATAL_ERROR "TARN_SANITIZE must be empty, 'address;undefined' or 'thread'")
endif()
