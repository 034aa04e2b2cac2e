#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/reflect/FieldTraits.h"

namespace engine {

/// One value inside a MessagePack buffer as Json::to_msgpack writes it (the template
/// cache's form), read in place: a template is built from it without first making the
/// whole Json tree. Only ever made over a buffer that Check accepted, so walking it never
/// leaves the buffer.
class PackNode {
public:
    /// Deepest nesting of arrays and objects a buffer may have.
    static constexpr std::size_t kMaxDepth = 512;
    enum class Result { Ok, Damaged, TooDeep };
    /// Where one array or object lies in the buffer (byte offsets), in buffer order, and
    /// the index of the first span past it (the next container after its nested ones).
    struct Span {
        std::uint32_t begin, end, after;
    };
    /// Whether [p, end) holds exactly one well-formed value (object keys strings, no binary
    /// or extension values) nested at most kMaxDepth deep; fills `spans` for a PackNode.
    static Result Check(const std::uint8_t* p, const std::uint8_t* end, std::vector<Span>& spans);
    /// The whole value at `p`, read into `out` as the library's own reader would type it.
    static Result ReadJson(const std::uint8_t* p, const std::uint8_t* end, Json& out);

    /// The root value of [base, end), which Check accepted and described in `spans`.
    PackNode(const std::uint8_t* base, const std::uint8_t* end, const std::vector<Span>& spans)
        : p_(base), base_(base), end_(end), spans_(&spans) {
        Decode(0);
    }

    bool isObject() const { return kind_ == Kind::Map; }
    bool isArray() const { return kind_ == Kind::Array; }
    bool isString() const { return kind_ == Kind::String; }
    /// The text of a string value (empty for any other).
    std::string_view str() const {
        return kind_ == Kind::String ? std::string_view(reinterpret_cast<const char*>(body_), count_) : std::string_view();
    }
    /// Members of an object as f(key, value), in stored (sorted) order.
    template <class F>
    void ForEachMember(F&& f) const {
        if (kind_ != Kind::Map) return;
        const std::uint8_t* q = body_;
        std::uint32_t next = span_ + 1;  // the first container inside this one
        for (std::size_t i = 0; i < count_; ++i) {
            PackNode key = At(q, next);
            PackNode value = At(key.End(), next);
            q = value.End();
            f(key.str(), value);
        }
    }
    /// Elements of an array as f(index, value).
    template <class F>
    void ForEachElement(F&& f) const {
        if (kind_ != Kind::Array) return;
        const std::uint8_t* q = body_;
        std::uint32_t next = span_ + 1;
        for (std::size_t i = 0; i < count_; ++i) {
            PackNode e = At(q, next);
            q = e.End();
            f(i, e);
        }
    }
    /// The value as a Json tree.
    Json ToJson() const;

private:
    enum class Kind : std::uint8_t { Scalar, String, Array, Map, Bad };
    /// The value at `p`; `next` is the span of the next container in buffer order, which
    /// this value takes (and moves past) when it is one.
    PackNode At(const std::uint8_t* p, std::uint32_t& next) const {
        PackNode n = *this;
        n.p_ = p;
        n.Decode(next);
        if (n.kind_ == Kind::Array || n.kind_ == Kind::Map) next = (*spans_)[next].after;
        return n;
    }
    /// Reads the value's head: its kind, count (elements, members or string bytes) and body;
    /// `span` is its span when it is a container.
    void Decode(std::uint32_t span);
    /// Just past this value.
    const std::uint8_t* End() const {
        switch (kind_) {
            case Kind::Scalar: return body_;
            case Kind::String: return body_ + count_;
            case Kind::Array:
            case Kind::Map: return base_ + (*spans_)[span_].end;
            case Kind::Bad: break;
        }
        return end_;
    }

    const std::uint8_t* p_;
    const std::uint8_t* base_;
    const std::uint8_t* end_;
    const std::vector<Span>* spans_;
    Kind kind_ = Kind::Bad;
    std::uint32_t span_ = 0;  // a container's own span
    std::size_t count_ = 0;
    const std::uint8_t* body_ = nullptr;  // contents; for a scalar, just past it
};

}  // namespace engine
