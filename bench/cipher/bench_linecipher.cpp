// Line cipher throughput: gateway-sized lines enciphered and deciphered under
// the protocol key, against the same work with the key schedule rebuilt for
// every line (what each call would cost without the per-thread schedule).
#include "core/cipher/NkBlowfish.h"
#include "core/cipher/NkLineCipher.h"
#include "platform/CodePage1254.h"

#include <QElapsedTimer>
#include <QTextStream>

namespace {

constexpr int Lines = 20000;

template <typename Work> double millisecondsFor(Work work)
{
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < Lines; ++i)
        work(i);
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

} // namespace

int main()
{
    const QString key = NkLineCipher::protocolKey();
    const QString line = QStringLiteral("USERNAME=KASİYER^MPASSWORD=6A204BD89F3C8348AFD5C77C717A097A^MCLIENTID=KASA-%1");
    qsizetype sink = 0;

    const double reference = millisecondsFor([&](int i) {
        QByteArray bytes = platform::toCodePage1254(line.arg(i));
        bytes.append(8 - bytes.size() % 8, static_cast<char>(8 - bytes.size() % 8));
        NkBlowfish(platform::toCodePage1254(key)).encryptEcb(bytes);
        sink += bytes.toBase64().size();
    });
    const double encipher = millisecondsFor([&](int i) { sink += NkLineCipher::encipher(line.arg(i), key).size(); });
    const QString enciphered = NkLineCipher::encipher(line.arg(0), key);
    const double decipher = millisecondsFor([&](int) { sink += NkLineCipher::decipher(enciphered, key).size(); });

    QTextStream out(stdout);
    out << "lines: " << Lines << " (checksum " << sink << ")\n"
        << "reference, schedule rebuilt per line: " << reference << " ms\n"
        << "encipher: " << encipher << " ms, ratio " << encipher / reference << "\n"
        << "decipher: " << decipher << " ms, ratio " << decipher / reference << "\n";
    return 0;
}
