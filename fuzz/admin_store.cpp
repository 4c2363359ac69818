/*
 * Gives a store five items of different types to fill, then hands it the input as its file.
 */
#include "core/files/NkAdminStore.h"
#include "fuzz/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString path = fuzzFile(data, size, QStringLiteral("fuzz.nkf"));
    // The store receives the addresses of these variables, so they are declared outside the lambda
    // and outlive it.
    QString text;
    bool flag = false;
    qint32 number = 0;
    qint64 large = 0;
    double amount = 0;
    fuzzRead([&] {
        TNkAdminStore store;
        store.AddStoreItem(QStringLiteral("METIN"), QString(), &text, auVtString);
        store.AddStoreItem(QStringLiteral("BAYRAK"), QString(), &flag, auVtBoolean);
        store.AddStoreItem(QStringLiteral("SAYI"), QString(), &number, auVtInteger);
        store.AddStoreItem(QStringLiteral("BUYUK"), QString(), &large, auVtInt64);
        store.AddStoreItem(QStringLiteral("TUTAR"), QString(), &amount, auVtExtended);
        // Comes last, so the items are registered before the store learns of the file.
        store.SetFileName(path);
    });
    return 0;
}
