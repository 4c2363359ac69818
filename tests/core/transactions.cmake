# Isolation of Firebird transactions.
merkan_add_test(tst_transactionisolation SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_transactionisolation.cpp
                LIBS merkan_core Firebird::fbclient LABELS db)
# A program whose isc_start_transaction the driver cannot see must refuse to start transactions.
merkan_add_test(tst_transactionisolation_hidden SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_transactionisolation_hidden.cpp
                LIBS merkan_core LABELS db)
target_link_options(tst_transactionisolation_hidden PRIVATE
                    -Wl,--version-script=${CMAKE_CURRENT_LIST_DIR}/transaction_start_hidden.map)
set_property(TARGET tst_transactionisolation_hidden APPEND PROPERTY
             LINK_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/transaction_start_hidden.map)
