# Sources are picked up by folder so that adding a file needs no edit here.

function(keyforn_logic_library name dir)
    # A subsystem may keep a part of its logic in one level of subfolders.
    file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp ${CMAKE_SOURCE_DIR}/${dir}/store/*.cpp)
    if(srcs)
        add_library(${name} STATIC ${srcs})
        target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
        target_link_libraries(${name} PUBLIC ${ARGN})
    else()
        add_library(${name} INTERFACE)
        target_include_directories(${name} INTERFACE ${CMAKE_SOURCE_DIR}/src)
        target_link_libraries(${name} INTERFACE ${ARGN})
    endif()
endfunction()

function(keyforn_screen_library name dir)
    file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp ${CMAKE_SOURCE_DIR}/${dir}/*.h)
    file(GLOB cpps CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp)
    if(cpps)
        add_library(${name} STATIC ${srcs})
        target_link_libraries(${name} PUBLIC ${ARGN} Qt6::Widgets)
    else()
        add_library(${name} INTERFACE)
        target_link_libraries(${name} INTERFACE ${ARGN} Qt6::Widgets)
    endif()
endfunction()

# One GoogleTest program per subsystem: tests/<subsystem>/*_test.cpp.
function(keyforn_logic_tests sub)
    file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/${sub}/*_test.cpp
                                     ${CMAKE_SOURCE_DIR}/tests/support/*.cpp)
    if(srcs)
        add_executable(${sub}_tests ${srcs})
        target_include_directories(${sub}_tests PRIVATE ${CMAKE_SOURCE_DIR}/tests)
        target_link_libraries(${sub}_tests PRIVATE keyforn_${sub} GTest::gtest_main GTest::gmock)
        add_test(NAME ${sub}_tests COMMAND ${sub}_tests)
        set_tests_properties(${sub}_tests PROPERTIES ENVIRONMENT "KEYFORN_SOURCE_DIR=${CMAKE_SOURCE_DIR}")
    endif()
endfunction()

# Screen tests: GoogleTest with a QApplication on the offscreen platform,
# driven with QtTest's key and mouse events.
function(keyforn_screen_tests sub dir)
    file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*_test.cpp)
    if(srcs)
        set(exe ${sub}_screen_tests)
        add_executable(${exe} ${srcs} ${CMAKE_SOURCE_DIR}/tests/support/qt/qt_main.cpp)
        target_include_directories(${exe} PRIVATE ${CMAKE_SOURCE_DIR}/tests ${CMAKE_SOURCE_DIR}/src)
        target_link_libraries(${exe} PRIVATE keyforn_app Qt6::Test GTest::gtest GTest::gmock)
        # Away from the program, so files shipped beside it (ReadMe.txt) are
        # not found by the screens under test.
        set_target_properties(${exe} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
        add_test(NAME ${exe} COMMAND ${exe})
        set_tests_properties(${exe} PROPERTIES ENVIRONMENT
            "QT_QPA_PLATFORM=offscreen;KEYFORN_SOURCE_DIR=${CMAKE_SOURCE_DIR}")
    endif()
endfunction()
