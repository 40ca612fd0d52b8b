#include "platform/skin/StoredSkin.h"

#include <QByteArray>
#include <QFile>

class TStoredSkinPrivate {
public:
    std::string fileName;
    std::string data;
    std::string pictureFolder;
};

TStoredSkin::TStoredSkin(TComponent* owner) : TComponent(owner), d(std::make_unique<TStoredSkinPrivate>()) {}
TStoredSkin::~TStoredSkin() = default;

const std::string& TStoredSkin::FileName() const { return d->fileName; }
void TStoredSkin::SetFileName(const std::string& fileName) { d->fileName = fileName; }

const std::string& TStoredSkin::CompressedData() const { return d->data; }
void TStoredSkin::SetCompressedData(const std::string& bytes) { d->data = bytes; }

const std::string& TStoredSkin::PictureFolder() const { return d->pictureFolder; }

void TStoredSkin::SetPictureFolder(const std::string& folder)
{
    d->pictureFolder = folder;
    if (!folder.empty() && folder.back() != '/') d->pictureFolder += '/';
}

bool TStoredSkin::LoadFromFolder(const std::string& folder)
{
    std::string base = folder;
    if (!base.empty() && base.back() != '/') base += '/';
    const std::string name = d->fileName.empty() ? std::string("skin.ini") : d->fileName;
    QFile file(QString::fromStdString(base + name));
    if (!file.open(QIODevice::ReadOnly)) return false;
    const QByteArray text = file.readAll();
    if (file.error() != QFileDevice::NoError) return false;
    d->fileName = name;
    d->data = Compress(text.toStdString());
    d->pictureFolder = base;
    return true;
}

std::string TStoredSkin::Compress(const std::string& text)
{
    const QByteArray packed = qCompress(QByteArray::fromStdString(text));
    return packed.toStdString();
}

std::optional<std::string> TStoredSkin::Text() const
{
    // The data starts with the text's length (4 bytes, big-endian), then the zlib stream.
    const QByteArray packed = QByteArray::fromStdString(d->data);
    if (packed.size() < 4) return std::nullopt;
    const auto byte = [&](int i) { return static_cast<uint32_t>(static_cast<unsigned char>(packed[i])); };
    const uint32_t expected = byte(0) << 24 | byte(1) << 16 | byte(2) << 8 | byte(3);
    const QByteArray plain = qUncompress(packed);
    if (static_cast<uint32_t>(plain.size()) != expected) return std::nullopt;
    return plain.toStdString();
}
