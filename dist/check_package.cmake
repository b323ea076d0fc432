# Run as a test: cmake -DBUILD_DIR=... -DOUT=... -DLINTIAN=... "-DLANGUAGES=de;..."
#                 -P check_package.cmake
# Builds the Debian package, checks what it holds and runs lintian on it; any error fails.
file(REMOVE_RECURSE ${OUT})
execute_process(COMMAND cpack -G DEB -B ${OUT} --config ${BUILD_DIR}/CPackConfig.cmake
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "cpack failed (${result}):\n${output}")
endif()
file(GLOB debs ${OUT}/*.deb)
list(LENGTH debs count)
if(NOT count EQUAL 1)
    message(FATAL_ERROR "expected one package, found: ${debs}")
endif()

# The dependencies were read from the binary, with those loaded at run time named: all are there.
execute_process(COMMAND dpkg-deb --field ${debs} Depends OUTPUT_VARIABLE depends)
foreach(library libmpv libqt6core6 libqt6gui6 libqt6widgets6 libc6 libglib2.0-0 libtag1v5
        libavformat)
    if(NOT depends MATCHES "${library}")
        message(FATAL_ERROR "Depends lacks ${library}: ${depends}")
    endif()
endforeach()

execute_process(COMMAND dpkg-deb --contents ${debs} OUTPUT_VARIABLE contents)
set(paths "")
foreach(path ./usr/bin/velloren ./usr/libexec/velloren/velloren-engine
        ./usr/libexec/velloren/velloren-tagreader
        ./usr/share/applications/velloren.desktop
        ./usr/share/metainfo/ ./usr/share/icons/hicolor/256x256/apps/velloren.png
        ./usr/share/doc/velloren/copyright ./usr/share/doc/velloren/changelog.Debian.gz
        ./usr/share/man/man1/velloren.1.gz)
    list(APPEND paths ${path})
endforeach()
foreach(language ${LANGUAGES})
    list(APPEND paths ./usr/share/man/${language}/man1/velloren.1.gz)
endforeach()
foreach(path ${paths})
    string(FIND "${contents}" " ${path}" found)
    if(found EQUAL -1)
        message(FATAL_ERROR "the package lacks ${path}:\n${contents}")
    endif()
endforeach()

# Errors fail; warnings and notes are printed for the record.
execute_process(COMMAND ${LINTIAN} --fail-on error --display-info ${debs}
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
message(STATUS "lintian:\n${output}")
if(NOT result EQUAL 0)
    message(FATAL_ERROR "lintian found errors (${result})")
endif()
