// A stand-in for the suite's integration library that the posting tests put
// into the program folder as pelmar7ent.so. It is steered and read through a
// folder named by FAKE_POSTING_DIR:
//   answer   the text every export returns (UTF-8); without it, a null reply
//   hold     while it exists, an export writes "entered" and waits
//   calls    one line per call: export, TAB, path, TAB, octal mode of the file
//   copy<n>  the file the n-th call (from 1) got, copied during the call
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <thread>

namespace {

namespace fs = std::filesystem;

std::u16string lastReply;

std::string utf8(const char16_t *text)
{
    std::string out;
    for (; *text; ++text) {
        char32_t c = *text;
        if (c >= 0xD800 && c < 0xDC00 && text[1] >= 0xDC00 && text[1] < 0xE000)
            c = 0x10000 + ((c - 0xD800) << 10) + (char32_t(*++text) - 0xDC00);
        if (c < 0x80) {
            out += char(c);
        } else if (c < 0x800) {
            out += char(0xC0 | (c >> 6));
            out += char(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += char(0xE0 | (c >> 12));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        } else {
            out += char(0xF0 | (c >> 18));
            out += char(0x80 | ((c >> 12) & 0x3F));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// The answer file's UTF-8 read as UTF-16 (the tests' answers stay in the BMP).
std::u16string utf16(const std::string &text)
{
    std::u16string out;
    for (size_t i = 0; i < text.size();) {
        const unsigned char c = text[i];
        const int extra = c < 0x80 ? 0 : c < 0xE0 ? 1 : c < 0xF0 ? 2 : 3;
        char32_t value = extra == 0 ? c : c & (0x3F >> extra);
        for (int k = 1; k <= extra && i + k < text.size(); ++k)
            value = (value << 6) | (text[i + k] & 0x3F);
        out += char16_t(value);
        i += size_t(extra) + 1;
    }
    return out;
}

const char16_t *handle(const char *exportName, const char16_t *argument)
{
    const char *folderName = std::getenv("FAKE_POSTING_DIR");
    if (!folderName)
        return nullptr;
    const fs::path folder(folderName);
    const std::string path = utf8(argument);
    struct stat info {};
    const bool present = ::stat(path.c_str(), &info) == 0;
    int calls = 0;
    {
        std::ifstream in(folder / "calls");
        for (std::string line; std::getline(in, line);)
            ++calls;
    }
    std::error_code ignored;
    fs::copy_file(path, folder / ("copy" + std::to_string(calls + 1)), fs::copy_options::overwrite_existing, ignored);
    {
        std::ofstream out(folder / "calls", std::ios::app);
        char mode[8];
        std::snprintf(mode, sizeof mode, "%o", present ? unsigned(info.st_mode & 0777) : 0u);
        out << exportName << '\t' << path << '\t' << mode << '\n';
    }
    if (fs::exists(folder / "hold")) {
        std::ofstream(folder / "entered") << "1";
        while (fs::exists(folder / "hold"))
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::ifstream answer(folder / "answer", std::ios::binary);
    if (!answer)
        return nullptr;
    lastReply = utf16(std::string(std::istreambuf_iterator<char>(answer), {}));
    return lastReply.c_str();
}

} // namespace

#define DOCUMENT_EXPORT(name)                                                                                     \
    extern "C" __attribute__((visibility("default"))) const char16_t *name(const char16_t *argument)              \
    {                                                                                                             \
        return handle(#name, argument);                                                                           \
    }

DOCUMENT_EXPORT(FaturaKaydet)
DOCUMENT_EXPORT(IrsaliyeKaydet)
DOCUMENT_EXPORT(SiparisKaydet)
DOCUMENT_EXPORT(StokKaydet)
DOCUMENT_EXPORT(StokHrkKaydet)
DOCUMENT_EXPORT(CariKaydet)
DOCUMENT_EXPORT(CariHrkKaydet)
DOCUMENT_EXPORT(KasaHrkKaydet)
DOCUMENT_EXPORT(CekSenetKaydet)
DOCUMENT_EXPORT(FaturaIptal)
DOCUMENT_EXPORT(StokSayimKaydet)
DOCUMENT_EXPORT(ServisFisKaydet)
DOCUMENT_EXPORT(TeklifKaydet)
DOCUMENT_EXPORT(KasaTransferKaydet)
DOCUMENT_EXPORT(IrsaliyeIptal)
DOCUMENT_EXPORT(SiparisIptal)
DOCUMENT_EXPORT(CariHrkIptal)
DOCUMENT_EXPORT(KasaHrkIptal)
DOCUMENT_EXPORT(GMFisKaydet)
DOCUMENT_EXPORT(AdisyonGMEntegrasyon)
