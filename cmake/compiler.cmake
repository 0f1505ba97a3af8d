# How everything is compiled. Third-party code gets the directory-wide options; ours also links `project_options`.
option(ORVANE_SANITIZE "Build with ASan and UBSan, and build the fuzzers" OFF)
option(ORVANE_BENCHMARKS "Build the benchmarks in place of the tests" OFF)

set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bin)
set(CMAKE_LIBRARY_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bin)
set(CMAKE_SHARED_LIBRARY_PREFIX "")
set(CMAKE_SHARED_LIBRARY_PREFIX_CXX "")

find_program(CCACHE ccache)
if(CCACHE)
    # Paths relative to the checkout, so that all checkouts share one cache.
    set(CMAKE_CXX_COMPILER_LAUNCHER env CCACHE_BASEDIR=${PROJECT_SOURCE_DIR} CCACHE_NOHASHDIR=1 ${CCACHE})
    set(CMAKE_C_COMPILER_LAUNCHER ${CMAKE_CXX_COMPILER_LAUNCHER})
endif()

# No fused multiply-add, so that all builds round alike. The host's messages pass a slot of one record type as a
# slot of another, hence no type-based alias analysis.
add_compile_options("$<$<COMPILE_LANGUAGE:C,CXX>:-ffp-contract=off;-fno-strict-aliasing>")

if(WIN32)
    # The linker keeps one of the copies that the objects hold of an inline function or template, while
    # interprocedural register allocation lets a caller rely on the registers that its own object's copy leaves
    # alone: on these targets another copy may then be the one called, and clobber a value the caller kept.
    add_compile_options($<$<COMPILE_LANGUAGE:C,CXX>:-O2> $<$<COMPILE_LANGUAGE:C,CXX>:-fno-ipa-ra>)
    add_link_options(-static)
    if(CMAKE_SIZEOF_VOID_P EQUAL 4)
        # SSE2 in place of the x87's extended precision; a 32-bit caller aligns the stack to four bytes only.
        add_compile_options("$<$<COMPILE_LANGUAGE:C,CXX>:-msse2;-mfpmath=sse;-mincoming-stack-boundary=2>")
    endif()
elseif(ORVANE_SANITIZE)
    set(CMAKE_POSITION_INDEPENDENT_CODE ON)
    add_compile_options(-O1 -gline-tables-only -fno-omit-frame-pointer
        -fsanitize=address,undefined -fno-sanitize-recover=all)
    add_link_options(-fsanitize=address,undefined -fuse-ld=lld)
    add_compile_definitions(_GLIBCXX_ASSERTIONS)
else()
    set(CMAKE_POSITION_INDEPENDENT_CODE ON)
    add_compile_options(-O2 -fno-semantic-interposition)
endif()

add_library(project_options INTERFACE)
target_include_directories(project_options INTERFACE ${PROJECT_SOURCE_DIR})
# Attribute type tags are multi-character constants, and records derive from ObjectHeader yet have fixed offsets.
target_compile_options(project_options INTERFACE "$<$<COMPILE_LANGUAGE:CXX>:-Wall;-Wextra;-Werror;\
-Wno-multichar;-Wno-invalid-offsetof;-Wno-missing-field-initializers>")
if(WIN32)
    target_compile_definitions(project_options INTERFACE NOMINMAX _USE_MATH_DEFINES)
endif()
