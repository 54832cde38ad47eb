# Run by cpack once the files are staged, before the Debian package is made of them: strips what
# the programs need not carry, compresses the manual pages and adds the copyright file and the
# changelog that Debian asks of every package.
set(root "${CPACK_TEMPORARY_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}")
if(NOT IS_DIRECTORY "${root}/bin")
  message(FATAL_ERROR "package: no staged programs in ${root}")
endif()

# gzip -n: no name or time stamp in the header, so the same files give the same package.
function(glyphsmith_gzip file)
  execute_process(COMMAND gzip -9nf "${file}" RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "package: gzip ${file} failed")
  endif()
endfunction()

# cpack has stripped the symbols; the compiler's notes go too, as Debian's own packages do.
file(GLOB programs "${root}/bin/*" "${root}/libexec/${CPACK_PACKAGE_NAME}/*")
foreach(program IN LISTS programs)
  execute_process(COMMAND strip --remove-section=.comment --remove-section=.note "${program}"
                  RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "package: strip ${program} failed")
  endif()
endforeach()

file(GLOB pages "${root}/share/man/man*/*.[1-9]")
foreach(page IN LISTS pages)
  glyphsmith_gzip("${page}")
endforeach()

set(doc "${root}/share/doc/${CPACK_PACKAGE_NAME}")
file(MAKE_DIRECTORY "${doc}")
file(COPY_FILE "${CPACK_GLYPHSMITH_COPYRIGHT}" "${doc}/copyright")
# A package built here is its own source (a "native" Debian version, no revision): one entry for
# the version, dated by SOURCE_DATE_EPOCH when set.
string(TIMESTAMP date "%a, %d %b %Y %H:%M:%S +0000" UTC)
file(WRITE "${doc}/changelog" "\
${CPACK_PACKAGE_NAME} (${CPACK_PACKAGE_VERSION}) unstable; urgency=medium

  * Glyphsmith ${CPACK_PACKAGE_VERSION}, packaged from its own sources.

 -- ${CPACK_DEBIAN_PACKAGE_MAINTAINER}  ${date}
")
glyphsmith_gzip("${doc}/changelog")
file(CHMOD "${doc}/copyright" "${doc}/changelog.gz" PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
