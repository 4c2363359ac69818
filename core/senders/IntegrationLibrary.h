#pragma once
#include <QHash>
#include <QLibrary>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>

// The suite's integration library, which posts documents (invoices, orders,
// current accounts, stock and cash movements ...) into an ERP database from
// XML files. It is a shared library of the ERP product in the program folder;
// this binds its exports by name. Texts cross the boundary as zero-terminated
// UTF-16; results stay owned by the library.
class NkIntegrationLibrary
{
public:
    static constexpr std::array<const char *, 22> ExportNames{
        "FaturaKaydet", "IrsaliyeKaydet", "CariHrkKaydet", "StokHrkKaydet", "SiparisKaydet", "SiparisIptal",
        "CariKaydet", "KasaHrkKaydet", "KasaHrkIptal", "CekSenetKaydet", "AdisyonGMEntegrasyon", "StokKaydet",
        "UnInstall", "FaturaIptal", "CariHrkIptal", "RegisterDLL", "GMFisKaydet", "StokSayimKaydet",
        "ServisFisKaydet", "TeklifKaydet", "KasaTransferKaydet", "IrsaliyeIptal"};

    // Loads the library and binds every export it has; raises NkError with the
    // loader's reason when the file cannot be loaded.
    explicit NkIntegrationLibrary(const QString &filePath);
    // Lets the library release its resources (UnInstall), then unloads it.
    ~NkIntegrationLibrary();
    NkIntegrationLibrary(const NkIntegrationLibrary &) = delete;
    NkIntegrationLibrary &operator=(const NkIntegrationLibrary &) = delete;

    bool Has(const QString &exportName) const { return m_exports.value(exportName) != nullptr; }
    // Exports of the list that the library lacks.
    QStringList MissingExports() const;

    // Calls a document export with its one argument (an XML file's path) and
    // returns its reply. Raises NkError naming the export when the library
    // lacks it or it is no document export.
    QString Call(const QString &exportName, const QString &argument) const;
    // RegisterDLL's answer; none when the library has no RegisterDLL.
    std::optional<bool> Register(const QString &devCode, const QString &devPass) const;

private:
    QFunctionPointer require(const QString &exportName) const;

    QLibrary m_library;
    QHash<QString, QFunctionPointer> m_exports;
};
