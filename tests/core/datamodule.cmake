merkan_add_test(tst_companyschema SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_companyschema.cpp LIBS merkan_core LABELS db)
