# The shared test fixtures and the entry of every test program (included from the top directory).
add_library(mrq_testing STATIC ${CMAKE_SOURCE_DIR}/testing/TestEnvironment.cpp ${CMAKE_SOURCE_DIR}/testing/Printers.cpp
  ${CMAKE_SOURCE_DIR}/testing/test_main.cpp)
target_link_libraries(mrq_testing PUBLIC mrq415_static Qt6::Widgets Qt6::Test GTest::gtest GTest::gmock
  PRIVATE PkgConfig::MARIADB)
set_source_files_properties(${CMAKE_SOURCE_DIR}/testing/TestEnvironment.cpp PROPERTIES
  COMPILE_DEFINITIONS MRQ415_DEFAULT_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
mrq_check_program(mrq_testing)
