#include "engine/content/TemplateCache.h"

#include <cstdio>
#include <cstdint>
#include <cstring>
#include <type_traits>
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

// Reads the MessagePack that Json::to_msgpack writes straight into the tree, giving every
// value the type the library's own reader would: strings are taken in one piece and object
// members appended in their stored (sorted) order. Nesting deeper than any template has is
// refused before the stack runs out.
class PackReader {
public:
    static constexpr std::size_t kMaxDepth = 512;
    enum class Result { Ok, Damaged, TooDeep };
    PackReader(const std::uint8_t* p, const std::uint8_t* end) : p_(p), end_(end) {}

    Result ReadRoot(Json& out) {
        Result r = Read(out, 0);
        return r == Result::Ok && p_ != end_ ? Result::Damaged : r;
    }

private:
    std::size_t left() const { return static_cast<std::size_t>(end_ - p_); }
    template <class T>
    bool Big(T& v) {  // a big-endian number of sizeof(T) bytes
        if (left() < sizeof(T)) return false;
        std::uint64_t x = 0;
        for (std::size_t i = 0; i < sizeof(T); ++i) x = (x << 8) | p_[i];
        p_ += sizeof(T);
        if constexpr (std::is_floating_point_v<T>) {
            using Bits = std::conditional_t<sizeof(T) == 4, std::uint32_t, std::uint64_t>;
            Bits b = static_cast<Bits>(x);
            std::memcpy(&v, &b, sizeof v);
        } else {
            v = static_cast<T>(x);
        }
        return true;
    }
    bool Length(std::uint8_t tag, std::uint8_t fix, std::size_t& n) {
        if ((tag & 0xf0) == fix || (fix == 0xa0 && (tag & 0xe0) == 0xa0)) {
            n = tag & (fix == 0xa0 ? 0x1f : 0x0f);
            return true;
        }
        std::uint8_t b8;
        std::uint16_t b16;
        std::uint32_t b32;
        switch (tag) {
            case 0xd9: if (!Big(b8)) return false; n = b8; return true;
            case 0xda: case 0xdc: case 0xde: if (!Big(b16)) return false; n = b16; return true;
            case 0xdb: case 0xdd: case 0xdf: if (!Big(b32)) return false; n = b32; return true;
            default: return false;
        }
    }
    bool String(std::string& out) {
        if (left() < 1) return false;
        std::uint8_t tag = *p_++;
        std::size_t n = 0;
        if (!(tag >= 0xa0 && tag <= 0xbf) && tag != 0xd9 && tag != 0xda && tag != 0xdb) return false;
        if (!Length(tag, 0xa0, n) || left() < n) return false;
        out.assign(reinterpret_cast<const char*>(p_), n);
        p_ += n;
        return true;
    }
    Result Read(Json& out, std::size_t depth) {
        if (left() < 1) return Result::Damaged;
        const std::uint8_t tag = *p_;
        if (tag <= 0x7f) {
            ++p_;
            out = static_cast<std::uint64_t>(tag);
            return Result::Ok;
        }
        if (tag >= 0xe0) {
            ++p_;
            out = static_cast<std::int64_t>(static_cast<std::int8_t>(tag));
            return Result::Ok;
        }
        if ((tag >= 0xa0 && tag <= 0xbf) || tag == 0xd9 || tag == 0xda || tag == 0xdb) {
            std::string s;
            if (!String(s)) return Result::Damaged;
            out = std::move(s);
            return Result::Ok;
        }
        ++p_;
        const bool isArray = (tag >= 0x90 && tag <= 0x9f) || tag == 0xdc || tag == 0xdd;
        const bool isMap = (tag >= 0x80 && tag <= 0x8f) || tag == 0xde || tag == 0xdf;
        if (isArray || isMap) {
            if (depth + 1 > kMaxDepth) return Result::TooDeep;
            std::size_t n = 0;
            // Every element takes at least one byte: a count beyond the rest is damage.
            if (!Length(tag, isArray ? 0x90 : 0x80, n) || n > left()) return Result::Damaged;
            if (isArray) {
                out = Json::array();
                Json::array_t& a = *out.get_ptr<Json::array_t*>();
                a.resize(n);
                for (Json& e : a)
                    if (Result r = Read(e, depth + 1); r != Result::Ok) return r;
            } else {
                out = Json::object();
                Json::object_t& o = *out.get_ptr<Json::object_t*>();
                std::string key;
                for (std::size_t i = 0; i < n; ++i) {
                    if (!String(key)) return Result::Damaged;
                    Json& slot = o.emplace_hint(o.end(), std::move(key), nullptr)->second;
                    if (Result r = Read(slot, depth + 1); r != Result::Ok) return r;  // a repeated key: the last wins
                }
            }
            return Result::Ok;
        }
        switch (tag) {
            case 0xc0: out = nullptr; return Result::Ok;
            case 0xc2: out = false; return Result::Ok;
            case 0xc3: out = true; return Result::Ok;
            case 0xca: { float f; if (!Big(f)) break; out = static_cast<double>(f); return Result::Ok; }
            case 0xcb: { double d; if (!Big(d)) break; out = d; return Result::Ok; }
            case 0xcc: { std::uint8_t v; if (!Big(v)) break; out = static_cast<std::uint64_t>(v); return Result::Ok; }
            case 0xcd: { std::uint16_t v; if (!Big(v)) break; out = static_cast<std::uint64_t>(v); return Result::Ok; }
            case 0xce: { std::uint32_t v; if (!Big(v)) break; out = static_cast<std::uint64_t>(v); return Result::Ok; }
            case 0xcf: { std::uint64_t v; if (!Big(v)) break; out = v; return Result::Ok; }
            case 0xd0: { std::uint8_t v; if (!Big(v)) break; out = static_cast<std::int64_t>(static_cast<std::int8_t>(v)); return Result::Ok; }
            case 0xd1: { std::uint16_t v; if (!Big(v)) break; out = static_cast<std::int64_t>(static_cast<std::int16_t>(v)); return Result::Ok; }
            case 0xd2: { std::uint32_t v; if (!Big(v)) break; out = static_cast<std::int64_t>(static_cast<std::int32_t>(v)); return Result::Ok; }
            case 0xd3: { std::uint64_t v; if (!Big(v)) break; out = static_cast<std::int64_t>(v); return Result::Ok; }
            default: break;  // binary and extension values never come from a template's text
        }
        return Result::Damaged;
    }

    const std::uint8_t* p_;
    const std::uint8_t* end_;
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
    switch (PackReader(payload, payload + size).ReadRoot(tree)) {
        case PackReader::Result::Ok: return tree;
        case PackReader::Result::TooDeep: return std::nullopt;  // whole, but deeper than the reader takes: use the text
        case PackReader::Result::Damaged: break;
    }
    return damaged();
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
