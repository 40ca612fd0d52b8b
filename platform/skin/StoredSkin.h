// TStoredSkin: a skin carried inside the program: the name of its main file ("skin.ini") and
// that file's compressed bytes (zlib through Qt's compression). A skin data object loads its
// skin from it.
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

    // The uncompressed skin text; nothing when no data is stored or the data is damaged.
    std::optional<std::string> Text() const;

private:
    std::unique_ptr<TStoredSkinPrivate> d;
};
