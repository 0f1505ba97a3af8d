# The check that the tests of a leg run every registered operator through the interpreter at least once.
#   cmake -DFOLDER=… -P called_operators.cmake                        empties the folder of the names called
#   cmake -DFOLDER=… -DPROGRAM=… [-DRUNNER=…] [-DEXCUSED=…] -P …      fails naming each operator never called
# PROGRAM is the command-line program, run by RUNNER when there is one; EXCUSED is a file of operators, one a
# line, that this leg cannot run, each with its reason after a '#'.
cmake_minimum_required(VERSION 3.25)

if(NOT DEFINED PROGRAM)
    file(REMOVE_RECURSE ${FOLDER})
    file(MAKE_DIRECTORY ${FOLDER})
    return()
endif()

# The operator lines come last in the listing; the lines before begin with what they list.
execute_process(COMMAND ${RUNNER} ${PROGRAM} list OUTPUT_VARIABLE listing RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "The program could not list the operators (status ${status}).")
endif()
# A pattern list of a translator has semicolons, which would split its line.
string(REPLACE ";" "," listing "${listing}")
string(REGEX REPLACE "\r?\n" ";" lines "${listing}")
set(registered)
foreach(line IN LISTS lines)
    if(line MATCHES "^(module|class|import|export) " OR line STREQUAL "")
        continue()
    endif()
    string(REGEX REPLACE " .*" "" name "${line}")
    list(APPEND registered ${name})
endforeach()
list(LENGTH registered registeredCount)
if(registeredCount EQUAL 0)
    message(FATAL_ERROR "The program listed no operators.")
endif()

file(GLOB records ${FOLDER}/*.called)
set(called)
foreach(record IN LISTS records)
    file(STRINGS ${record} names)
    list(APPEND called ${names})
endforeach()
list(REMOVE_DUPLICATES called)

set(excused)
if(EXCUSED)
    file(STRINGS ${EXCUSED} excusedLines REGEX "^[^#]")
    foreach(line IN LISTS excusedLines)
        string(REGEX REPLACE "#.*" "" name "${line}")
        string(STRIP "${name}" name)
        list(APPEND excused ${name})
    endforeach()
endif()

# An excuse that names no registered operator has outlived it, or misspells it.
set(stale ${excused})
list(REMOVE_ITEM stale "" ${registered})
if(stale)
    list(JOIN stale ", " staleText)
    message(FATAL_ERROR "${EXCUSED} names operators that are not registered: ${staleText}")
endif()

set(missing ${registered})
list(REMOVE_ITEM missing "" ${called} ${excused})
list(LENGTH missing missingCount)
list(LENGTH records processCount)
if(missingCount GREATER 0)
    list(JOIN missing "\n  " missingText)
    message(FATAL_ERROR "${missingCount} of ${registeredCount} registered operators were run by no test "
        "through the interpreter (${processCount} processes recorded their calls):\n  ${missingText}\n"
        "A script that runs each of them, with a check of what it does, belongs in its module's tests.")
endif()
list(LENGTH excused excusedCount)
message(STATUS "The tests ran all ${registeredCount} registered operators through the interpreter, but for "
    "${excusedCount} left to another leg.")
