# Everything the subsystem objects may use.
add_library(mrq_deps INTERFACE)
target_include_directories(mrq_deps INTERFACE ${CMAKE_SOURCE_DIR})
target_link_libraries(mrq_deps INTERFACE
  Qt6::Core Qt6::Gui Qt6::Widgets Qt6::Network Qt6::Xml Qt6::PrintSupport Qt6::SerialPort
  ZLIB::ZLIB OpenSSL::Crypto Cups::Cups mrq_codec dk_cmyf dk_comtcp mrq_dialogs ${CMAKE_DL_LIBS})
target_compile_options(mrq_deps INTERFACE -Wall -Wextra -Wno-unused-parameter)

# The one precompiled header. Every target that compiles against the subsystems reuses it, so its
# flags must match theirs: same definitions, -fPIC everywhere (GCC refuses a header compiled with
# -fPIC in a -fPIE object) and an optimisation level of its family (see mrq_check_program).
# A header that cannot be used is an error, not a silent slow build.
# It holds what nearly every file uses and no more: loading it costs time in proportion to its size
# (about a second per 100 MB here), so Qt Widgets or GoogleTest in it cost more than they save.
# Compiled with -g1 it is a sixth smaller; the objects still get their full debug information.
add_library(mrq_pch OBJECT ${CMAKE_SOURCE_DIR}/cmake/empty.cpp)
target_link_libraries(mrq_pch PRIVATE mrq_deps)
target_precompile_headers(mrq_pch PRIVATE <QString> <QStringList> <QDate> <QDateTime> <QList> <QVariant>
  <memory> <vector> <string> <functional> <cstdint> <array>)
target_compile_options(mrq_pch PRIVATE -Werror=invalid-pch $<$<CONFIG:RelWithDebInfo>:-g1>)
if(MRQ_PCH_LAUNCHER)
  set_target_properties(mrq_pch PROPERTIES CXX_COMPILER_LAUNCHER "${MRQ_PCH_LAUNCHER}")
endif()

function(mrq_use_pch target)
  target_precompile_headers(${target} REUSE_FROM mrq_pch)
  target_compile_options(${target} PRIVATE -Werror=invalid-pch)
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "EXECUTABLE")
    set_target_properties(${target} PROPERTIES POSITION_INDEPENDENT_CODE OFF)
    target_compile_options(${target} PRIVATE -fPIC)
  endif()
endfunction()

# Tests and benchmarks: their own code is compiled for a quick build rather than speed (the module
# they link keeps its optimisation). -Og keeps __OPTIMIZE__ defined, as in the shared header; -O0
# would not be allowed to use it. Other build types compile them as the module.
set(MRQ_CHECK_FLAGS "$<$<CONFIG:RelWithDebInfo>:-Og;-g1>")
function(mrq_check_program target)
  mrq_use_pch(${target})
  target_compile_options(${target} PRIVATE "${MRQ_CHECK_FLAGS}")
endfunction()

# True when one of the files declares a class that moc must see.
function(mrq_needs_moc out)
  foreach(f ${ARGN})
    file(STRINGS ${f} hits REGEX "Q_OBJECT|Q_GADGET|Q_NAMESPACE|Q_PLUGIN_METADATA")
    if(hits)
      set(${out} ON PARENT_SCOPE)
      return()
    endif()
  endforeach()
  set(${out} OFF PARENT_SCOPE)
endfunction()

# One object library named after the folder, from its .cpp files (tests excluded). moc runs only
# for a folder with a Q_OBJECT class (when a file of a folder without one gains the first, run
# cmake again).
function(mrq_subsystem name)
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${name}/*.cpp)
  if(NOT srcs)
    return()
  endif()
  add_library(${name} OBJECT ${srcs})
  target_link_libraries(${name} PUBLIC mrq_deps)
  file(GLOB headers ${CMAKE_SOURCE_DIR}/${name}/*.h)
  mrq_needs_moc(moc ${srcs} ${headers})
  set_target_properties(${name} PROPERTIES AUTOMOC ${moc})
  mrq_use_pch(${name})
  set(MRQ_OBJECT_LIBS ${MRQ_OBJECT_LIBS} ${name} PARENT_SCOPE)
endfunction()

# The tests of a folder (<folder>/tests/*.cpp) are one program, <folder>_tests; each file stays
# one test, named <folder>_<file> as before, that runs the program on that file's suites only.
# Each run is its own process and so has its own database: tests still run in parallel.
function(mrq_tests folder)
  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${folder}/tests/*.cpp)
  if(NOT tests)
    return()
  endif()
  string(REPLACE "/" "_" prefix ${folder})
  set(program ${prefix}_tests)
  add_executable(${program} ${tests})
  target_link_libraries(${program} PRIVATE mrq_testing mrq415_static mrq_qttest GTest::gtest GTest::gmock
    PkgConfig::HTTPLIB Threads::Threads)
  mrq_needs_moc(moc ${tests})
  set_target_properties(${program} PROPERTIES AUTOMOC ${moc})
  mrq_check_program(${program})
  set(env "QT_QPA_PLATFORM=offscreen;MRQ415_SOURCE_DIR=${CMAKE_SOURCE_DIR};MRQ415_BUILD_DIR=${CMAKE_BINARY_DIR}")
  set(every_suite)
  set(suite_file)
  foreach(src ${tests})
    get_filename_component(stem ${src} NAME_WE)
    file(STRINGS ${src} lines REGEX "^[ \t]*(TEST|TEST_F)[ \t]*\\([ \t]*[A-Za-z0-9_]+")
    set(filter)
    foreach(line ${lines})
      string(REGEX REPLACE "^[ \t]*(TEST|TEST_F)[ \t]*\\([ \t]*([A-Za-z0-9_]+).*" "\\2" suite "${line}")
      if(NOT "${suite}.*" IN_LIST filter)
        # A suite split over two files would run in both tests (and GoogleTest rejects two fixtures
        # of one name).
        if(suite IN_LIST every_suite)
          message(FATAL_ERROR "${folder}/tests: suite ${suite} is in ${stem} and in another file")
        endif()
        list(APPEND every_suite ${suite})
        list(APPEND filter "${suite}.*")
      endif()
    endforeach()
    if(NOT filter)
      message(FATAL_ERROR "${src}: no TEST or TEST_F found")
    endif()
    string(REPLACE ";" ":" filter "${filter}")
    add_test(NAME ${prefix}_${stem} COMMAND ${program} --gtest_filter=${filter})
    set_tests_properties(${prefix}_${stem} PROPERTIES ENVIRONMENT "${env}" TIMEOUT 600 LABELS ${prefix})
  endforeach()
  # Every case of the program belongs to one file's test: none is left out by the filters.
  list(TRANSFORM every_suite APPEND ".*")
  string(REPLACE ";" ":" every_filter "${every_suite}")
  add_test(NAME ${program}_all_selected
    COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:${program}> -DFILTER=-${every_filter}
            -P ${CMAKE_SOURCE_DIR}/cmake/NoCaseLeftOut.cmake)
  set_tests_properties(${program}_all_selected PROPERTIES ENVIRONMENT "${env}" LABELS ${prefix})
endfunction()
