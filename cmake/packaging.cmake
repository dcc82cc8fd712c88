# Installation and the Debian package.
#
#   cmake --install BUILD --prefix DIR   the four programs (bin), their
#                                        manual pages (share/man/man1),
#                                        korafind's bash completion
#                                        (share/bash-completion/completions),
#                                        the sample topics (share/doc/kora/examples),
#                                        copyright and changelog.gz (share/doc/kora)
#   cpack -G DEB                         (in BUILD) kora_VERSION_ARCH.deb
include(GNUInstallDirs)

# Manual pages and the changelog are installed compressed, as Debian has
# them; without gzip they go in as they are.
find_program(KORA_GZIP gzip)
add_custom_target(compressed_docs ALL)
function(kora_compressed_file source destination)
  get_filename_component(file_name ${source} NAME)
  if(NOT KORA_GZIP)
    install(FILES ${source} DESTINATION ${destination})
    return()
  endif()
  set(compressed ${PROJECT_BINARY_DIR}/compressed/${file_name}.gz)
  add_custom_command(OUTPUT ${compressed}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/compressed
    COMMAND ${KORA_GZIP} -9 -n -c ${source} > ${compressed}
    DEPENDS ${source}
    COMMENT "Compressing ${file_name}"
    VERBATIM)
  add_custom_target(compressed_${file_name} DEPENDS ${compressed})
  add_dependencies(compressed_docs compressed_${file_name})
  install(FILES ${compressed} DESTINATION ${destination})
endfunction()

file(GLOB kora_man_pages CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/man/*.1)
foreach(page ${kora_man_pages})
  kora_compressed_file(${page} ${CMAKE_INSTALL_MANDIR}/man1)
endforeach()
kora_compressed_file(${PROJECT_SOURCE_DIR}/packaging/changelog ${CMAKE_INSTALL_DOCDIR})
install(FILES ${PROJECT_SOURCE_DIR}/packaging/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})

install(FILES ${PROJECT_SOURCE_DIR}/packaging/korafind.bash
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME korafind)

file(GLOB kora_examples CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/examples/*.RAW)
install(FILES ${kora_examples} DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kora)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "KORA developers")
set(KORA_MAINTAINER "KORA developers <kora@example.org>" CACHE STRING "The Debian package's maintainer")
set(CPACK_PACKAGE_CONTACT "${KORA_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "text-mode help database: compiler, full-screen viewer, dump and search")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${KORA_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# korafind's completion is loaded by bash-completion.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS bash-completion)
# The summary is the first line of the package's description; this is
# the rest, with an empty line between paragraphs.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
"KORA keeps short help topics in a database of two files: an index of
applications, keywords, titles and dates, and the topics' texts.

koramake compiles a folder of .RAW topic files into a database,
koralook searches it by application and keyword in a full-screen form
on the terminal and shows the topics in framed windows, koradump
lists the index as plain text, and korafind answers the viewer's query
from the shell, as lines, texts or JSON. Sample topics are in
/usr/share/doc/kora/examples.")
include(CPack)
