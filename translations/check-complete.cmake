# Fails when a catalogue lacks a translation of a text that the sources pass
# through tr(): runs lupdate over the sources into a copy of each catalogue
# in TS_DIR (zelk_LANGUAGE.ts), so that a new text nobody translated yet
# shows up as unfinished, as does one the catalogue itself marks so.
#
# cmake -DLUPDATE=... -DTS_DIR=... -DSOURCE_DIR=... -DCORE_SOURCE_DIR=... -DINCLUDE_DIR=...
#       -DWORK_DIR=... -P check-complete.cmake
# SOURCE_DIR holds the window's sources, CORE_SOURCE_DIR those of the library
# whose texts the window shows as well.
file(GLOB catalogues ${TS_DIR}/zelk_*.ts)
if(NOT catalogues)
    message(FATAL_ERROR "no catalogue zelk_*.ts in ${TS_DIR}")
endif()
file(MAKE_DIRECTORY ${WORK_DIR})

set(incomplete)
foreach(catalogue IN LISTS catalogues)
    get_filename_component(name ${catalogue} NAME)
    set(copy ${WORK_DIR}/${name})
    file(COPY_FILE ${catalogue} ${copy})
    execute_process(
        COMMAND ${LUPDATE} -silent -locations none -no-obsolete -I ${INCLUDE_DIR} ${SOURCE_DIR}
                ${CORE_SOURCE_DIR} -ts ${copy}
        RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "lupdate failed on ${SOURCE_DIR} ${CORE_SOURCE_DIR} for ${name}")
    endif()

    file(READ ${copy} content)
    # A translator's comment may stand between the source and its translation.
    string(REGEX MATCHALL "<source>[^<]*(<byte[^>]*>[^<]*)*</source>[ \n]*(<(extra)?comment>[^<]*</(extra)?comment>[ \n]*)*<translation type=\"unfinished\""
           unfinished "${content}")
    list(LENGTH unfinished count)
    # Whatever the layout, no translation may be left unfinished.
    string(REGEX MATCHALL "type=\"unfinished\"" marks "${content}")
    list(LENGTH marks markCount)
    if(markCount GREATER count)
        set(count ${markCount})
    endif()
    if(count GREATER 0)
        foreach(entry IN LISTS unfinished)
            string(REGEX REPLACE "</source>.*" "</source>" entry "${entry}")
            message("  ${name} untranslated: ${entry}")
        endforeach()
        message("${name}: ${count} text(s) untranslated")
        list(APPEND incomplete ${name})
    else()
        message(STATUS "${name}: every text is translated")
    endif()
endforeach()
if(incomplete)
    message(FATAL_ERROR "${incomplete} incomplete; run "
            "`cmake --build build --target update_translations` and translate the texts")
endif()
