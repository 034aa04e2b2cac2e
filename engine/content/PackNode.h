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
    /// Where one array or object lies in the buffer (byte offsets), in buffer order.
    struct Span {
        std::uint32_t begin, end;
    };
    /// Whether [p, end) holds exactly one well-formed value (object keys strings, no binary
    /// or extension values) nested at most kMaxDepth deep; fills `spans` for a PackNode.
    static Result Check(const std::uint8_t* p, const std::uint8_t* end, std::vector<Span>& spans);
    /// The whole value at `p`, read into `out` as the library's own reader would type it.
    static Result ReadJson(const std::uint8_t* p, const std::uint8_t* end, Json& out);

    /// The root value of [base, end), which Check accepted and described in `spans`.
    PackNode(const std::uint8_t* base, const std::uint8_t* end, const std::vector<Span>& spans)
        : p_(base), base_(base), end_(end), spans_(&spans) {}

    bool isObject() const;
    bool isArray() const;
    bool isString() const;
    /// The text of a string value (empty for any other).
    std::string_view str() const;
    /// Members of an object as f(key, value), in stored (sorted) order.
    template <class F>
    void ForEachMember(F&& f) const {
        std::size_t n = 0;
        const std::uint8_t* q = Open(n);
        for (std::size_t i = 0; i < n; ++i) {
            PackNode key = At(q);
            PackNode value = At(key.End());
            q = value.End();
            f(key.str(), value);
        }
    }
    /// Elements of an array as f(index, value).
    template <class F>
    void ForEachElement(F&& f) const {
        std::size_t n = 0;
        const std::uint8_t* q = Open(n);
        for (std::size_t i = 0; i < n; ++i) {
            PackNode e = At(q);
            q = e.End();
            f(i, e);
        }
    }
    /// The value as a Json tree.
    Json ToJson() const;

private:
    PackNode At(const std::uint8_t* p) const {
        PackNode n = *this;
        n.p_ = p;
        return n;
    }
    /// Past the container's header, with its element (or member) count in `n`; 0 for a scalar.
    const std::uint8_t* Open(std::size_t& n) const;
    /// Just past this value.
    const std::uint8_t* End() const;

    const std::uint8_t* p_;
    const std::uint8_t* base_;
    const std::uint8_t* end_;
    const std::vector<Span>* spans_;
};

}  // namespace engine
