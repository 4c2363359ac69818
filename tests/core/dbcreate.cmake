merkan_add_test(tst_serverfunctions SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_serverfunctions.cpp LIBS merkan_core LABELS db)
merkan_add_test(tst_databasebackup SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_databasebackup.cpp LIBS merkan_core LABELS db)
merkan_add_test(tst_offlinetriggers SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_offlinetriggers.cpp LIBS merkan_core LABELS db)
