merkan_add_test(tst_dblayout SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_dblayout.cpp LIBS merkan_core LABELS unit)
merkan_add_test(tst_commonroutines SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_commonroutines.cpp LIBS merkan_core LABELS unit db)
merkan_add_test(tst_mailsender SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_mailsender.cpp LIBS merkan_core LABELS net)
