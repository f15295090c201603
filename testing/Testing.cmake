# Included from the top directory so that the test programs can reuse its precompiled header
# (Qt Test defines the build folder per directory).
add_library(mrq_testing STATIC ${CMAKE_SOURCE_DIR}/testing/TestEnvironment.cpp ${CMAKE_SOURCE_DIR}/testing/test_main.cpp)
target_link_libraries(mrq_testing PUBLIC mrq415_static Qt6::Widgets Qt6::Test GTest::gtest GTest::gmock
  PRIVATE PkgConfig::MARIADB)
set_source_files_properties(${CMAKE_SOURCE_DIR}/testing/TestEnvironment.cpp PROPERTIES
  COMPILE_DEFINITIONS MRQ415_DEFAULT_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
target_precompile_headers(mrq_testing PUBLIC <gtest/gtest.h> <QString> <QStringList> <QDate> <QDateTime>
  <QList> <QVariant> <memory> <vector> <string> <functional>)
