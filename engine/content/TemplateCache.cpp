/*
 * Keeps each parsed template as one file: a fixed header, then the tree as MessagePack. Write
 * fills the header from the text and the payload, ReadPack accepts an entry when those values
 * still match, and Read decodes what ReadPack returns into a Json tree. The folder is the one
 * thing the methods share.
 */
#include "engine/content/TemplateCache.h"

#include <cstdio>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/content/PackNode.h"
#include "engine/core/ContentHash.h"
#include "engine/core/FileBytes.h"
#include "engine/core/Log.h"

namespace engine {

namespace {

// An entry: magic, hash of the JSON text, payload size, payload hash, then the tree as MessagePack.
constexpr char kMagic[8] = {'L', 'L', 'T', 'P', 'L', '0', '0', '1'};
struct Header {
    char magic[8];
    std::uint64_t textHash, size, payloadHash;
};

}  // namespace

std::filesystem::path TemplateCache::FileFor(std::string_view path) const {
    char name[48];
    // The hash is padded to 16 hex digits, so the name takes 29 characters plus the terminator.
    // Paths with equal hashes would share a file, and the text hash then tells whether the entry
    // fits.
    std::snprintf(name, sizeof name, "template-%016llx.bin",
                  static_cast<unsigned long long>(ContentHash(path.data(), path.size())));
    return dir_ / name;
}

std::optional<TemplateCache::Pack> TemplateCache::ReadPack(std::string_view path, const std::string& text) const {
    if (!enabled()) return std::nullopt;
    const std::filesystem::path file = FileFor(path);
    std::vector<std::uint8_t> all;
    if (!ReadFileBytes(file, all, FileLimits::kText)) return std::nullopt;  // not cached yet
    auto damaged = [&] {
        Log::Warning("cached template \"" + file.string() + "\" (" + std::string(path) + ") is damaged: rebuilding it");
        return std::nullopt;
    };
    Header h;
    // A file too short for the header must stop here, before the copy and the subtraction: 20
    // bytes minus a 32-byte header would wrap to a huge size.
    if (all.size() < sizeof h) return damaged();
    std::memcpy(&h, all.data(), sizeof h);
    const std::uint8_t* payload = all.data() + sizeof h;
    const std::size_t size = all.size() - sizeof h;
    // The cheap comparisons come first; the payload is hashed once its length agrees, so 132 bytes
    // on disk need h.size to be 100.
    if (std::memcmp(h.magic, kMagic, sizeof kMagic) != 0 || h.size != size ||
        h.payloadHash != ContentHash(payload, size))
        return damaged();
    // Tested after the integrity checks, so an outdated but whole entry is passed over without the
    // damage warning.
    if (h.textHash != ContentHash(text.data(), text.size())) return std::nullopt;  // the template changed
    Pack pack;
    switch (PackNode::Check(payload, payload + size, pack.spans)) {
        case PackNode::Result::Ok:
            // Dropping the header makes bytes start at the tree, where root() and Read begin.
            all.erase(all.begin(), all.begin() + sizeof h);
            pack.bytes = std::move(all);
            return pack;
        case PackNode::Result::TooDeep: return std::nullopt;  // whole, but deeper than the reader takes: use the text
        case PackNode::Result::Damaged: break;
    }
    return damaged();
}

std::optional<Json> TemplateCache::Read(std::string_view path, const std::string& text) const {
    std::optional<Pack> pack = ReadPack(path, text);
    if (!pack) return std::nullopt;
    Json tree;
    if (PackNode::ReadJson(pack->bytes.data(), pack->bytes.data() + pack->bytes.size(), tree) != PackNode::Result::Ok)
        return std::nullopt;  // cannot happen after the check
    return tree;
}

// `tree` must come from exactly this `text`: nothing here compares them, and ReadPack later trusts
// the hash.
void TemplateCache::Write(std::string_view path, const std::string& text, const Json& tree) const {
    if (!enabled()) return;
    std::vector<std::uint8_t> payload = Json::to_msgpack(tree);
    Header h;
    std::memcpy(h.magic, kMagic, sizeof kMagic);
    h.textHash = ContentHash(text.data(), text.size());
    h.size = payload.size();
    h.payloadHash = ContentHash(payload.data(), payload.size());
    const std::filesystem::path file = FileFor(path);
    std::error_code ec;
    // An error here is ignored because the write below then fails too.
    std::filesystem::create_directories(dir_, ec);
    // A failed write leaves no cache this time: the text is parsed again next run.
    WriteFileReplacing(file, &h, sizeof h, payload.data(), payload.size());
}

}  // namespace engine
