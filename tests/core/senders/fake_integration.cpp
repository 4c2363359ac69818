// A stand-in for the suite's integration library. Built twice: complete, and
// (FAKE_PARTIAL) without RegisterDLL and TeklifKaydet.
#include <string>

namespace {
// Shared by the document exports: the pointer they return points into this string and holds until
// the next such call, so a caller has to copy the text first.
std::u16string lastReply;
std::u16string registration;
// Lives in the library's own data, so a full unload loses the count. A reader that needs it
// afterwards has to hold a second reference to the library.
int unInstalls = 0;

// Joins prefix and argument, so FaturaKaydet called with "a.xml" answers "BLKODU=17|a.xml". The
// argument must be a zero-terminated UTF-16 string.
const char16_t *reply(const char16_t *prefix, const char16_t *argument)
{
    lastReply = std::u16string(prefix) + argument;
    return lastReply.c_str();
}
} // namespace

// Defines one exported function per use. C linkage keeps the plain name that a lookup by string
// needs, and default visibility keeps it exported even in a build that hides symbols.
#define DOCUMENT_EXPORT(name, prefix)                                                                             \
    extern "C" __attribute__((visibility("default"))) const char16_t *name(const char16_t *argument)              \
    {                                                                                                             \
        return reply(prefix, argument);                                                                           \
    }

DOCUMENT_EXPORT(FaturaKaydet, u"BLKODU=17|")
DOCUMENT_EXPORT(IrsaliyeKaydet, u"XML_OK|")
DOCUMENT_EXPORT(CariHrkKaydet, u"XML_OK|")
DOCUMENT_EXPORT(StokHrkKaydet, u"XML_OK|")
DOCUMENT_EXPORT(SiparisKaydet, u"XML_OK|")
DOCUMENT_EXPORT(SiparisIptal, u"XML_OK|")
DOCUMENT_EXPORT(CariKaydet, u"BLKODU=5|")
DOCUMENT_EXPORT(KasaHrkKaydet, u"XML_OK|")
DOCUMENT_EXPORT(KasaHrkIptal, u"XML_OK|")
DOCUMENT_EXPORT(CekSenetKaydet, u"XML_OK|")
DOCUMENT_EXPORT(AdisyonGMEntegrasyon, u"XML_OK|")
DOCUMENT_EXPORT(StokKaydet, u"Stok kodu eksik|")
DOCUMENT_EXPORT(FaturaIptal, u"XML_OK|")
DOCUMENT_EXPORT(CariHrkIptal, u"XML_OK|")
DOCUMENT_EXPORT(GMFisKaydet, u"XML_OK|")
DOCUMENT_EXPORT(StokSayimKaydet, u"XML_OK|")
DOCUMENT_EXPORT(ServisFisKaydet, u"XML_OK|")
DOCUMENT_EXPORT(KasaTransferKaydet, u"XML_OK|")
DOCUMENT_EXPORT(IrsaliyeIptal, u"XML_OK|")

extern "C" __attribute__((visibility("default"))) void UnInstall()
{
    ++unInstalls;
}

// What the test reads back: "<code>/<pass>" of the last registration.
extern "C" __attribute__((visibility("default"))) const char16_t *FakeRegistration()
{
    return registration.c_str();
}

extern "C" __attribute__((visibility("default"))) int FakeUnInstalls()
{
    return unInstalls;
}

#ifndef FAKE_PARTIAL
// Absent from the partial build, so looking this name up there finds nothing.
DOCUMENT_EXPORT(TeklifKaydet, u"XML_OK|")

extern "C" __attribute__((visibility("default"))) bool RegisterDLL(const char16_t *code, const char16_t *pass)
{
    // Stored before the comparison, so a refused pair can be read back as well.
    registration = std::u16string(code) + u"/" + pass;
    return registration == u"KT73958/F3C8A" || registration == u"KT73958/C07A2";
}
#endif
