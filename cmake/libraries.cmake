# Third-party code. All of it comes from Debian packages; none is kept in the repository.

# debian_source(<package> <variable> [<subfolder>])
# Sets <variable> to the unpacked source of a Debian package (or of one folder of it), fetched on first use.
function(debian_source package variable)
    set(folder ${PROJECT_SOURCE_DIR}/build/sources/${package})
    execute_process(COMMAND ${PROJECT_SOURCE_DIR}/tools/fetch-source ${package} ${folder} ${ARGN}
        COMMAND_ERROR_IS_FATAL ANY)
    set(${variable} ${folder} PARENT_SCOPE)
endfunction()

# header_only_library(<target> <folder of /usr/include>...)
# MinGW must not see /usr/include as a whole, so the named folders are linked into the build tree.
function(header_only_library target)
    set(root ${PROJECT_BINARY_DIR}/include/${target})
    file(MAKE_DIRECTORY ${root})
    foreach(folder IN LISTS ARGN)
        get_filename_component(name ${folder} NAME)
        file(CREATE_LINK /usr/include/${folder} ${root}/${name} SYMBOLIC)
    endforeach()
    add_library(${target} INTERFACE)
    target_include_directories(${target} SYSTEM INTERFACE ${root})
endfunction()

set(ZLIB_USE_STATIC_LIBS ${WIN32})
find_package(ZLIB REQUIRED)

# Debian has no libpng for MinGW, so there it is compiled, in its default configuration.
if(WIN32)
    debian_source(libpng1.6 png_source)
    configure_file(${png_source}/scripts/pnglibconf.h.prebuilt include/png/pnglibconf.h COPYONLY)
    file(GLOB png_sources ${png_source}/png*.c)
    list(FILTER png_sources EXCLUDE REGEX "pngtest\\.c$")
    add_library(png STATIC EXCLUDE_FROM_ALL ${png_sources})
    target_include_directories(png SYSTEM PUBLIC ${png_source} ${PROJECT_BINARY_DIR}/include/png)
    target_link_libraries(png PUBLIC ZLIB::ZLIB)
    add_library(PNG::PNG ALIAS png)
else()
    find_package(PNG REQUIRED)
endif()
