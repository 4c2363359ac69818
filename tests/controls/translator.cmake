merkan_add_test(tst_filesearch SOURCES translator/tst_filesearch.cpp LIBS merkan_controls LABELS gui)
