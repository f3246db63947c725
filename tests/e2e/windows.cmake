# The board's windows under each window manager people use, and under none.
foreach(wm none openbox xfwm4 metacity kwin_x11)
  add_test(NAME e2e_windows_${wm}
    COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/window_managers_test.sh ${VEKORA_APP_DIR} ${wm} $<TARGET_FILE:keyboard_target>)
  set_tests_properties(e2e_windows_${wm} PROPERTIES LABELS e2e ENVIRONMENT VEKORA_SYSFILE=$<TARGET_FILE:vekora-sysfile>
    TIMEOUT 300 RUN_SERIAL TRUE)
endforeach()
