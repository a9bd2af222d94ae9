# The distribution folder, the installation and the Debian package.
#
# build/dist/ holds what a user is handed: install (the installer, built as
# build/folix-install), folix, folixdb, README and FOLIX.DOC. `./install`
# run from there sets FOLIX up in a folder, copying the programs into it.
#
# `cmake --install build --prefix P` installs FOLIX on the system the Linux
# way: the programs folix, folixdb and folix-install in P/lib/folix/,
# reachable from P/bin (the installer as folix-install: the name install
# belongs to the system's own install(1), which P/bin must not shadow); the
# manual pages, compressed, in P/share/man/man1; README, FOLIX.DOC, the
# changelog and the copyright in P/share/doc/folix. folix-install started
# there finds the documents in P/share/doc/folix and gives a working folder
# a folix and a folixdb that start the programs of P/lib/folix, so that the
# system's upgrades reach every folder. `cmake --install --strip` and the
# Debian package (`cpack -G DEB`) install the programs stripped.

set(FOLIX_DOC_DIR ${CMAKE_SOURCE_DIR}/doc)
set(FOLIX_DIST_DIR ${CMAKE_BINARY_DIR}/dist)
set(FOLIX_DIST_DOCS ${FOLIX_DOC_DIR}/README ${FOLIX_DOC_DIR}/FOLIX.DOC)
set(FOLIX_PACKAGE_CONTACT "FOLIX maintainers <maintainers@folix.example>" CACHE STRING
    "The maintainer of the Debian package (name <mail address>)")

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

# The manual pages and the changelog as Debian keeps them: compressed with
# gzip -9n (no name or time stamp inside, so the same input gives the same
# bytes).
find_program(FOLIX_GZIP gzip REQUIRED)
set(FOLIX_PACKED_DIR ${CMAKE_BINARY_DIR}/packed)
configure_file(${FOLIX_DOC_DIR}/changelog ${FOLIX_PACKED_DIR}/changelog @ONLY)
configure_file(${FOLIX_DOC_DIR}/copyright ${FOLIX_PACKED_DIR}/copyright @ONLY)
set(FOLIX_PACKED_FILES)
foreach(source ${FOLIX_DOC_DIR}/folix.1 ${FOLIX_DOC_DIR}/folixdb.1 ${FOLIX_DOC_DIR}/folix-install.1
               ${FOLIX_PACKED_DIR}/changelog)
  get_filename_component(name ${source} NAME)
  add_custom_command(OUTPUT ${FOLIX_PACKED_DIR}/${name}.gz
    COMMAND ${FOLIX_GZIP} -9nc ${source} > ${FOLIX_PACKED_DIR}/${name}.gz
    DEPENDS ${source}
    COMMENT "Compressing ${name}")
  list(APPEND FOLIX_PACKED_FILES ${FOLIX_PACKED_DIR}/${name}.gz)
endforeach()
add_custom_target(folix_packed ALL DEPENDS ${FOLIX_PACKED_FILES})

set(FOLIX_LIB_DIR lib/folix)
set(FOLIX_SHARE_DOC share/doc/folix)
install(TARGETS folix folixdb folix_installer RUNTIME DESTINATION ${FOLIX_LIB_DIR})
install(FILES ${FOLIX_DIST_DOCS} ${FOLIX_PACKED_DIR}/copyright ${FOLIX_PACKED_DIR}/changelog.gz
        DESTINATION ${FOLIX_SHARE_DOC})
install(FILES ${FOLIX_PACKED_DIR}/folix.1.gz ${FOLIX_PACKED_DIR}/folixdb.1.gz
              ${FOLIX_PACKED_DIR}/folix-install.1.gz
        DESTINATION share/man/man1)
# P/bin/NAME -> ../lib/folix/NAME, made where the files are installed
# (DESTDIR included, as the package build uses it).
foreach(name folix folixdb folix-install)
  install(CODE "
    set(bin \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/bin\")
    file(MAKE_DIRECTORY \"\${bin}\")
    file(REMOVE \"\${bin}/${name}\")
    file(CREATE_LINK \"../${FOLIX_LIB_DIR}/${name}\" \"\${bin}/${name}\" SYMBOLIC)
    message(STATUS \"Installing: \${bin}/${name} -> ../${FOLIX_LIB_DIR}/${name}\")")
endforeach()

set(CPACK_PACKAGE_NAME folix)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The FOLIX developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "full-screen client database for small businesses")
# The extended description; CPack puts the summary above it.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "FOLIX keeps the clients of a small business (name, reference number,
phones, addresses, contact, remarks, entry date) and is worked from the
keyboard in a terminal of at least 80 x 25: masked entry forms, framed
pop-up boxes and pick lists. It adds, finds, browses, changes and deletes
clients, lists them to the screen, a printer or a file as lines, mailing
labels or the user's own layouts, and maintains its databases from a
utility menu.
.
folixdb works on the same databases from the command line, for scripts:
CSV, vCard and JSON in and out, lists, searches, checks and index
rebuilds. folix-install sets up a working folder for a user.")
set(CPACK_PACKAGE_CONTACT "${FOLIX_PACKAGE_CONTACT}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The library versions the programs were built against (dpkg-shlibdeps;
# libutf8proc2 among them), and the two libraries of the PDF lists, which
# the programs load only when they make one, so that dpkg-shlibdeps does
# not see them.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libcairo2, libfontconfig1")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS OFF)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
