# The distribution folder, the installation and the Debian package.
#
# build/dist/ holds what a user is handed: install (the installer, built as
# build/folix-install), folix, folixdb, README and FOLIX.DOC. `./install`
# run from there sets FOLIX up in a folder.
#
# `cmake --install build --prefix P` puts that same folder into
# P/lib/folix/ and makes the programs reachable from P/bin: folix and
# folixdb, and the installer as folix-install (the name install belongs to
# the system's own install(1), which P/bin must not shadow). Started as
# folix-install it finds its distribution files beside its real self in
# P/lib/folix/. The manual pages go to P/share/man/man1, README and
# FOLIX.DOC also to P/share/doc/folix. `cpack -G DEB` packs the same tree.

set(FOLIX_DOC_DIR ${CMAKE_SOURCE_DIR}/doc)
set(FOLIX_DIST_DIR ${CMAKE_BINARY_DIR}/dist)
set(FOLIX_DIST_DOCS ${FOLIX_DOC_DIR}/README ${FOLIX_DOC_DIR}/FOLIX.DOC)

add_custom_target(folix_dist ALL
  COMMAND ${CMAKE_COMMAND} -E make_directory ${FOLIX_DIST_DIR}
  COMMAND ${CMAKE_COMMAND} -E copy_if_different
          $<TARGET_FILE:folix_installer> ${FOLIX_DIST_DIR}/install
  COMMAND ${CMAKE_COMMAND} -E copy_if_different
          $<TARGET_FILE:folix> $<TARGET_FILE:folixdb>
          ${FOLIX_DIST_DOCS} ${FOLIX_DIST_DIR}
  DEPENDS folix folixdb folix_installer ${FOLIX_DIST_DOCS}
  COMMENT "Distribution folder ${FOLIX_DIST_DIR}"
  VERBATIM)

set(FOLIX_LIB_DIR lib/folix)
install(TARGETS folix folixdb RUNTIME DESTINATION ${FOLIX_LIB_DIR})
install(PROGRAMS $<TARGET_FILE:folix_installer> DESTINATION ${FOLIX_LIB_DIR} RENAME install)
install(FILES ${FOLIX_DIST_DOCS} DESTINATION ${FOLIX_LIB_DIR})
install(FILES ${FOLIX_DIST_DOCS} DESTINATION share/doc/folix)
install(FILES ${FOLIX_DOC_DIR}/folix.1 ${FOLIX_DOC_DIR}/folixdb.1 ${FOLIX_DOC_DIR}/folix-install.1
        DESTINATION share/man/man1)
# P/bin/NAME -> ../lib/folix/TARGET, made where the files are installed
# (DESTDIR included, as the package build uses it).
foreach(link folix:folix folixdb:folixdb folix-install:install)
  string(REPLACE ":" ";" pair ${link})
  list(GET pair 0 name)
  list(GET pair 1 target)
  install(CODE "
    set(bin \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/bin\")
    file(MAKE_DIRECTORY \"\${bin}\")
    file(REMOVE \"\${bin}/${name}\")
    file(CREATE_LINK \"../${FOLIX_LIB_DIR}/${target}\" \"\${bin}/${name}\" SYMBOLIC)
    message(STATUS \"Installing: \${bin}/${name} -> ../${FOLIX_LIB_DIR}/${target}\")")
endforeach()

set(CPACK_PACKAGE_NAME folix)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "full-screen client database for small businesses")
set(CPACK_PACKAGE_CONTACT "FOLIX maintainers <folix@localhost>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6, libstdc++6, libncursesw6, libtinfo6, libutf8proc2")
include(CPack)
