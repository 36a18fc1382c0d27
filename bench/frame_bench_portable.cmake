# The portable frame benchmark: self-timed, built for Linux and for Windows alike.
if(WIN32)
  set(QM_FRAME_BENCH_HOST frame_bench_host_windows.cpp)
else()
  set(QM_FRAME_BENCH_HOST frame_bench_host_layer.cpp)
endif()
add_executable(frame_bench_portable frame_bench_portable.cpp ${QM_FRAME_BENCH_HOST})
target_include_directories(frame_bench_portable PRIVATE ${CMAKE_SOURCE_DIR})
target_link_libraries(frame_bench_portable PRIVATE qm_shell qm_draw qm_controls qm_landscape)
