# Data-aware edits bound to a field of a data source.
merkan_add_test(tst_nkfieldbinding SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_nkfieldbinding.cpp LIBS merkan_controls LABELS gui)
