#include "engine/content/TemplateCache.h"

#include <cstdio>
#include <cstring>
#include <vector>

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

// The tree builder, refusing nesting deeper than any template has: the binary reader
// recurses per level, so a deep entry must stop before the stack does.
class BoundedTree : public nlohmann::detail::json_sax_dom_parser<Json> {
public:
    static constexpr std::size_t kMaxDepth = 512;
    explicit BoundedTree(Json& out) : json_sax_dom_parser(out, false) {}
    bool start_object(std::size_t n) { return Enter() && json_sax_dom_parser::start_object(n); }
    bool start_array(std::size_t n) { return Enter() && json_sax_dom_parser::start_array(n); }
    bool end_object() { return Leave() && json_sax_dom_parser::end_object(); }
    bool end_array() { return Leave() && json_sax_dom_parser::end_array(); }
    bool tooDeep() const { return tooDeep_; }

private:
    bool Enter() {
        tooDeep_ = tooDeep_ || ++depth_ > kMaxDepth;
        return !tooDeep_;
    }
    bool Leave() {
        --depth_;
        return true;
    }
    std::size_t depth_ = 0;
    bool tooDeep_ = false;
};

}  // namespace

std::filesystem::path TemplateCache::FileFor(std::string_view path) const {
    char name[48];
    std::snprintf(name, sizeof name, "template-%016llx.bin",
                  static_cast<unsigned long long>(ContentHash(path.data(), path.size())));
    return dir_ / name;
}

std::optional<Json> TemplateCache::Read(std::string_view path, const std::string& text) const {
    if (!enabled()) return std::nullopt;
    const std::filesystem::path file = FileFor(path);
    std::vector<std::uint8_t> all;
    if (!ReadFileBytes(file, all, FileLimits::kText)) return std::nullopt;  // not cached yet
    auto damaged = [&] {
        Log::Warning("cached template \"" + file.string() + "\" (" + std::string(path) + ") is damaged: rebuilding it");
        return std::nullopt;
    };
    Header h;
    if (all.size() < sizeof h) return damaged();
    std::memcpy(&h, all.data(), sizeof h);
    const std::uint8_t* payload = all.data() + sizeof h;
    const std::size_t size = all.size() - sizeof h;
    if (std::memcmp(h.magic, kMagic, sizeof kMagic) != 0 || h.size != size ||
        h.payloadHash != ContentHash(payload, size))
        return damaged();
    if (h.textHash != ContentHash(text.data(), text.size())) return std::nullopt;  // the template changed
    Json tree;
    BoundedTree builder(tree);
    const bool ok = Json::sax_parse(payload, payload + size, &builder, nlohmann::json::input_format_t::msgpack, true);
    if (builder.tooDeep()) return std::nullopt;  // whole, but deeper than the builder takes: use the text
    if (!ok || builder.is_errored()) return damaged();
    return tree;
}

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
    std::filesystem::create_directories(dir_, ec);
    // A failed write leaves no cache this time: the text is parsed again next run.
    WriteFileReplacing(file, &h, sizeof h, payload.data(), payload.size());
}

}  // namespace engine
