# Installation and the Debian package.
#
#   cmake --install BUILD --prefix DIR   the three programs (bin), their
#                                        manual pages (share/man/man1) and
#                                        the sample topics (share/doc/kora/examples)
#   cpack -G DEB                         (in BUILD) kora_VERSION_ARCH.deb
include(GNUInstallDirs)

# Manual pages are installed compressed, as man expects them on Debian;
# without gzip they go in as they are.
file(GLOB kora_man_pages CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/man/*.1)
find_program(KORA_GZIP gzip)
set(kora_installed_pages)
foreach(page ${kora_man_pages})
  get_filename_component(page_name ${page} NAME)
  if(KORA_GZIP)
    set(compressed ${PROJECT_BINARY_DIR}/man/${page_name}.gz)
    add_custom_command(OUTPUT ${compressed}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/man
      COMMAND ${KORA_GZIP} -9 -n -c ${page} > ${compressed}
      DEPENDS ${page}
      COMMENT "Compressing manual page ${page_name}"
      VERBATIM)
    list(APPEND kora_installed_pages ${compressed})
  else()
    list(APPEND kora_installed_pages ${page})
  endif()
endforeach()
add_custom_target(man_pages ALL DEPENDS ${kora_installed_pages})
install(FILES ${kora_installed_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

file(GLOB kora_examples CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/examples/*.RAW)
install(FILES ${kora_examples} DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kora)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "KORA developers")
set(CPACK_PACKAGE_CONTACT "KORA developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "text-mode help database: compiler, full-screen viewer and index dump")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "KORA developers")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The summary is the first line of the package's description; this is
# the rest, with an empty line between paragraphs.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
"KORA keeps short help topics in a database of two files: an index of
applications, keywords, titles and dates, and the topics' texts.

koramake compiles a folder of .RAW topic files into a database,
koralook searches it by application and keyword in a full-screen form
on the terminal and shows the topics in framed windows, and koradump
lists the index as plain text. Sample topics are in
/usr/share/doc/kora/examples.")
include(CPack)
