# Cross build for x86-64 Windows with Debian's MinGW-w64 (GCC, posix threads).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(MINGW_TRIPLET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${MINGW_TRIPLET}-windres)

# The Qt built for Windows by scripts/build-windows; the host's Qt supplies moc, rcc and uic.
if(NOT VARNO_WINDOWS_QT)
    if(DEFINED ENV{VARNO_WINDOWS_QT})
        set(VARNO_WINDOWS_QT $ENV{VARNO_WINDOWS_QT})
    else()
        set(VARNO_WINDOWS_QT $ENV{HOME}/.cache/varno-windows-qt)
    endif()
endif()
set(VARNO_WINDOWS_QT ${VARNO_WINDOWS_QT} CACHE PATH "Cache folder of the Qt built for Windows")

set(CMAKE_FIND_ROOT_PATH /usr/${MINGW_TRIPLET} ${VARNO_WINDOWS_QT}/install)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# moc, rcc and uic come from the host's Qt of the same version.
set(QT_HOST_PATH /usr CACHE PATH "Host Qt")
set(QT_HOST_PATH_CMAKE_DIR /usr/lib/x86_64-linux-gnu/cmake CACHE PATH "Host Qt's CMake packages")

# Programs built here (the dissector's table generator, the tests) run under Wine.
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../scripts/wine-run)
