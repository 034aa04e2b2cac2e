#pragma once
#include <cstddef>
#include <utility>
#include <vector>

#include "engine/core/Random.h"

namespace game {

/// Helpers that return reshuffled or trimmed copies of lists.
class BvArrayExtensions {
public:
    /// Shuffles `that` in place with a generator made for this call; returns it.
    template <class T>
    static std::vector<T>& RandomSelf(std::vector<T>& that) {
        engine::Random random = NewGenerator();
        for (std::size_t n = that.size(); n > 1; --n) {
            const int k = random.Range(0, static_cast<int>(n));
            std::swap(that[static_cast<std::size_t>(k)], that[n - 1]);
        }
        return that;
    }

    /// A shuffled copy; `that` is unchanged.
    template <class T>
    static std::vector<T> Random(const std::vector<T>& that) {
        std::vector<T> copy = that;
        RandomSelf(copy);
        return copy;
    }

    /// A copy without the element at `index`; an index out of range logs an error and
    /// returns an unchanged copy.
    template <class T>
    static std::vector<T> RemoveAt(const std::vector<T>& that, int index) {
        std::vector<T> result;
        if (index < 0 || static_cast<std::size_t>(index) >= that.size()) {
            ReportBadIndex(index, that.size());
            result = that;
            return result;
        }
        result.reserve(that.size() - 1);
        for (std::size_t i = 0; i < that.size(); ++i)
            if (i != static_cast<std::size_t>(index)) result.push_back(that[i]);
        return result;
    }

    /// A copy with only the enabled components, in order (null or dead entries are dropped).
    /// Works for lists of component pointers and of Ref handles.
    template <class E>
    static std::vector<E> RemoveDisable(const std::vector<E>& that) {
        std::vector<E> result;
        for (const E& c : that)
            if (c && c->enabled()) result.push_back(c);
        return result;
    }

private:
    static engine::Random NewGenerator();
    static void ReportBadIndex(int index, std::size_t size);
};

}  // namespace game
