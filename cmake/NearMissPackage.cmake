# What `cmake --install` puts where, and the Debian package CPack makes of it (cpack -G DEB).
# An installed nearmiss finds its content in ../share/nearmiss beside its bin/ folder, so any prefix works.
include(GNUInstallDirs)

install(TARGETS nearmiss RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/data/ DESTINATION ${CMAKE_INSTALL_DATADIR}/nearmiss)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/nearmiss.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/nearmiss.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE ${PROJECT_SOURCE_DIR}/NOTICE DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/nearmiss)
# Debian's place for a package's licences.
install(FILES ${PROJECT_SOURCE_DIR}/NOTICE DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/nearmiss RENAME copyright)

# Packages the program opens by path or loads through another library at run time, which the shared
# library scan cannot see: the OpenGL driver SDL loads, the text and icon fonts. The scan adds the rest.
set(NEARMISS_RUNTIME_PACKAGES "libgl1, libgl1-mesa-dri, fonts-noto-cjk, fonts-material-design-icons-iconfont" CACHE STRING
    "Debian packages the nearmiss package depends on beside its shared libraries")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME nearmiss)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "The Near Miss developers <nearmiss@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "highway traffic-racing game with near-miss scoring")
set(CPACK_PACKAGE_DESCRIPTION "Race through dense highway traffic in four modes, score near misses,
buy and tune cars in a garage, play career missions and race a second player online.
Includes the headless command line, the room service and the economy simulator.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "${NEARMISS_RUNTIME_PACKAGES}")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "gnuplot-nox")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://localhost/nearmiss")
include(CPack)
