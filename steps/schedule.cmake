# Scheduled start and target picker.
# steps_time_of_day: reading a time of day from a box's text (portable, both builds).
add_library(steps_time_of_day STATIC time_of_day.cpp)
target_link_libraries(steps_time_of_day PUBLIC rt_text)
target_include_directories(steps_time_of_day PUBLIC ${PROJECT_SOURCE_DIR})

tarvo_native_test(schedule_time_of_day_test tests/schedule_time_of_day_test.cpp LIBS steps_time_of_day)
