# Checks that each room of the source tree sees the rooms below it and no
# others: a header of a room that a library does not link must not be found
# when a file of that library includes it. Run by CTest as rooms_see_only_below.
#
# cmake -DCXX=... -DCASES=... -P check-doors.cmake
# CASES: entries "room|header|seen", separated by ";", where room names a
# file of include directories (one per line) written at configure time.
set(failures)
foreach(case IN LISTS CASES)
    string(REPLACE "|" ";" fields "${case}")
    list(GET fields 0 includesFile)
    list(GET fields 1 header)
    list(GET fields 2 seen)
    file(STRINGS ${includesFile} includes)
    set(flags)
    foreach(directory IN LISTS includes)
        list(APPEND flags -I${directory})
    endforeach()
    file(WRITE ${WORK_DIR}/door.cpp "#include \"${header}\"\n")
    execute_process(
        COMMAND ${CXX} -std=c++17 -fPIC -fsyntax-only ${flags} ${WORK_DIR}/door.cpp
        RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
    get_filename_component(room ${includesFile} NAME_WE)
    if(seen AND NOT result EQUAL 0)
        list(APPEND failures "${room} does not see ${header}, which it may include:\n${output}")
    elseif(NOT seen AND result EQUAL 0)
        list(APPEND failures "${room} sees ${header}, which lies in a room it may not use")
    elseif(NOT seen AND NOT output MATCHES "No such file or directory")
        list(APPEND failures "${room}: ${header} fails for another reason:\n${output}")
    endif()
endforeach()
if(failures)
    string(REPLACE ";" "\n" text "${failures}")
    message(FATAL_ERROR "${text}")
endif()
message(STATUS "every room sees the rooms below it and no others")
