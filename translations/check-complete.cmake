# Fails when a catalogue lacks a translation of a text that the sources pass
# through tr(): runs lupdate over the sources into a copy of the catalogue, so
# that a new text nobody translated yet shows up as unfinished, as does one
# the catalogue itself marks so.
#
# cmake -DLUPDATE=... -DTS_FILE=... -DSOURCE_DIR=... -DCORE_SOURCE_DIR=... -DINCLUDE_DIR=...
#       -DWORK_DIR=... -P check-complete.cmake
# SOURCE_DIR holds the window's sources, CORE_SOURCE_DIR those of the library
# whose texts the window shows as well.
get_filename_component(name ${TS_FILE} NAME)
set(copy ${WORK_DIR}/${name})
file(MAKE_DIRECTORY ${WORK_DIR})
file(COPY_FILE ${TS_FILE} ${copy})
execute_process(
    COMMAND ${LUPDATE} -silent -locations none -no-obsolete -I ${INCLUDE_DIR} ${SOURCE_DIR}
            ${CORE_SOURCE_DIR} -ts ${copy}
    RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "lupdate failed on ${SOURCE_DIR} ${CORE_SOURCE_DIR}")
endif()

file(READ ${copy} catalogue)
string(REGEX MATCHALL "<source>[^<]*(<byte[^>]*>[^<]*)*</source>[ \n]*<translation type=\"unfinished\""
       unfinished "${catalogue}")
list(LENGTH unfinished count)
if(count GREATER 0)
    foreach(entry IN LISTS unfinished)
        string(REGEX REPLACE "[ \n]*<translation.*" "" entry "${entry}")
        message("  untranslated: ${entry}")
    endforeach()
    message(FATAL_ERROR "${name}: ${count} text(s) untranslated; run "
            "`cmake --build build --target update_translations` and translate them")
endif()
message(STATUS "${name}: every text is translated")
