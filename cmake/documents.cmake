# What is installed beside the binary, as Debian lays it out: the manual
# page and the changelog compressed with gzip -9n (no name or time stamp,
# so that the same sources give the same package), the copyright file.
find_program(GZIP_PROGRAM gzip REQUIRED)

function(torvik_gzip source output)
  add_custom_command(OUTPUT ${output}
    COMMAND ${GZIP_PROGRAM} -9n -c ${source} > ${output}
    DEPENDS ${source}
    VERBATIM)
endfunction()

set(torvik_documents ${CMAKE_BINARY_DIR}/documents)
file(MAKE_DIRECTORY ${torvik_documents})
torvik_gzip(${PROJECT_SOURCE_DIR}/doc/torvik.1 ${torvik_documents}/torvik.1.gz)
torvik_gzip(${PROJECT_SOURCE_DIR}/doc/debian/changelog ${torvik_documents}/changelog.gz)
add_custom_target(documents ALL DEPENDS ${torvik_documents}/torvik.1.gz ${torvik_documents}/changelog.gz)

# The changelog names the version the package carries.
file(STRINGS ${PROJECT_SOURCE_DIR}/doc/debian/changelog torvik_changelog_top LIMIT_COUNT 1)
if(NOT torvik_changelog_top MATCHES "^torvik \\(${PROJECT_VERSION}\\) ")
  message(FATAL_ERROR "doc/debian/changelog starts with \"${torvik_changelog_top}\", "
                      "not with an entry for version ${PROJECT_VERSION}")
endif()

install(FILES ${torvik_documents}/torvik.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${torvik_documents}/changelog.gz doc/debian/copyright
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/torvik)
