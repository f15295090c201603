# Qt Test (for its key and mouse events) without the folders it defines into every file
# (QT_TESTCASE_BUILDDIR, QT_TESTCASE_SOURCEDIR): no test uses them, and absolute paths on the
# command line would keep ccache from sharing the test objects between checkouts.
add_library(mrq_qttest INTERFACE)
target_link_libraries(mrq_qttest INTERFACE $<LINK_ONLY:Qt6::Test>)
target_include_directories(mrq_qttest SYSTEM INTERFACE $<TARGET_PROPERTY:Qt6::Test,INTERFACE_INCLUDE_DIRECTORIES>)
target_compile_definitions(mrq_qttest INTERFACE QT_TESTLIB_LIB)

# The shared test fixtures (included from the top directory), used by tests and benchmarks.
add_library(mrq_testing STATIC ${CMAKE_SOURCE_DIR}/testing/TestEnvironment.cpp ${CMAKE_SOURCE_DIR}/testing/Printers.cpp
  ${CMAKE_SOURCE_DIR}/testing/Percurso.cpp
  ${CMAKE_SOURCE_DIR}/testing/SourceDir.cpp)
target_link_libraries(mrq_testing PUBLIC mrq415_static Qt6::Widgets mrq_qttest GTest::gtest GTest::gmock
  PRIVATE PkgConfig::MARIADB)
# Its nine lines need no precompiled header (loading it would be most of their compile); being
# compiled with a definition of its own it stays out of the others' unit.
set_source_files_properties(${CMAKE_SOURCE_DIR}/testing/SourceDir.cpp PROPERTIES
  COMPILE_DEFINITIONS MRQ415_DEFAULT_SOURCE_DIR="${CMAKE_SOURCE_DIR}" SKIP_PRECOMPILE_HEADERS ON)
mrq_check_program(mrq_testing)
set_target_properties(mrq_testing PROPERTIES UNITY_BUILD ON)

# The entry of every test program; benchmarks have their own.
add_library(mrq_test_main OBJECT ${CMAKE_SOURCE_DIR}/testing/test_main.cpp)
target_link_libraries(mrq_test_main PUBLIC mrq_testing)
mrq_check_program(mrq_test_main)
