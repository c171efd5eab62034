# cmake -DBUILD_DIR=... -DPREFIX=... -P CheckInstallLayout.cmake
# Installs the build into PREFIX and checks that every file a desktop needs is there.
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}"
    RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "cmake --install failed: ${result}")
endif()

set(expected
    bin/Veltran bin/Quarrin bin/veltran-cli bin/quarrin-cli
    share/man/man1/veltran-cli.1 share/man/man1/quarrin-cli.1
    share/veltran/opencc/LICENSE share/veltran/opencc/t2s.json share/veltran/opencc/s2twp.json
    share/veltran/opencc/STPhrases.ocd2 share/veltran/opencc/TWPhrases.ocd2)
foreach(id org.example.veltran org.example.quarrin)
    list(APPEND expected
        share/applications/${id}.desktop
        share/metainfo/${id}.metainfo.xml
        share/icons/hicolor/scalable/apps/${id}.svg)
    foreach(size 16 24 32 48 64 128 256)
        list(APPEND expected share/icons/hicolor/${size}x${size}/apps/${id}.png)
    endforeach()
endforeach()

set(missing)
foreach(file IN LISTS expected)
    if(NOT EXISTS "${PREFIX}/${file}")
        list(APPEND missing ${file})
    endif()
endforeach()
file(REMOVE_RECURSE "${PREFIX}")
if(missing)
    string(REPLACE ";" "\n  " missing "${missing}")
    message(FATAL_ERROR "missing after install:\n  ${missing}")
endif()
