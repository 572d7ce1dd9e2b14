# Fuzz targets of the buffered stream settings, of the shared memory, shared position and typed
# buffer primitive settings and of the two stored value types, one per class, and the program
# that writes their seeds. Included from fuzz/CMakeLists.txt.
#   <name>Fuzz reads fuzz/seeds/<name>/; regenerate them with: settingsSeeds fuzz/seeds

get_filename_component(_tarnRoot ${CMAKE_CURRENT_LIST_DIR} DIRECTORY)

# Coverage feedback must reach the library's stored forms too.
target_compile_options(tarn PRIVATE -fsanitize=fuzzer-no-link)

set(_settingsFuzzClasses
    settingsInputUserMode
    settingsOutputUserMode
    settingsInputKernelMode
    settingsOutputKernelMode
    digitalDataSpecification
    terminalSpecifier
    sharedCompositeMemory
    sharedMemory
    sharedPosition
    bufferReaderPrimitive
    bufferWriterPrimitive)
set(_settingsFuzzIndex 0)
foreach(_name IN LISTS _settingsFuzzClasses)
    add_executable(${_name}Fuzz ${CMAKE_CURRENT_LIST_DIR}/settingsFuzz.cpp
                                ${CMAKE_CURRENT_LIST_DIR}/settingsFuzzSubjects.h)
    target_compile_definitions(${_name}Fuzz PRIVATE TARN_SETTINGS_FUZZ_CLASS=${_settingsFuzzIndex})
    target_include_directories(${_name}Fuzz PRIVATE ${_tarnRoot}/source/tarn
                                                    ${_tarnRoot}/tests)
    target_link_libraries(${_name}Fuzz PRIVATE tarn)
    target_compile_options(${_name}Fuzz PRIVATE -fsanitize=fuzzer)
    target_link_options(${_name}Fuzz PRIVATE -fsanitize=fuzzer)
    tarn_set_warnings(${_name}Fuzz)
    math(EXPR _settingsFuzzIndex "${_settingsFuzzIndex} + 1")
endforeach()

add_executable(settingsSeeds ${CMAKE_CURRENT_LIST_DIR}/settingsSeeds.cpp
                             ${CMAKE_CURRENT_LIST_DIR}/settingsFuzzSubjects.h)
target_include_directories(settingsSeeds PRIVATE ${_tarnRoot}/source/tarn
                                                 ${_tarnRoot}/tests)
target_link_libraries(settingsSeeds PRIVATE tarn)
tarn_set_warnings(settingsSeeds)
