# Cross build for 64-bit Windows with Debian's MinGW-w64 toolchain (g++-mingw-w64-x86-64-posix:
# the POSIX thread model, for std::thread and std::mutex). Everything is linked statically, so
# the programs need no DLL beside the system's own.
#
#   cmake -S . -B build-windows/cross -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
#     -DVEYRUN_WINDOWS_DEPS=DIR -DORVIK_HOST_BUILD=DIR
#
# VEYRUN_WINDOWS_DEPS is the prefix the libraries were built into (scripts/windows makes it);
# ORVIK_HOST_BUILD a Linux build folder of this tree, whose content generator and icon writer
# the cross build runs.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(triplet x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${triplet}-gcc-posix)
set(CMAKE_CXX_COMPILER ${triplet}-g++-posix)
set(CMAKE_RC_COMPILER ${triplet}-windres)
set(CMAKE_AR ${triplet}-gcc-ar-posix CACHE FILEPATH "")
set(CMAKE_RANLIB ${triplet}-gcc-ranlib-posix CACHE FILEPATH "")

# The try_compile checks see the same settings.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES VEYRUN_WINDOWS_DEPS)

set(CMAKE_FIND_ROOT_PATH /usr/${triplet} ${VEYRUN_WINDOWS_DEPS})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# pkg-config reads only the target's .pc files, never the host's.
if(VEYRUN_WINDOWS_DEPS)
  set(ENV{PKG_CONFIG_LIBDIR} ${VEYRUN_WINDOWS_DEPS}/lib/pkgconfig)
  set(ENV{PKG_CONFIG_PATH} "")
  set(ENV{PKG_CONFIG_SYSROOT_DIR} "")
endif()

# The same programs from any checkout, build folder and cache of the libraries: the compilers
# record the tree, the build folder (often inside it, so named after it) and the libraries'
# prefix under fixed names, and the linker writes no time into the programs.
set(prefix_maps "-ffile-prefix-map=${CMAKE_SOURCE_DIR}=/veyrun")
string(APPEND prefix_maps " -ffile-prefix-map=${CMAKE_BINARY_DIR}=/veyrun-build")
if(VEYRUN_WINDOWS_DEPS)
  string(APPEND prefix_maps " -ffile-prefix-map=${VEYRUN_WINDOWS_DEPS}=/veyrun-deps")
endif()
set(CMAKE_C_FLAGS_INIT ${prefix_maps})
set(CMAKE_CXX_FLAGS_INIT ${prefix_maps})
# The C and C++ runtimes and the thread library inside the programs.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++ -Wl,--no-insert-timestamp")
# The libraries are static: link what they need in turn (libpng's zlib).
set(PKG_CONFIG_ARGN --static)
