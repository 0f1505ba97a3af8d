# What ships, from the 32-bit build: `cmake --install build/win32 --prefix DIR`, or `cpack` there for one archive.
# The stand-in is not part of it.
get_property(plugins GLOBAL PROPERTY ORVANE_PLUGINS)
install(TARGETS ${plugins} RUNTIME DESTINATION bin ARCHIVE DESTINATION lib)
install(FILES illustrator/import/Kolvet.INI illustrator/export/Kolvex.INI DESTINATION bin)

# The public headers, and the declarations of the host that they include.
foreach(header IN ITEMS
        spline/spline.h text/text.h dimensions/meztor.h constraints/cazmer.h nurbs/nurbs.h autoface/autoface.h
        autoface/records.h solidmodel/quorlin.h boxtool/nebrix.h pictures/pavro.h rastervector/trevik.h
        iges/wentrix.h illustrator/import/kolvet.h illustrator/export/kolvex.h launch/launch.h filedialogs/pordel.h)
    get_filename_component(folder ${header} DIRECTORY)
    install(FILES ${header} DESTINATION include/${folder})
endforeach()
install(DIRECTORY host DESTINATION include FILES_MATCHING PATTERN *.h)

# The licences of what is linked in.
install(FILES /usr/share/doc/libz-mingw-w64-dev/copyright DESTINATION licences RENAME zlib.txt)
install(FILES ${png_source}/LICENSE DESTINATION licences RENAME libpng.txt)
install(FILES /usr/share/doc/gcc-mingw-w64-base/copyright DESTINATION licences RENAME gcc-runtime.txt)
install(FILES /usr/share/doc/mingw-w64-common/copyright DESTINATION licences RENAME mingw-w64-runtime.txt)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_FILE_NAME orvane-plugins-${PROJECT_VERSION}-win32)
set(CPACK_STRIP_FILES ON)
include(CPack)
