# SQL literals, statement builders, keys, record counts and server utilities.
merkan_add_test(tst_sqlliterals SOURCES tst_sqlliterals.cpp RowsDataSet.h LIBS merkan_core LABELS unit)
merkan_add_test(tst_sqlhelper SOURCES tst_sqlhelper.cpp LIBS merkan_core LABELS unit)
merkan_add_test(tst_keysql SOURCES tst_keysql.cpp LIBS merkan_core LABELS unit)
merkan_add_test(tst_serversql SOURCES tst_serversql.cpp LIBS merkan_core LABELS unit)
merkan_add_test(tst_keys_db SOURCES tst_keys_db.cpp LIBS merkan_core LABELS db)
merkan_add_test(tst_serverutils_db SOURCES tst_serverutils_db.cpp LIBS merkan_core LABELS db)
merkan_add_test(tst_sqlserverdiscovery SOURCES tst_sqlserverdiscovery.cpp LIBS merkan_core LABELS net)
merkan_add_test(tst_pelmargenel SOURCES tst_pelmargenel.cpp LIBS merkan_core LABELS unit)
