# What `cmake --install` puts where (GNUInstallDirs), and the Debian package
# CPack makes of it (`cpack -G DEB` in the build folder).
include(GNUInstallDirs)

set(ORLANTA_PACKAGING ${PROJECT_SOURCE_DIR}/packaging)
install(FILES ${ORLANTA_PACKAGING}/${ORLANTA_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${ORLANTA_PACKAGING}/${ORLANTA_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${ORLANTA_PACKAGING}/${ORLANTA_APP_ID}.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${ORLANTA_PACKAGING}/${ORLANTA_APP_ID}.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/256x256/apps)
# The sample site, which the program opens when started without a file.
install(DIRECTORY ${PROJECT_SOURCE_DIR}/samples/ DESTINATION ${CMAKE_INSTALL_DATADIR}/orlanta/samples)

set(CPACK_PACKAGE_NAME orlanta)
set(CPACK_PACKAGE_VENDOR "Orlanta developers")
set(CPACK_PACKAGE_CONTACT "Orlanta developers <orlanta@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Browser for local HTML files, with frames, forms and images")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_INSTALL_DIRECTORY orlanta)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION web)
# The libraries the program links come from dpkg-shlibdeps. What it loads
# at run time is named here: Qt's platform plugins (to open a window at all),
# the GStreamer elements Qt Multimedia plays sounds with (without them its
# player cannot even be made) and the metric-compatible fonts the pages are
# laid out with.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "qt6-qpa-plugins, gstreamer1.0-plugins-base, gstreamer1.0-plugins-good, fonts-liberation")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils")
# Only the program: the tests, tools and benchmarks are not installed.
set(CPACK_COMPONENTS_ALL Unspecified)
include(CPack)
