# Qt Test (for its key and mouse events) without the folders it defines into every file
# (QT_TESTCASE_BUILDDIR, QT_TESTCASE_SOURCEDIR): no test uses them, and absolute paths on the
# command line would keep ccache from sharing the test objects between checkouts.
add_library(mrq_qttest INTERFACE)
target_link_libraries(mrq_qttest INTERFACE $<LINK_ONLY:Qt6::Test>)
target_include_directories(mrq_qttest SYSTEM INTERFACE $<TARGET_PROPERTY:Qt6::Test,INTERFACE_INCLUDE_DIRECTORIES>)
target_compile_definitions(mrq_qttest INTERFACE QT_TESTLIB_LIB)

# The shared test fixtures (included from the top directory), used by tests and benchmarks. They
# use no widgets and are compiled once, against the engine; each program links them with the
# module's objects it runs on: mrq_testing with all of them (forms, benchmarks), mrq_testing_motor
# with the engine library alone (the engine folders' tests, which cannot reach a widget).
add_library(mrq_testing_corpo OBJECT ${CMAKE_SOURCE_DIR}/testing/TestEnvironment.cpp ${CMAKE_SOURCE_DIR}/testing/Printers.cpp
  ${CMAKE_SOURCE_DIR}/testing/Percurso.cpp
  ${CMAKE_SOURCE_DIR}/testing/SourceDir.cpp)
target_link_libraries(mrq_testing_corpo PUBLIC mrq_engine_deps GTest::gtest GTest::gmock PRIVATE PkgConfig::MARIADB)
# Its nine lines need no precompiled header (loading it would be most of their compile); being
# compiled with a definition of its own it stays out of the others' unit.
set_source_files_properties(${CMAKE_SOURCE_DIR}/testing/SourceDir.cpp PROPERTIES
  COMPILE_DEFINITIONS MRQ415_DEFAULT_SOURCE_DIR="${CMAKE_SOURCE_DIR}" SKIP_PRECOMPILE_HEADERS ON)
mrq_check_program(mrq_testing_corpo)
set_target_properties(mrq_testing_corpo PROPERTIES UNITY_BUILD ON)

add_library(mrq_testing STATIC $<TARGET_OBJECTS:mrq_testing_corpo>)
target_link_libraries(mrq_testing PUBLIC mrq415_static Qt6::Widgets mrq_qttest GTest::gtest GTest::gmock
  PRIVATE PkgConfig::MARIADB)
add_library(mrq_testing_motor STATIC $<TARGET_OBJECTS:mrq_testing_corpo>)
target_link_libraries(mrq_testing_motor PUBLIC mrq415_engine mrq_qttest GTest::gtest GTest::gmock
  PRIVATE PkgConfig::MARIADB)

# The entry of every test program; benchmarks have their own. The programs of forms run a widget
# application with the module's presenter, the engine's a core application without one.
add_library(mrq_test_main OBJECT ${CMAKE_SOURCE_DIR}/testing/test_main.cpp)
target_link_libraries(mrq_test_main PUBLIC mrq_testing)
target_compile_definitions(mrq_test_main PRIVATE MRQ415_TESTES_DE_TELA)
mrq_check_program(mrq_test_main)
add_library(mrq_test_main_motor OBJECT ${CMAKE_SOURCE_DIR}/testing/test_main.cpp)
target_link_libraries(mrq_test_main_motor PUBLIC mrq_testing_motor)
mrq_check_program(mrq_test_main_motor)
