# Installation (GNU directories) and the Debian package: the programs, the drawing helper of
# tavlon-cli in libexec, the catalogues, and the desktop's entry, icons, file types and
# AppStream description.
include(GNUInstallDirs)

install(TARGETS tavlon tavlon-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# tavlon-cli starts it from ../libexec/tavlon beside itself.
install(TARGETS tavlon-draw RUNTIME DESTINATION ${CMAKE_INSTALL_LIBEXECDIR}/tavlon)
# The program looks for them in ../share/tavlon/locale beside itself.
install(DIRECTORY ${TAVLON_LOCALE_DIR}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/tavlon/locale)

set(TAVLON_APP_ID com.velmora.Tavlon)
set(linux ${PROJECT_SOURCE_DIR}/data/linux)
install(FILES ${linux}/${TAVLON_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${linux}/${TAVLON_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${linux}/${TAVLON_APP_ID}.mime.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages
        RENAME ${TAVLON_APP_ID}.xml)
install(FILES ${linux}/${TAVLON_APP_ID}.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(DIRECTORY ${CMAKE_BINARY_DIR}/icons/ DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor)

# cpack -G DEB (from the build folder) makes tavlon_<version>_<arch>.deb.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tavlon)
set(CPACK_PACKAGE_VENDOR Velmora)
set(CPACK_PACKAGE_CONTACT "Tavlon developers <tavlon@velmora.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Evaluator for disturbance records of electrical substations")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "shared-mime-info, fonts-dejavu-core")
include(CPack)
