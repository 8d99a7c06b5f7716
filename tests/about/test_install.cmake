# cmake -DBUILD_DIR=... -DPREFIX=... -DBINDIR=... -DLIBEXECDIR=... -DDATADIR=... -DMANDIR=...
#       -P test_install.cmake
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX}
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "cmake --install failed:\n${output}")
endif()

set(app_id io.github.tessellor.Tessellor)
set(expected
    ${BINDIR}/tessellor
    ${BINDIR}/tessellor-cli
    ${LIBEXECDIR}/tessellor/tessellor
    ${LIBEXECDIR}/tessellor/help/Tessellor.html
    ${LIBEXECDIR}/tessellor/help/images/mainWindow.png
    ${DATADIR}/applications/${app_id}.desktop
    ${DATADIR}/icons/hicolor/scalable/apps/${app_id}.svg
    ${DATADIR}/metainfo/${app_id}.metainfo.xml
    ${MANDIR}/man1/tessellor.1.gz
    ${MANDIR}/man1/tessellor-cli.1.gz
    ${DATADIR}/bash-completion/completions/tessellor-cli
    ${DATADIR}/zsh/site-functions/_tessellor-cli
    ${DATADIR}/doc/tessellor/copyright
    ${DATADIR}/doc/tessellor/changelog.gz
)
foreach(size 16 32 48 64 128 256)
    list(APPEND expected ${DATADIR}/icons/hicolor/${size}x${size}/apps/${app_id}.png)
endforeach()
foreach(file IN LISTS expected)
    if(NOT EXISTS ${PREFIX}/${file})
        message(FATAL_ERROR "not installed: ${file}\n${output}")
    endif()
endforeach()

# bin/tessellor is a relative link to the program in its own folder, where help/ lies beside it.
if(NOT IS_SYMLINK ${PREFIX}/${BINDIR}/tessellor)
    message(FATAL_ERROR "${BINDIR}/tessellor is not a link")
endif()
file(READ_SYMLINK ${PREFIX}/${BINDIR}/tessellor target)
if(IS_ABSOLUTE "${target}")
    message(FATAL_ERROR "${BINDIR}/tessellor links to an absolute path: ${target}")
endif()
file(REAL_PATH ${PREFIX}/${BINDIR}/tessellor resolved)
file(REAL_PATH ${PREFIX}/${LIBEXECDIR}/tessellor/tessellor program)
if(NOT resolved STREQUAL program)
    message(FATAL_ERROR "${BINDIR}/tessellor resolves to ${resolved}, not ${program}")
endif()

# Read whole: the MimeType and Categories lines hold semicolons, which CMake lists would split.
file(READ ${PREFIX}/${DATADIR}/applications/${app_id}.desktop desktop)
foreach(line "Exec=tessellor %F" "Icon=${app_id}" "Name=Tessellor"
             "MimeType=image/png;image/jpeg;image/bmp;" "Categories=Graphics;Development;")
    string(FIND "\n${desktop}" "\n${line}\n" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "desktop file lacks \"${line}\"")
    endif()
endforeach()
find_program(validate desktop-file-validate)
if(validate)
    execute_process(COMMAND ${validate} ${PREFIX}/${DATADIR}/applications/${app_id}.desktop
                    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
    if(NOT result EQUAL 0 OR output MATCHES "error")
        message(FATAL_ERROR "desktop-file-validate:\n${output}")
    endif()
endif()

file(GLOB_RECURSE installed RELATIVE ${PREFIX} LIST_DIRECTORIES false ${PREFIX}/*)
list(SORT installed)
list(JOIN installed "\n  " listing)
message(STATUS "Installed:\n  ${listing}")
