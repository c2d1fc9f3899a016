# The source tree is built in rooms: each folder of core/ and app/ is a
# static library that links only the rooms below it. A file names what it
# includes by its path ("core/base/status.h"), and its library sees only its
# own room's folder and those of the rooms it links: each room is reached
# through a folder of the build tree that holds a link to that room alone.
# So an include of a room above, or of one the library does not link, is
# not found, and the build fails at once.
#
#   zelk_add_room(TARGET layer/room SOURCES ... LINKS ...)
# Gives target the folder path of the source tree (a room, or tool/ or
# bench/) to include from, by its own name and nothing beside it.
function(zelk_open_door target scope path)
    string(REPLACE "/" "-" door ${path})
    set(doors ${PROJECT_BINARY_DIR}/rooms/${door})
    get_filename_component(parent ${doors}/${path} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    if(NOT EXISTS ${doors}/${path})
        file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${path} ${doors}/${path} SYMBOLIC)
    endif()
    target_include_directories(${target} ${scope} ${doors})
    set_property(TARGET ${target} APPEND PROPERTY ZELK_ROOM_DOORS ${doors})
endfunction()

function(zelk_add_room target path)
    cmake_parse_arguments(ARG "" "" "SOURCES;LINKS" ${ARGN})
    add_library(${target} STATIC ${ARG_SOURCES})
    zelk_open_door(${target} PUBLIC ${path})
    target_link_libraries(${target} PUBLIC ${ARG_LINKS})
    set_property(GLOBAL APPEND PROPERTY ZELK_ROOMS ${target})
    # Every source by its full path, for the texts to translate.
    foreach(source IN LISTS ARG_SOURCES)
        if(source MATCHES "\\.(cpp|h)$")
            set_property(GLOBAL APPEND PROPERTY ZELK_TRANSLATED_SOURCES
                         ${CMAKE_CURRENT_SOURCE_DIR}/${source})
        endif()
    endforeach()
endfunction()
