# The functions that declare plug-ins, stand-in modules, tests, fuzzers and benchmarks.

# Adds each folder below the current one that has a CMakeLists.txt.
function(orvane_add_subdirectories)
    cmake_parse_arguments(arg "" "" "EXCEPT" ${ARGN})
    file(GLOB lists CONFIGURE_DEPENDS RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} */CMakeLists.txt)
    list(TRANSFORM lists REPLACE "/CMakeLists.txt" "")
    list(REMOVE_ITEM lists "" ${arg_EXCEPT})
    foreach(folder IN LISTS lists)
        add_subdirectory(${folder})
    endforeach()
endfunction()

# The sources in and below the current folder. Resources and *_win32.cpp are for Windows, *_posix.cpp for Linux.
function(orvane_folder_sources variable)
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS *.cpp *.rc)
    if(WIN32)
        list(FILTER sources EXCLUDE REGEX "_posix(_test)?\\.cpp$")
    else()
        list(FILTER sources EXCLUDE REGEX "(_win32(_test)?\\.cpp|\\.rc)$")
    endif()
    set(${variable} ${sources} PARENT_SCOPE)
endfunction()

# orvane_code(<target> [LIBRARIES <target>...] [WIN32_LIBRARIES <library>...])
# Compiles the current folder's sources into an object library, for a module or a test to take in whole.
function(orvane_code target)
    cmake_parse_arguments(arg "" "" "LIBRARIES;WIN32_LIBRARIES" ${ARGN})
    orvane_folder_sources(sources)
    add_library(${target} OBJECT ${sources})
    target_link_libraries(${target} PUBLIC common ${arg_LIBRARIES})
    target_sources(${target} INTERFACE $<TARGET_OBJECTS:${target}>)
    if(WIN32)
        target_link_libraries(${target} PUBLIC ${arg_WIN32_LIBRARIES})
    elseif(ORVANE_SANITIZE)
        target_compile_options(${target} PRIVATE -fsanitize=fuzzer-no-link)
    endif()
endfunction()

# Gives a module the exports of an ordinal table. Linux has no ordinals: there the same names are exported, and
# the first one also as `ordinal1`, which is all that a loader asks for by number.
function(orvane_export_table module table)
    cmake_parse_arguments(arg "HIDE_THE_REST" "" "" ${ARGN})
    if(WIN32)
        target_sources(${module} PRIVATE ${table})
        return()
    endif()
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${table})
    file(READ ${table} text)
    string(REGEX REPLACE ";[^\n]*" "" text "${text}")
    if(text MATCHES "([A-Za-z0-9_]+) +@1[ \n]")
        target_link_options(${module} PRIVATE LINKER:--defsym=ordinal1=${CMAKE_MATCH_1})
    endif()
    if(arg_HIDE_THE_REST)
        string(REGEX MATCHALL "[A-Za-z0-9_]+ +@" names "${text}")
        list(TRANSFORM names REPLACE " +@" "")
        set(script ${CMAKE_CURRENT_BINARY_DIR}/${module}.map)
        file(CONFIGURE OUTPUT ${script} CONTENT "{ global: ordinal1;${names}; local: *; };\n")
        target_link_options(${module} PRIVATE LINKER:--version-script=${script},--undefined-version)
        set_property(TARGET ${module} APPEND PROPERTY LINK_DEPENDS ${script})
    endif()
endfunction()

# orvane_plugin(<deliverable> IMPORTS <module>... [LIBRARIES <target>...] [WIN32_LIBRARIES <library>...]
#               [NO_COMMON_ENTRY])
# The current folder's sources and its <deliverable>.def become the DLL <deliverable>. Its code is also the
# target <deliverable>_code, for tests that reach below the exports.
function(orvane_plugin name)
    cmake_parse_arguments(arg "NO_COMMON_ENTRY" "" "IMPORTS;LIBRARIES;WIN32_LIBRARIES" ${ARGN})
    orvane_code(${name}_code LIBRARIES ${arg_IMPORTS} ${arg_LIBRARIES} WIN32_LIBRARIES ${arg_WIN32_LIBRARIES})
    add_library(${name} SHARED)
    target_link_libraries(${name} PRIVATE ${name}_code)
    orvane_export_table(${name} ${CMAKE_CURRENT_SOURCE_DIR}/${name}.def HIDE_THE_REST)
    if(WIN32 AND NOT arg_NO_COMMON_ENTRY)
        target_link_libraries(${name} PRIVATE dll_entry)
    endif()
    set_property(GLOBAL APPEND PROPERTY ORVANE_PLUGINS ${name})
    add_dependencies(modules ${name})
endfunction()

# orvane_standin_module(<module> [IMPORTS <module>...] [LIBRARIES <target>...] [WIN32_LIBRARIES <library>...])
# The current folder's sources become the DLL <module>. It exports what host/<module>.def lists, by ordinal, and
# what its sources mark for export, by name; they are compiled with <module>_EXPORTS defined.
function(orvane_standin_module name)
    cmake_parse_arguments(arg "" "" "IMPORTS;LIBRARIES;WIN32_LIBRARIES" ${ARGN})
    orvane_code(${name}_code LIBRARIES ${arg_IMPORTS} ${arg_LIBRARIES} WIN32_LIBRARIES ${arg_WIN32_LIBRARIES})
    target_compile_definitions(${name}_code PRIVATE ${name}_EXPORTS)
    add_library(${name} SHARED)
    target_link_libraries(${name} PRIVATE ${name}_code)
    if(EXISTS ${PROJECT_SOURCE_DIR}/host/${name}.def)
        orvane_export_table(${name} ${PROJECT_SOURCE_DIR}/host/${name}.def)
    endif()
    if(NOT WIN32)
        target_link_options(${name} PRIVATE LINKER:-Bsymbolic-functions)
    endif()
    add_dependencies(modules ${name})
endfunction()

# Every DLL, of the product and of the stand-in.
add_custom_target(modules)

set(ORVANE_TEST_TIMEOUT 1200 CACHE STRING "The seconds after which a test program counts as hanging")

# The programs below take the same two lists:
#   LIBRARIES  what is linked: modules whose exports are called, a <deliverable>_code, other libraries;
#   LOADS      modules that are only loaded at run time (`modules` for all of them).
function(orvane_link_program target)
    cmake_parse_arguments(arg "" "" "LIBRARIES;LOADS" ${ARGN})
    target_link_libraries(${target} PRIVATE common ${arg_LIBRARIES})
    if(arg_LOADS)
        add_dependencies(${target} ${arg_LOADS})
    endif()
endfunction()

# orvane_tests(<name> [NO_HOST] LIBRARIES ... LOADS ... [APART suite...])
# The current folder's sources become the GoogleTest program <name>_tests, and the ctest test <name>. Each suite
# named after APART is long: on Linux it is the ctest test <name>.<suite>, in a process of its own, and Windows
# builds leave it out.
function(orvane_tests name)
    cmake_parse_arguments(arg "NO_HOST" "" "APART" ${ARGN})
    orvane_folder_sources(sources)
    add_executable(${name}_tests ${sources})
    # Assertions are slow to optimise and gain nothing by it.
    target_compile_options(${name}_tests PRIVATE $<$<COMPILE_LANGUAGE:CXX>:-O0>)
    target_compile_definitions(${name}_tests PRIVATE PROJECT_ROOT="${PROJECT_SOURCE_DIR}")
    target_link_libraries(${name}_tests PRIVATE $<IF:$<BOOL:${arg_NO_HOST}>,gmock_main,test_support>)
    orvane_link_program(${name}_tests ${arg_UNPARSED_ARGUMENTS})
    set(apart "")
    foreach(suite ${arg_APART})
        list(APPEND apart "${suite}.*")
        if(NOT WIN32)
            add_test(NAME ${name}.${suite} COMMAND ${name}_tests --gtest_brief=1 --gtest_filter=${suite}.*)
            set_tests_properties(${name}.${suite} PROPERTIES TIMEOUT ${ORVANE_TEST_TIMEOUT})
            orvane_record_called_operators(${name}.${suite})
        endif()
    endforeach()
    list(JOIN apart ":" apart)
    add_test(NAME ${name} COMMAND ${name}_tests --gtest_brief=1 $<$<BOOL:${apart}>:--gtest_filter=-${apart}>)
    set_tests_properties(${name} PROPERTIES TIMEOUT ${ORVANE_TEST_TIMEOUT})
    orvane_record_called_operators(${name})
endfunction()

# Where a leg checks that its tests run every registered operator, the tests record the operators they call
# in this folder, and the check comes after all of them (tests/called_operators.cmake).
function(orvane_record_called_operators)
    if(ORVANE_CALLED_OPERATORS)
        set_tests_properties(${ARGN} PROPERTIES FIXTURES_REQUIRED called_operators
            ENVIRONMENT ORVANE_CALLED_OPERATORS=${ORVANE_CALLED_OPERATORS})
    endif()
endfunction()

# orvane_fuzzer(<name> LIBRARIES ... LOADS ...)
# <name>_fuzzer.cpp becomes a libFuzzer program, and the ctest test fuzz.<name> replays seeds/<name>/.
function(orvane_fuzzer name)
    add_executable(${name}_fuzzer ${name}_fuzzer.cpp)
    target_compile_options(${name}_fuzzer PRIVATE -fsanitize=fuzzer)
    target_link_options(${name}_fuzzer PRIVATE -fsanitize=fuzzer)
    orvane_link_program(${name}_fuzzer ${ARGN})
    add_test(NAME fuzz.${name} COMMAND ${name}_fuzzer -runs=0 -timeout=60 ${CMAKE_CURRENT_SOURCE_DIR}/seeds/${name})
    set_tests_properties(fuzz.${name} PROPERTIES TIMEOUT 300)
endfunction()

# orvane_benchmark(<name> LIBRARIES ... LOADS ...)
# <name>_bench.cpp becomes a Google Benchmark program.
function(orvane_benchmark name)
    add_executable(${name}_bench ${name}_bench.cpp)
    target_link_libraries(${name}_bench PRIVATE benchmark::benchmark_main)
    orvane_link_program(${name}_bench ${ARGN})
endfunction()
