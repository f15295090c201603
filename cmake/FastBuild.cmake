# How the build is kept fast: ccache that hits across clean builds and checkouts, a fast linker,
# thin archives, and the warnings that are errors everywhere. See docs/build.md.

# ccache. The settings the precompiled header needs travel with every compile through the launcher,
# so that a plain `cmake --build` hits as well as scripts/test, whatever the user's ccache.conf says:
#   pch_defines,time_macros         the header is compiled once and reused (ccache refuses otherwise)
#   include_file_mtime,_ctime       the header is written moments before the objects that use it
#   base_dir, no hash_dir           checkouts of the project on one machine share their hits
#   pch_external_checksum           a file using the header hashes the header's checksum
#                                   (cmake/pch-checksum.sh), not the whole 100+ MB header
# The cache folder stays ccache's own (~/.cache/ccache unless CCACHE_DIR says otherwise), so it
# survives between runs. CCACHE_DISABLE=1 in the environment turns it off for one build.
option(MRQ415_CCACHE "Compile through ccache when it is installed" ON)
find_program(CCACHE_PROGRAM ccache)
find_program(ENV_PROGRAM env)
if(MRQ415_CCACHE AND CCACHE_PROGRAM AND ENV_PROGRAM)
  # Paths under the common parent of the source and build folders are hashed relative to it.
  string(LENGTH "${CMAKE_SOURCE_DIR}" src_len)
  string(SUBSTRING "${CMAKE_BINARY_DIR}/" 0 ${src_len} bin_head)
  if(bin_head STREQUAL CMAKE_SOURCE_DIR)
    set(ccache_base ${CMAKE_SOURCE_DIR})
  else()
    get_filename_component(ccache_base ${CMAKE_SOURCE_DIR} DIRECTORY)
    while(NOT ccache_base STREQUAL "/")
      string(FIND "${CMAKE_BINARY_DIR}/" "${ccache_base}/" at)
      if(at EQUAL 0)
        break()
      endif()
      get_filename_component(ccache_base ${ccache_base} DIRECTORY)
    endwhile()
  endif()
  set(ccache_env CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
      CCACHE_NOHASHDIR=1 CCACHE_PCH_EXTSUM=1)
  if(NOT ccache_base STREQUAL "/")
    list(APPEND ccache_env CCACHE_BASEDIR=${ccache_base})
  endif()
  set(CMAKE_CXX_COMPILER_LAUNCHER ${ENV_PROGRAM} ${ccache_env} ${CCACHE_PROGRAM})
  set(CMAKE_C_COMPILER_LAUNCHER ${ENV_PROGRAM} ${ccache_env} ${CCACHE_PROGRAM})
  set(MRQ_PCH_LAUNCHER ${CMAKE_SOURCE_DIR}/cmake/pch-checksum.sh ${CMAKE_CXX_COMPILER_LAUNCHER})
  # GCC marks in its preprocessed output where the precompiled header is used, so that ccache
  # hashes the header's compiled form.
  add_compile_options(-fpch-preprocess)
endif()

# Linker: mold, else lld, else the default (MRQ415_LINKER=mold|lld|default overrides).
include(CheckLinkerFlag)
set(MRQ415_LINKER "" CACHE STRING "Linker to use: mold, lld or default (empty: the fastest found)")
set(mrq_linker ${MRQ415_LINKER})
if(NOT mrq_linker)
  foreach(candidate mold lld)
    check_linker_flag(CXX -fuse-ld=${candidate} MRQ_HAS_LD_${candidate})
    if(MRQ_HAS_LD_${candidate})
      set(mrq_linker ${candidate})
      break()
    endif()
  endforeach()
endif()
if(mrq_linker AND NOT mrq_linker STREQUAL "default")
  add_link_options(-fuse-ld=${mrq_linker})
  message(STATUS "Linker: ${mrq_linker}")
endif()

# Static libraries as thin archives: the linker reads the objects where they are, nothing is copied.
set(CMAKE_CXX_ARCHIVE_CREATE "<CMAKE_AR> qcT <TARGET> <LINK_FLAGS> <OBJECTS>")
set(CMAKE_CXX_ARCHIVE_APPEND "<CMAKE_AR> qT <TARGET> <LINK_FLAGS> <OBJECTS>")

# An else that binds to the wrong if is a fault, not a style question.
add_compile_options(-Werror=dangling-else)

# Full debug information in RelWithDebInfo, without GCC's tracking of where each variable lives
# through optimised code (var-tracking-assignments): about 15 % of the module's compile time, and
# at -O2 those locations are often "optimized out" anyway.
add_compile_options($<$<AND:$<CONFIG:RelWithDebInfo>,$<COMPILE_LANGUAGE:CXX>>:-fno-var-tracking-assignments>)
