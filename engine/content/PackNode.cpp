#include "engine/content/PackNode.h"

#include <array>
#include <cstring>
#include <type_traits>

#include <nlohmann/json.hpp>

namespace engine {

namespace {

// What a value's leading bytes say: its kind, its count (elements, members or string
// bytes) and where its contents start.
struct Head {
    enum Kind { Scalar, String, Array, Map, Bad } kind = Bad;
    std::size_t count = 0;
    const std::uint8_t* body = nullptr;  // contents; for a scalar, just past it
};

// What a tag alone says: the kind, how many bytes follow it before the contents (a length
// for strings and containers, the payload for a scalar) and, for the short forms that carry
// their count in the tag, the mask that takes it out.
struct TagInfo {
    Head::Kind kind = Head::Bad;
    std::uint8_t bytes = 0;
    std::uint8_t countMask = 0;
};

constexpr std::array<TagInfo, 256> MakeTagTable() {
    std::array<TagInfo, 256> t{};
    for (int i = 0; i <= 0x7f; ++i) t[i] = {Head::Scalar, 0, 0};
    for (int i = 0xe0; i <= 0xff; ++i) t[i] = {Head::Scalar, 0, 0};
    for (int i = 0x80; i <= 0x8f; ++i) t[i] = {Head::Map, 0, 0x0f};
    for (int i = 0x90; i <= 0x9f; ++i) t[i] = {Head::Array, 0, 0x0f};
    for (int i = 0xa0; i <= 0xbf; ++i) t[i] = {Head::String, 0, 0x1f};
    t[0xc0] = t[0xc2] = t[0xc3] = {Head::Scalar, 0, 0};
    t[0xca] = {Head::Scalar, 4, 0};
    t[0xcb] = {Head::Scalar, 8, 0};
    t[0xcc] = t[0xd0] = {Head::Scalar, 1, 0};
    t[0xcd] = t[0xd1] = {Head::Scalar, 2, 0};
    t[0xce] = t[0xd2] = {Head::Scalar, 4, 0};
    t[0xcf] = t[0xd3] = {Head::Scalar, 8, 0};
    t[0xd9] = {Head::String, 1, 0};
    t[0xda] = {Head::String, 2, 0};
    t[0xdb] = {Head::String, 4, 0};
    t[0xdc] = {Head::Array, 2, 0};
    t[0xdd] = {Head::Array, 4, 0};
    t[0xde] = {Head::Map, 2, 0};
    t[0xdf] = {Head::Map, 4, 0};
    return t;  // the rest (binary, extensions, unused tags) stays Bad
}
constexpr std::array<TagInfo, 256> kTags = MakeTagTable();

// A length field of 1, 2 or 4 bytes, big-endian.
std::size_t Length(const std::uint8_t* p, std::uint8_t bytes) {
    switch (bytes) {
        case 1: return p[0];
        case 2: return static_cast<std::size_t>(p[0]) << 8 | p[1];
        default:
            return static_cast<std::size_t>(p[0]) << 24 | static_cast<std::size_t>(p[1]) << 16 |
                   static_cast<std::size_t>(p[2]) << 8 | p[3];
    }
}

// The head of the value at p, checked against end; Bad for anything a template's text
// never gives (binary, extensions, unused tags) and for anything cut short.
[[gnu::always_inline]] inline Head ReadHead(const std::uint8_t* p, const std::uint8_t* end) {
    Head h;
    if (p >= end) return h;
    const TagInfo t = kTags[*p];
    if (t.kind == Head::Bad || static_cast<std::size_t>(end - p) - 1 < t.bytes) return h;
    h.kind = t.kind;
    h.body = p + 1 + t.bytes;
    if (t.kind == Head::Scalar) return h;
    h.count = t.bytes == 0 ? static_cast<std::size_t>(*p & t.countMask) : Length(p + 1, t.bytes);
    if (h.kind == Head::String && static_cast<std::size_t>(end - h.body) < h.count) return Head{};
    return h;
}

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
            out = Json(Json::value_t::string);
            if (!String(*out.get_ptr<Json::string_t*>())) return Result::Damaged;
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
                // Made from the value type, not Json::array(): the initializer-list path
                // costs more than filling the array.
                out = Json(Json::value_t::array);
                Json::array_t& a = *out.get_ptr<Json::array_t*>();
                a.resize(n);
                for (Json& e : a)
                    if (Result r = Read(e, depth + 1); r != Result::Ok) return r;
            } else {
                out = Json(Json::value_t::object);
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

PackNode::Result PackNode::Check(const std::uint8_t* p, const std::uint8_t* end, std::vector<Span>& spans) {
    spans.clear();
    const std::uint8_t* const base = p;
    // Offsets are kept in 32 bits; entries are far smaller (FileLimits).
    if (static_cast<std::uint64_t>(end - p) > 0xffffffffu) return Result::Damaged;
    auto offset = [&](const std::uint8_t* at) { return static_cast<std::uint32_t>(at - base); };
    // Without recursion: per open container, the values still to come in it and its span.
    struct Open {
        std::size_t left;
        bool isMap;
        std::size_t span;
    };
    static thread_local Open stack[kMaxDepth + 1];
    std::size_t depth = 0;
    stack[0] = {1, false, 0};
    while (true) {
        while (depth > 0 && stack[depth].left == 0) {
            Span& closed = spans[stack[depth--].span];
            closed.end = offset(p);
            closed.after = static_cast<std::uint32_t>(spans.size());
        }
        if (stack[depth].left == 0) break;
        Open& in = stack[depth];
        const bool isKey = in.isMap && in.left % 2 == 0;
        --in.left;
        Head h = ReadHead(p, end);
        if (h.kind == Head::Bad || (isKey && h.kind != Head::String)) return Result::Damaged;
        switch (h.kind) {
            case Head::Scalar: p = h.body; break;
            case Head::String: p = h.body + h.count; break;
            case Head::Array:
            case Head::Map: {
                const std::size_t items = h.kind == Head::Map ? 2 * h.count : h.count;
                // Every item takes at least one byte: a count beyond the rest is damage.
                if (h.count > static_cast<std::size_t>(end - h.body) || items > static_cast<std::size_t>(end - h.body))
                    return Result::Damaged;
                if (depth + 1 > kMaxDepth) return Result::TooDeep;
                spans.push_back({offset(p), offset(h.body), static_cast<std::uint32_t>(spans.size() + 1)});
                p = h.body;
                if (items > 0) stack[++depth] = {items, h.kind == Head::Map, spans.size() - 1};
                break;
            }
            case Head::Bad: break;
        }
    }
    return p == end ? Result::Ok : Result::Damaged;
}

PackNode::Result PackNode::ReadJson(const std::uint8_t* p, const std::uint8_t* end, Json& out) {
    switch (PackReader(p, end).ReadRoot(out)) {
        case PackReader::Result::Ok: return Result::Ok;
        case PackReader::Result::TooDeep: return Result::TooDeep;
        case PackReader::Result::Damaged: break;
    }
    return Result::Damaged;
}

void PackNode::Decode(std::uint32_t span) {
    const Head h = ReadHead(p_, end_);
    kind_ = static_cast<Kind>(h.kind);
    count_ = h.count;
    body_ = h.body;
    span_ = span;
}

Json PackNode::ToJson() const {
    Json out;
    if (PackReader(p_, End()).ReadRoot(out) != PackReader::Result::Ok) out = nullptr;
    return out;
}

}  // namespace engine
