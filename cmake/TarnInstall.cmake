# Installation with an exported CMake package (find_package(tarn): tarn::tarn, tarn::platform,
# tarn::sim) and pkg-config files (tarn.pc, tarn-sim.pc). Both find everything relative to where
# they were installed, so an installed tree can be moved as a whole.
#
# Headers, under the prefix's include directory:
#   tarn/<subsystem>/...   the library's, included as "tarn/<subsystem>/..."  (-I include)
#   tarn/platform/<layer>/ the platform layers', included as "<layer>/..."     (-I include/tarn/platform)
#   tarn/sim/              the simulator's, included as "sim/..."              (-I include/tarn)
include(CMakePackageConfigHelpers)

install(TARGETS tarn tarn_platform
    EXPORT tarnTargets
    LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
    ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
    RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS tarn_cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/include/tarn
    DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}
    FILES_MATCHING PATTERN "*.h")
install(DIRECTORY ${PROJECT_SOURCE_DIR}/source/platform/
    DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/tarn/platform
    FILES_MATCHING PATTERN "*.h")

install(EXPORT tarnTargets
    NAMESPACE tarn::
    DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/tarn)
configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/tarnConfig.cmake.in
    ${CMAKE_CURRENT_BINARY_DIR}/tarnConfig.cmake
    INSTALL_DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/tarn)
write_basic_package_version_file(${CMAKE_CURRENT_BINARY_DIR}/tarnConfigVersion.cmake
    COMPATIBILITY SameMajorVersion)
install(FILES
    ${CMAKE_CURRENT_BINARY_DIR}/tarnConfig.cmake
    ${CMAKE_CURRENT_BINARY_DIR}/tarnConfigVersion.cmake
    DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/tarn)

# The pkg-config files name the prefix from their own place (${pcfiledir}), unless the library
# or include directory was given as an absolute path, which then stays as given.
if(IS_ABSOLUTE "${CMAKE_INSTALL_LIBDIR}" OR IS_ABSOLUTE "${CMAKE_INSTALL_INCLUDEDIR}")
    set(TARN_PC_PREFIX "${CMAKE_INSTALL_PREFIX}")
    set(TARN_PC_LIBDIR "${CMAKE_INSTALL_FULL_LIBDIR}")
    set(TARN_PC_INCLUDEDIR "${CMAKE_INSTALL_FULL_INCLUDEDIR}")
else()
    file(RELATIVE_PATH _up "/${CMAKE_INSTALL_LIBDIR}/pkgconfig" "/")
    string(REGEX REPLACE "/$" "" _up "${_up}")
    set(TARN_PC_PREFIX "\${pcfiledir}/${_up}")
    set(TARN_PC_LIBDIR "\${prefix}/${CMAKE_INSTALL_LIBDIR}")
    set(TARN_PC_INCLUDEDIR "\${prefix}/${CMAKE_INSTALL_INCLUDEDIR}")
endif()
configure_file(${PROJECT_SOURCE_DIR}/cmake/tarn.pc.in ${CMAKE_CURRENT_BINARY_DIR}/tarn.pc @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/cmake/tarn-sim.pc.in ${CMAKE_CURRENT_BINARY_DIR}/tarn-sim.pc
    @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/tarn.pc ${CMAKE_CURRENT_BINARY_DIR}/tarn-sim.pc
    DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
