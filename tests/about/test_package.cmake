# cmake -DBUILD_DIR=... -DWORK_DIR=... -DVERSION=... -DBINDIR=... -DLIBEXECDIR=... -DDATADIR=...
#       -DMANDIR=... -P test_package.cmake
# Builds the Debian package as a user would (cpack -G DEB), unpacks it into a scratch root and
# checks that it holds both programs, the help page, the desktop entry and the icon, the manual
# pages, the shell completion, the AppStream metadata, the copyright file and the changelog, that
# it depends on the Qt runtime packages, and that the unpacked programs run or find their
# libraries. Then Debian's lintian on the package, mandoc and groff on the manual pages and
# appstreamcli on the metadata must report no error and no warning.
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})

function(run)
    execute_process(COMMAND ${ARGN} RESULT_VARIABLE result OUTPUT_VARIABLE output
                    ERROR_VARIABLE output)
    if(NOT result EQUAL 0)
        list(JOIN ARGN " " command)
        message(FATAL_ERROR "${command} failed (${result}):\n${output}")
    endif()
    set(output "${output}" PARENT_SCOPE)
endfunction()

foreach(tool dpkg dpkg-deb ldd desktop-file-validate gzip lintian mandoc groff
            appstreamcli)
    find_program(${tool}_path ${tool})
    if(NOT ${tool}_path)
        message(FATAL_ERROR "${tool} not found: run scripts/install-deps.sh")
    endif()
endforeach()

run(${dpkg_path} --print-architecture)
string(STRIP "${output}" arch)
set(deb ${WORK_DIR}/tessellor_${VERSION}_${arch}.deb)

# The package goes to the scratch folder, not into the build folder a user packages from.
get_filename_component(cmake_bin_dir ${CMAKE_COMMAND} DIRECTORY)
run(${cmake_bin_dir}/cpack -G DEB --config ${BUILD_DIR}/CPackConfig.cmake -B ${WORK_DIR})
if(NOT EXISTS ${deb})
    file(GLOB made ${WORK_DIR}/*.deb)
    message(FATAL_ERROR "cpack did not make ${deb}; it made: ${made}\n${output}")
endif()

# Control fields.
foreach(field Package Version Architecture Maintainer Section Homepage Description Depends)
    run(${dpkg-deb_path} --field ${deb} ${field})
    string(STRIP "${output}" value)
    if(value STREQUAL "")
        message(FATAL_ERROR "the package has no ${field}")
    endif()
    set(field_${field} "${value}")
endforeach()
if(NOT field_Package STREQUAL "tessellor" OR NOT field_Version STREQUAL "${VERSION}"
   OR NOT field_Architecture STREQUAL "${arch}")
    message(FATAL_ERROR "package is ${field_Package} ${field_Version} ${field_Architecture}, "
                        "not tessellor ${VERSION} ${arch}")
endif()
# Found by dpkg-shlibdeps from the libraries the programs link.
foreach(package libqt6core6 libqt6gui6 libqt6widgets6)
    if(NOT field_Depends MATCHES "(^|[ ,])${package}([ ,(]|$)")
        message(FATAL_ERROR "Depends lacks ${package}: ${field_Depends}")
    endif()
endforeach()

set(root ${WORK_DIR}/root)
run(${dpkg-deb_path} -x ${deb} ${root})

set(app_id io.github.tessellor.Tessellor)
set(bin usr/${BINDIR})
set(program_dir usr/${LIBEXECDIR}/tessellor)
set(data usr/${DATADIR})
set(expected
    ${bin}/tessellor
    ${bin}/tessellor-cli
    ${program_dir}/tessellor
    ${program_dir}/help/Tessellor.html
    ${program_dir}/help/images/mainWindow.png
    ${data}/applications/${app_id}.desktop
    ${data}/icons/hicolor/scalable/apps/${app_id}.svg
    ${data}/metainfo/${app_id}.metainfo.xml
    usr/${MANDIR}/man1/tessellor.1.gz
    usr/${MANDIR}/man1/tessellor-cli.1.gz
    ${data}/bash-completion/completions/tessellor-cli
    ${data}/zsh/vendor-completions/_tessellor-cli
    ${data}/doc/tessellor/copyright
    ${data}/doc/tessellor/changelog.gz
)
foreach(size 16 32 48 64 128 256)
    list(APPEND expected ${data}/icons/hicolor/${size}x${size}/apps/${app_id}.png)
endforeach()
foreach(file IN LISTS expected)
    if(NOT EXISTS ${root}/${file})
        message(FATAL_ERROR "not in the package: ${file}")
    endif()
endforeach()
file(REAL_PATH ${root}/${bin}/tessellor resolved)
file(REAL_PATH ${root}/${program_dir}/tessellor program)
if(NOT resolved STREQUAL program)
    message(FATAL_ERROR "${bin}/tessellor resolves to ${resolved}, not ${program}")
endif()

# The unpacked tool runs from where it lies, with the version of the project.
run(${root}/${bin}/tessellor-cli --version)
if(NOT output MATCHES "${VERSION}")
    message(FATAL_ERROR "tessellor-cli --version printed:\n${output}")
endif()

# The window program needs a display to start; ldd shows that every library it links is found.
foreach(program ${program_dir}/tessellor ${bin}/tessellor-cli)
    run(${ldd_path} ${root}/${program})
    if(output MATCHES "not found")
        message(FATAL_ERROR "${program} misses libraries:\n${output}")
    endif()
endforeach()

run(${desktop-file-validate_path} ${root}/${data}/applications/${app_id}.desktop)
if(output MATCHES "error")
    message(FATAL_ERROR "desktop-file-validate:\n${output}")
endif()

# The license named in the machine-readable copyright file.
file(READ ${root}/${data}/doc/tessellor/copyright copyright)
if(NOT copyright MATCHES "^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/"
   OR NOT copyright MATCHES "\nLicense: Expat\n")
    message(FATAL_ERROR "the copyright file is not DEP-5 with the MIT (Expat) license:\n${copyright}")
endif()

# The release notes and the AppStream metadata describe this version: a new version needs its
# changelog entry and its release.
execute_process(COMMAND ${gzip_path} -dc ${root}/${data}/doc/tessellor/changelog.gz
                OUTPUT_VARIABLE changelog RESULT_VARIABLE result)
if(NOT result EQUAL 0 OR NOT changelog MATCHES "^tessellor \\(${VERSION}\\) ")
    string(REGEX MATCH "^[^\n]*" first "${changelog}")
    message(FATAL_ERROR "the changelog's newest entry is \"${first}\", not ${VERSION}")
endif()
file(READ ${root}/${data}/metainfo/${app_id}.metainfo.xml metainfo)
if(NOT metainfo MATCHES "<release version=\"${VERSION}\" date=\"[0-9]+-[0-9]+-[0-9]+\"")
    message(FATAL_ERROR "the AppStream metadata has no release ${VERSION} with a date")
endif()

# Every option tessellor-cli --help prints is in its manual page, made from that help.
run(${CMAKE_COMMAND} -E env LC_ALL=C.UTF-8 ${root}/${bin}/tessellor-cli --help)
string(REGEX MATCHALL "\n  (-[a-zA-Z0-9], )?--[a-zA-Z0-9-]+" options "\n${output}")
set(man_cli ${WORK_DIR}/tessellor-cli.1)
foreach(name tessellor-cli tessellor)
    execute_process(COMMAND ${gzip_path} -dc ${root}/usr/${MANDIR}/man1/${name}.1.gz
                    OUTPUT_FILE ${WORK_DIR}/${name}.1 RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "cannot unpack the manual page ${name}.1.gz")
    endif()
endforeach()
file(READ ${man_cli} page)
# In roff source a minus sign in an option is written \-.
string(REPLACE "\\-" "-" page "${page}")
list(LENGTH options count)
if(count LESS 10)
    message(FATAL_ERROR "too few options found in tessellor-cli --help:\n${output}")
endif()
foreach(option IN LISTS options)
    string(REGEX REPLACE ".*(--[a-zA-Z0-9-]+)$" "\\1" option "${option}")
    string(FIND "${page}" "${option}" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "the manual page of tessellor-cli lacks ${option}")
    endif()
endforeach()
foreach(section "EXIT STATUS" "SEVERAL PICTURES" "BASE SHEET" "EXAMPLES")
    if(NOT page MATCHES "\n\\.SH \"?${section}\"?\n")
        message(FATAL_ERROR "the manual page of tessellor-cli lacks the section ${section}")
    endif()
endforeach()

# The manual pages render without a warning.
foreach(page ${man_cli} ${WORK_DIR}/tessellor.1)
    run(${mandoc_path} -T lint ${page})
    if(NOT output STREQUAL "")
        message(FATAL_ERROR "mandoc -T lint:\n${output}")
    endif()
    run(${groff_path} -ww -man -z ${page})
    if(NOT output STREQUAL "")
        message(FATAL_ERROR "groff -ww:\n${output}")
    endif()
endforeach()

# The AppStream metadata as software centres read it.
run(${appstreamcli_path} validate --no-net ${root}/${data}/metainfo/${app_id}.metainfo.xml)
if(output MATCHES "(^|\n)[EW]: ")
    message(FATAL_ERROR "appstreamcli validate:\n${output}")
endif()
set(appstream_notes "${output}")

# Debian's own package checker; its overrides are in the package, each with its reason.
run(${lintian_path} --fail-on error,warning --display-info --tag-display-limit 0 ${deb})
if(output MATCHES "(^|\n)[EW]: ")
    message(FATAL_ERROR "lintian:\n${output}")
endif()

message(STATUS "${deb}\n  Depends: ${field_Depends}\nlintian:\n${output}\n"
               "appstreamcli:\n${appstream_notes}")
