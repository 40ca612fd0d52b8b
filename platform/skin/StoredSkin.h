// TStoredSkin: a skin carried inside the program: the name of its main file ("skin.ini"),
// that file's compressed bytes (zlib through Qt's compression) and the folder its pictures are
// read from (a Qt resource folder such as ":/skin/" for the program's own skin). A skin data
// object loads its skin from it.
#pragma once

#include "platform/vcl/Component.h"

#include <memory>
#include <optional>
#include <string>

class TStoredSkinPrivate;

class TStoredSkin : public TComponent {
public:
    explicit TStoredSkin(TComponent* owner);
    ~TStoredSkin() override;

    const std::string& FileName() const;
    void SetFileName(const std::string& fileName);

    const std::string& CompressedData() const;
    void SetCompressedData(const std::string& bytes);
    // The compressed form of a skin text, as SetCompressedData expects it.
    static std::string Compress(const std::string& text);

    // The folder of the pictures the skin names, ending in '/'.
    const std::string& PictureFolder() const;
    void SetPictureFolder(const std::string& folder);
    // Takes FileName from a folder (a resource folder too): its text and its pictures.
    // False, with nothing changed, when the file cannot be read.
    bool LoadFromFolder(const std::string& folder);

    // The uncompressed skin text; nothing when no data is stored or the data is damaged.
    std::optional<std::string> Text() const;

private:
    std::unique_ptr<TStoredSkinPrivate> d;
};
