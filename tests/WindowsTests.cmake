# The cross build for Windows: the protocol and engine tests, one test a binary, run under Wine
# by scripts/test-windows. The others need Linux (pseudo-terminals, the window under Xvfb, tshark).
file(GLOB_RECURSE PROTOCOL_TEST_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/protocol/*.cpp)
add_executable(protocol_tests ${PROTOCOL_TEST_SOURCES})
target_include_directories(protocol_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(protocol_tests PRIVATE varno_protocol GTest::gtest_main)
add_test(NAME protocol_tests COMMAND protocol_tests)

file(GLOB_RECURSE SESSION_TEST_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/session/*Test.cpp)
# A full disk is made with a file size limit (setrlimit), which Windows lacks; the output
# file's devices, FIFOs and links are Linux's (OutputFileReplaceTest covers what Windows does);
# the line stamps' zones are set through TZ, which Windows' own local time does not follow.
list(REMOVE_ITEM SESSION_TEST_SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/session/transcript/DailyLogTest.cpp
     ${CMAKE_CURRENT_SOURCE_DIR}/session/OutputFileTest.cpp
     ${CMAKE_CURRENT_SOURCE_DIR}/session/transcript/LineTimeTest.cpp)
add_executable(session_tests ${SESSION_TEST_SOURCES})
target_link_libraries(session_tests PRIVATE varno_session GTest::gtest_main)
target_include_directories(session_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
add_test(NAME session_tests COMMAND session_tests)
