# Scheduled start and target picker.
# steps_time_of_day: reading a time of day from a box's text (portable, both builds).
add_library(steps_time_of_day STATIC time_of_day.cpp)
target_link_libraries(steps_time_of_day PUBLIC rt_text)
target_include_directories(steps_time_of_day PUBLIC ${PROJECT_SOURCE_DIR})

tarvo_native_test(schedule_time_of_day_test tests/schedule_time_of_day_test.cpp LIBS steps_time_of_day)

if(TARVO_WINDOWS AND TARGET rt_forms)
  # steps_target_picker: the picker's window positions and its search for the window under the
  # pointer (Windows and the runtime layer only).
  add_library(steps_target_picker STATIC target_picker.cpp)
  target_include_directories(steps_target_picker PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(steps_target_picker PUBLIC rt_forms user32)
  tarvo_wine_test(picker_window_search_test tests/picker_window_search_test.cpp
                  LIBS steps_target_picker rt_test_support DESKTOP TIMEOUT 60)
endif()

if(TARVO_WINDOWS AND TARGET rt_forms AND TARGET plugin_class AND TARGET plugin_setup)
  # steps_schedule: the handlers of the scheduled start and of the drag target. The program-wide
  # variables they use come with the program (app/globals.cpp).
  add_library(steps_schedule STATIC scheduled_start.cpp target_picker_handlers.cpp)
  target_include_directories(steps_schedule PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(steps_schedule PUBLIC steps_target_picker steps_time_of_day plugin_class plugin_setup
                        rt_forms)
endif()

if(TARVO_WINDOWS AND TARGET steps_schedule AND TARGET steps_run_test_support)
  # Wine tests on the real main window (app/tests/main_window_fixture.h; tarvo_fixture is defined
  # after this folder) with the test plugin server as the Plugin object (run.cmake's test support).
  include(${PROJECT_SOURCE_DIR}/app/tests/fixture.cmake)
  tarvo_main_window_test(schedule_test tests/schedule_test.cpp LIBS steps_run_test_support TIMEOUT 120)
  tarvo_main_window_test(picker_drag_test tests/picker_drag_test.cpp
                         LIBS steps_run_test_support steps_target_picker TIMEOUT 120)
endif()
