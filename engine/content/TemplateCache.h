#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/content/PackNode.h"
#include "engine/reflect/FieldTraits.h"

namespace engine {

/// Parsed template files kept between runs under the cache folder (<data dir>/cache), in a
/// compact binary form that reads several times faster than the JSON text. Each entry is
/// keyed by the resource path, holds the hash of the text it was parsed from and a
/// checksum of itself: a changed template is parsed again, a damaged entry is rebuilt
/// with a warning, and a cache that cannot be written only costs the speed.
class TemplateCache {
public:
    /// Keeps nothing when `dir` is empty.
    explicit TemplateCache(std::filesystem::path dir) : dir_(std::move(dir)) {}

    bool enabled() const { return !dir_.empty(); }
    /// The tree parsed from `text` when the entry for `path` was made from exactly this text.
    std::optional<Json> Read(std::string_view path, const std::string& text) const;
    /// An entry read back as checked MessagePack, walked in place through root().
    struct Pack {
        std::vector<std::uint8_t> bytes;
        std::vector<PackNode::Span> spans;
        PackNode root() const { return PackNode(bytes.data(), bytes.data() + bytes.size(), spans); }
    };
    /// The entry for `path` when it was made from exactly this text; a damaged entry is
    /// reported and answers nothing.
    std::optional<Pack> ReadPack(std::string_view path, const std::string& text) const;
    /// Stores `tree`, parsed from `text`, for `path` (written aside, then renamed).
    void Write(std::string_view path, const std::string& text, const Json& tree) const;
    /// The entry's file.
    std::filesystem::path FileFor(std::string_view path) const;

private:
    std::filesystem::path dir_;
};

}  // namespace engine
