# The <release> elements of the AppStream metadata, read from the Debian
# changelog: one for each entry, newest first, with the entry's version, the
# date of its maintainer line and its items as the release's notes.
#
# include() it with CHANGELOG set; it sets ZELK_APPSTREAM_RELEASES.

file(STRINGS ${CHANGELOG} changelogLines ENCODING UTF-8)
set(ZELK_APPSTREAM_RELEASES "")
set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
set(version "")
set(items "")
set(item "")

macro(zelk_end_item)
    if(NOT item STREQUAL "")
        string(REPLACE "&" "&amp;" item "${item}")
        string(REPLACE "<" "&lt;" item "${item}")
        string(REPLACE ">" "&gt;" item "${item}")
        string(APPEND items "          <li>${item}</li>\n")
        set(item "")
    endif()
endmacro()

foreach(line IN LISTS changelogLines)
    if(line MATCHES "^[a-z0-9][a-z0-9.+-]* \\(([^)]+)\\)")
        set(version ${CMAKE_MATCH_1})
        set(items "")
        set(item "")
    elseif(line MATCHES "^  \\* (.*)$")
        zelk_end_item()
        set(item "${CMAKE_MATCH_1}")
    elseif(line MATCHES "^    +(.*)$" AND NOT item STREQUAL "")
        string(APPEND item " ${CMAKE_MATCH_1}")
    elseif(line MATCHES "^ -- .*>  [A-Za-z]+, +([0-9]+) ([A-Za-z]+) ([0-9]+) ")
        zelk_end_item()
        set(day ${CMAKE_MATCH_1})
        set(year ${CMAKE_MATCH_3})
        list(FIND months ${CMAKE_MATCH_2} month)
        if(version STREQUAL "" OR month LESS 0 OR items STREQUAL "")
            message(FATAL_ERROR "${CHANGELOG}: cannot read the entry that ends with '${line}'")
        endif()
        math(EXPR month "${month} + 1")
        if(month LESS 10)
            set(month 0${month})
        endif()
        if(day LESS 10)
            set(day 0${day})
        endif()
        string(APPEND ZELK_APPSTREAM_RELEASES
               "    <release version=\"${version}\" date=\"${year}-${month}-${day}\">\n"
               "      <description>\n"
               "        <ul>\n"
               "${items}"
               "        </ul>\n"
               "      </description>\n"
               "    </release>\n")
        set(version "")
    endif()
endforeach()
if(ZELK_APPSTREAM_RELEASES STREQUAL "")
    message(FATAL_ERROR "${CHANGELOG}: no entry")
endif()
string(REGEX REPLACE "\n$" "" ZELK_APPSTREAM_RELEASES "${ZELK_APPSTREAM_RELEASES}")
