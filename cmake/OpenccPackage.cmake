# OpenCC's release package (npm's opencc@1.4.2), fetched and checked by scripts/fetch-opencc.sh
# into a cache outside the repository. Its simplified/traditional dictionaries and their
# configurations are copied into build/share/veltran/opencc, where the programs of build/bin
# find them as an installed program finds them under /usr/share/veltran/opencc.
if(DEFINED ENV{VELTRAN_CACHE_DIR})
    set(opencc_cache "$ENV{VELTRAN_CACHE_DIR}")
elseif(DEFINED ENV{XDG_CACHE_HOME})
    set(opencc_cache "$ENV{XDG_CACHE_HOME}/veltran")
else()
    set(opencc_cache "$ENV{HOME}/.cache/veltran")
endif()
set(VELTRAN_OPENCC_TARBALL "${opencc_cache}/opencc-1.4.2.tgz" CACHE FILEPATH
    "OpenCC 1.4.2's npm package, as scripts/fetch-opencc.sh fetches it")
if(NOT EXISTS "${VELTRAN_OPENCC_TARBALL}")
    message(FATAL_ERROR "OpenCC's package is missing: ${VELTRAN_OPENCC_TARBALL}\n"
                        "scripts/setup.sh fetches it (scripts/fetch-opencc.sh alone does too)")
endif()

set(VELTRAN_OPENCC_SOURCE "${CMAKE_BINARY_DIR}/opencc-1.4.2")
set(VELTRAN_OPENCC_DATA "${CMAKE_BINARY_DIR}/share/veltran/opencc")
set(stamp "${VELTRAN_OPENCC_SOURCE}/unpacked.stamp")
if(NOT EXISTS "${stamp}" OR "${VELTRAN_OPENCC_TARBALL}" IS_NEWER_THAN "${stamp}")
    file(REMOVE_RECURSE "${VELTRAN_OPENCC_SOURCE}" "${VELTRAN_OPENCC_DATA}")
    file(ARCHIVE_EXTRACT INPUT "${VELTRAN_OPENCC_TARBALL}" DESTINATION "${VELTRAN_OPENCC_SOURCE}")
    file(GLOB dictionaries "${VELTRAN_OPENCC_SOURCE}/package/prebuilds/assets/*.ocd2")
    file(GLOB configurations "${VELTRAN_OPENCC_SOURCE}/package/data/config/*.json")
    if(NOT dictionaries OR NOT configurations)
        message(FATAL_ERROR "${VELTRAN_OPENCC_TARBALL} holds no dictionaries or configurations")
    endif()
    file(COPY ${dictionaries} ${configurations} "${VELTRAN_OPENCC_SOURCE}/package/LICENSE"
         DESTINATION "${VELTRAN_OPENCC_DATA}")
    file(TOUCH "${stamp}")
endif()
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${VELTRAN_OPENCC_TARBALL}")
