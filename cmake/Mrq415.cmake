# Everything the subsystem objects may use.
add_library(mrq_deps INTERFACE)
target_include_directories(mrq_deps INTERFACE ${CMAKE_SOURCE_DIR})
target_link_libraries(mrq_deps INTERFACE
  Qt6::Core Qt6::Gui Qt6::Widgets Qt6::Network Qt6::Xml Qt6::PrintSupport Qt6::SerialPort
  ZLIB::ZLIB OpenSSL::Crypto Cups::Cups mrq_codec dk_cmyf dk_comtcp mrq_dialogs ${CMAKE_DL_LIBS})
target_compile_options(mrq_deps INTERFACE -Wall -Wextra -Wno-unused-parameter)

# One object library named after the folder, from its .cpp files (tests excluded).
function(mrq_subsystem name)
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${name}/*.cpp)
  if(NOT srcs)
    return()
  endif()
  add_library(${name} OBJECT ${srcs})
  target_link_libraries(${name} PUBLIC mrq_deps)
  target_precompile_headers(${name} PRIVATE <QString> <QStringList> <QDate> <QDateTime> <QList> <QVariant>
    <memory> <vector> <string> <functional>)
  set(MRQ_OBJECT_LIBS ${MRQ_OBJECT_LIBS} ${name} PARENT_SCOPE)
endfunction()

# Each <folder>/tests/*.cpp becomes one test program with its own database.
function(mrq_tests folder)
  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${folder}/tests/*.cpp)
  string(REPLACE "/" "_" prefix ${folder})
  foreach(src ${tests})
    get_filename_component(stem ${src} NAME_WE)
    set(target ${prefix}_${stem})
    add_executable(${target} ${src})
    target_link_libraries(${target} PRIVATE mrq_testing mrq415_static Qt6::Test GTest::gtest GTest::gmock
      PkgConfig::HTTPLIB Threads::Threads)
    target_precompile_headers(${target} REUSE_FROM mrq_testing)
    add_test(NAME ${target} COMMAND ${target})
    set_tests_properties(${target} PROPERTIES
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen;MRQ415_SOURCE_DIR=${CMAKE_SOURCE_DIR};MRQ415_BUILD_DIR=${CMAKE_BINARY_DIR}"
      TIMEOUT 600)
  endforeach()
endfunction()
