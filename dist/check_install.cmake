# Run as a test: cmake -DBUILD_DIR=... -DPREFIX=... -DBINDIR=... -DLIBEXECDIR=... -DDATADIR=...
#                 -DMANDIR=... -DDOCDIR=... -DMETAINFO=<file name> "-DLANGUAGES=de;..."
#                 -P check_install.cmake
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX}
                RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "cmake --install failed: ${result}")
endif()

set(expected ${BINDIR}/velloren ${LIBEXECDIR}/velloren/velloren-engine
    ${LIBEXECDIR}/velloren/velloren-tagreader
    ${DATADIR}/applications/velloren.desktop
    ${DATADIR}/metainfo/${METAINFO} ${MANDIR}/man1/velloren.1.gz ${DOCDIR}/copyright
    ${DOCDIR}/changelog.Debian.gz)
foreach(language ${LANGUAGES})
    list(APPEND expected ${MANDIR}/${language}/man1/velloren.1.gz)
endforeach()
foreach(size 16 32 48 256)
    list(APPEND expected ${DATADIR}/icons/hicolor/${size}x${size}/apps/velloren.png)
endforeach()
foreach(path ${expected})
    if(NOT EXISTS ${PREFIX}/${path})
        message(FATAL_ERROR "not installed: ${path}")
    endif()
endforeach()
if(NOT IS_DIRECTORY ${PREFIX}/${BINDIR} OR IS_DIRECTORY ${PREFIX}/${BINDIR}/velloren)
    message(FATAL_ERROR "the executable is not a file")
endif()
# The program finds its engine in the installed tree: it ends at once when not started by a
# player, and says so.
execute_process(COMMAND ${PREFIX}/${LIBEXECDIR}/velloren/velloren-engine
                RESULT_VARIABLE result ERROR_VARIABLE said)
if(NOT result EQUAL 2 OR NOT said MATCHES "runs only as the player's engine")
    message(FATAL_ERROR "the installed engine does not run: ${result} ${said}")
endif()

# The entry starts the installed program by name and names the installed icon.
file(STRINGS ${PREFIX}/${DATADIR}/applications/velloren.desktop entry)
foreach(line "Exec=velloren %F" "Icon=velloren" "Name=Velloren"
        "Categories=AudioVideo;Audio;Video;Player;")
    list(FIND entry "${line}" found)
    if(found EQUAL -1)
        message(FATAL_ERROR "desktop entry lacks ${line}")
    endif()
endforeach()

# The entry and the metadata speak each language of the program.
file(READ ${PREFIX}/${DATADIR}/applications/velloren.desktop entry_text)
file(READ ${PREFIX}/${DATADIR}/metainfo/${METAINFO} metainfo)
foreach(language ${LANGUAGES})
    foreach(key GenericName Comment Keywords)
        if(NOT entry_text MATCHES "\n${key}\\[${language}\\]=[^\n]+")
            message(FATAL_ERROR "desktop entry lacks ${key}[${language}]")
        endif()
    endforeach()
    foreach(element summary p caption)
        if(NOT metainfo MATCHES "<${element} xml:lang=\"${language}\">")
            message(FATAL_ERROR "metainfo lacks a <${element}> in ${language}")
        endif()
    endforeach()
endforeach()

# The entry offers Velloren for playlists only: every type it names is, after the shared MIME
# database's aliases, one whose file names are all playlist names (a video type would make it an
# offered application for every such video). A type the database does not know names no files.
set(playlist_globs *.asx *.wax *.wvx *.wmx *.m3u *.m3u8 *.vlc *.pls *.xspf *.wpl)
set(mime_dir /usr/share/mime)
if(EXISTS ${mime_dir}/globs2 AND EXISTS ${mime_dir}/aliases)
    file(STRINGS ${mime_dir}/globs2 globs)
    file(STRINGS ${mime_dir}/aliases aliases)
    list(FILTER entry INCLUDE REGEX "^MimeType=")
    string(REGEX REPLACE "^MimeType=" "" types "${entry}")
    string(REPLACE ";" " " types "${types}")
    separate_arguments(types)
    if(NOT types)
        message(FATAL_ERROR "desktop entry names no MimeType")
    endif()
    foreach(type ${types})
        set(canonical ${type})
        string(REGEX REPLACE "([.+])" "\\\\\\1" pattern "${type}")
        foreach(alias ${aliases})
            if(alias MATCHES "^${pattern} (.+)$")
                set(canonical ${CMAKE_MATCH_1})
            endif()
        endforeach()
        string(REGEX REPLACE "([.+])" "\\\\\\1" pattern "${canonical}")
        foreach(glob ${globs})
            if(glob MATCHES "^[0-9]+:${pattern}:([^:]+)")
                list(FIND playlist_globs "${CMAKE_MATCH_1}" found)
                if(found EQUAL -1)
                    message(FATAL_ERROR
                            "desktop entry type ${type} also names ${CMAKE_MATCH_1} files")
                endif()
            endif()
        endforeach()
    endforeach()
endif()

# Each icon really is a square PNG of its size.
foreach(size 16 32 48 256)
    file(READ ${PREFIX}/${DATADIR}/icons/hicolor/${size}x${size}/apps/velloren.png header
         LIMIT 24 HEX)
    string(SUBSTRING "${header}" 0 16 signature)
    string(SUBSTRING "${header}" 32 8 width)
    string(SUBSTRING "${header}" 40 8 height)
    math(EXPR want "${size}" OUTPUT_FORMAT HEXADECIMAL)
    string(REPLACE "0x" "" want "${want}")
    string(LENGTH "${want}" len)
    while(len LESS 8)
        string(PREPEND want "0")
        string(LENGTH "${want}" len)
    endwhile()
    if(NOT signature STREQUAL "89504e470d0a1a0a" OR NOT width STREQUAL want
       OR NOT height STREQUAL want)
        message(FATAL_ERROR "icon ${size}x${size} is not a ${size}x${size} PNG")
    endif()
endforeach()
message(STATUS "installed layout complete under ${PREFIX}")
