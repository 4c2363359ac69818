#pragma once
#include <QByteArray>
#include <QSaveFile>
#include <QString>
#include <memory>

class TCFile;

// A byte stream inside the compound file, with positions from its start.
// Writes are buffered; every failure throws ECFileError.
class TCFileStream
{
public:
    const QString &Name() const { return m_name; }

    void Write(const char *data, qsizetype size);
    void Write(QByteArrayView bytes) { Write(bytes.data(), bytes.size()); }
    void WriteByte(uint8_t value);
    void WriteWord(uint16_t value);
    void WriteDWord(uint32_t value);

    qint64 Position() const { return m_position; }
    qint64 Size() const { return m_size; }
    // Moves to an absolute position between 0 and Size().
    void Seek(qint64 position);

private:
    friend class TCFile;
    friend class TCFileStorage;
    TCFileStream(TCFile &file, QString name);
    void flush();

    TCFile &m_file;
    QString m_name;
    qint64 m_position = 0;
    qint64 m_size = 0;
    // Unwritten bytes of the stream from m_bufferStart on.
    QByteArray m_buffer;
    qint64 m_bufferStart = 0;
};

// The root storage. The file lays its one stream out in place as it is
// written, so a storage holds a single stream.
class TCFileStorage
{
public:
    const QString &Name() const { return m_name; }
    // Stream names are at most 31 characters without / \ : or !.
    TCFileStream *CreateStream(const QString &name);
    TCFileStream *Stream() const { return m_stream.get(); }

private:
    friend class TCFile;
    explicit TCFileStorage(TCFile &file);

    TCFile &m_file;
    QString m_name;
    std::unique_ptr<TCFileStream> m_stream;
};

// A compound (OLE) file built beside its target and put in its place by
// Commit(). Destroyed without a commit it leaves the target untouched.
class TCFile
{
public:
    explicit TCFile(const QString &fileName);
    ~TCFile();
    TCFile(const TCFile &) = delete;
    TCFile &operator=(const TCFile &) = delete;

    const QString &FileName() const { return m_fileName; }
    TCFileStorage &Root() { return *m_root; }
    // Writes the directory and allocation tables and replaces the target.
    void Commit();

private:
    friend class TCFileStream;
    void writeAt(qint64 offset, QByteArrayView bytes);
    void append(QByteArrayView bytes);

    QString m_fileName;
    QSaveFile m_file;
    std::unique_ptr<TCFileStorage> m_root;
};
