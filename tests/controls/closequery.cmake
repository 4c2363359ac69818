merkan_add_test(tst_closequery SOURCES closequery/tst_closequery.cpp LIBS merkan_controls LABELS gui)
