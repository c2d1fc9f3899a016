# Runs a program that reads INPUT on its standard input and writes OUTPUT on
# its standard output, as a shell's redirections would: build rules use it
# for scdoc and gzip.
#
# cmake -DPROGRAM=... [-DARGUMENTS="-9 -n"] -DINPUT=... -DOUTPUT=... -P filter.cmake
separate_arguments(arguments UNIX_COMMAND "${ARGUMENTS}")
execute_process(COMMAND ${PROGRAM} ${arguments}
                INPUT_FILE ${INPUT}
                OUTPUT_FILE ${OUTPUT}.part
                RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    file(REMOVE ${OUTPUT}.part)
    message(FATAL_ERROR "${PROGRAM} failed on ${INPUT}: ${result}")
endif()
file(RENAME ${OUTPUT}.part ${OUTPUT})
