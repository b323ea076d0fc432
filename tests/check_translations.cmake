# Fails when a translation is behind the sources: each language's file is brought up to date with
# the sources in a scratch copy, as `update_translations` would, and any text that then stands
# unfinished (a source text the file misses, or one not yet translated) or empty is named.
# Run with -DLUPDATE=... -DSOURCES=<src folder> -DTRANSLATIONS=<translations folder> -DWORK=<dir>.
file(GLOB ts_files ${TRANSLATIONS}/*.ts)
if(NOT ts_files)
    message(FATAL_ERROR "No translation files in ${TRANSLATIONS}")
endif()
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
set(problems "")
foreach(ts ${ts_files})
    get_filename_component(name ${ts} NAME)
    file(COPY ${ts} DESTINATION ${WORK})
    execute_process(COMMAND ${LUPDATE} -silent -recursive ${SOURCES} -extensions cpp,h
                            -no-obsolete -locations none -ts ${WORK}/${name}
                    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "lupdate failed on ${name}: ${output}")
    endif()
    file(STRINGS ${WORK}/${name} lines)
    set(source "")
    foreach(line IN LISTS lines)
        if(line MATCHES "<source>(.*)</source>")
            set(source "${CMAKE_MATCH_1}")
        elseif(line MATCHES "<translation type=\"(unfinished|vanished|obsolete)\"")
            string(APPEND problems "\n  ${name}: ${CMAKE_MATCH_1}: ${source}")
        elseif(line MATCHES "<translation></translation>|<translation/>")
            string(APPEND problems "\n  ${name}: empty: ${source}")
        endif()
    endforeach()
endforeach()
if(problems)
    message(FATAL_ERROR "Translations behind the sources. A text added or changed in the sources "
                        "needs its translation in every language: run `cmake --build build --target "
                        "update_translations`, then write each file's translation of the texts "
                        "below (and drop their type=\"unfinished\"):${problems}")
endif()
