merkan_add_test(tst_messages SOURCES messages/tst_messages.cpp LIBS merkan_core LABELS unit)
