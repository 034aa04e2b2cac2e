#pragma once
#include <cstdint>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Vector3.h"
#include "engine/reflect/FieldTraits.h"

namespace game {

/// General helpers: numbers, vectors, lists, enums, hierarchy and fuzzy text matching.
class ExtensionMethods {
public:
    /// Shared generator behind Shuffle (and the seeds of BvArrayExtensions' shuffles).
    static inline engine::Random rng{0x5eed0001};
    /// Shared generator behind Random and RandomEnumValue.
    static inline engine::Random R{0x5eed0002};

    /// Seeds both shared generators from the game seed so runs repeat exactly.
    static void Seed(std::uint64_t seed);

    // ---- numbers and vectors ----

    /// `value` clamped to [from1, to1], then mapped linearly onto [from2, to2].
    static float Remap(float value, float from1, float to1, float from2, float to2);
    /// Each component rounded to `decimalPlaces` decimals, ties to even.
    static engine::Vector3 Round(engine::Vector3 vector3, int decimalPlaces);
    /// Three independent draws in [rangeMin, rangeMax] from R, scaled by the forces; `that` is ignored.
    static engine::Vector3 Random(engine::Vector3 that, float rangeMin, float rangeMax, float forceX, float forceY,
                                  float forceZ);
    /// Short score text: 899 -> "899", 900 -> "0.9k", 1234 -> "1.2k" (truncated), 2000 -> "2k".
    static std::string ConvertFloat(float Score);

    // ---- lists ----

    /// Shuffles in place, drawing n - 1 numbers from rng (none for fewer than two elements).
    template <class T>
    static void Shuffle(std::vector<T>& list) {
        int n = static_cast<int>(list.size());
        while (n > 1) {
            const int k = rng.Range(0, n);
            --n;
            std::swap(list[static_cast<std::size_t>(k)], list[static_cast<std::size_t>(n)]);
        }
    }

    /// Calls `action` on every element in order; returns `source`.
    template <class Container, class Action>
    static Container& ForEach(Container& source, Action action) {
        for (auto& e : source) action(e);
        return source;
    }

    // ---- hierarchy ----

    /// The T components below `that`, leaving out the ones on `that` itself.
    template <class T>
    static std::vector<T*> GetComponentsInChildrenOnly(const engine::SceneObject& that, bool includeInactive = false) {
        std::vector<T*> out;
        if (!includeInactive && !that.activeInHierarchy()) return out;
        for (engine::Transform* child : that.transform().children())
            child->object().GetComponentsInChildren<T>(out, includeInactive);
        return out;
    }

    /// Destroys the scene object of every direct child (at the end of the frame).
    static void DestroyChildren(engine::Transform& transform);
    static void DestroyChildren(engine::SceneObject& go);

    // ---- enums ----

    /// A uniformly drawn named value of E, from R.
    template <engine::NamedEnum E>
    static E RandomEnumValue() {
        constexpr int count = static_cast<int>(std::size(engine::EnumNames<E>::items));
        return engine::EnumNames<E>::items[R.Range(0, count)].first;
    }

    // ---- fuzzy text matching ----

    /// Lower case, without "the", "-", "&", double quotes and spaces.
    static std::string SetWordNormal(std::string text);
    /// Similarity of the normalised texts in percent (100 = same), relative to txt2's length.
    static float PourcentageWordSame(std::string txt1, std::string txt2);
    /// The whole-text score when it reaches `pourcentAccepted`, else the first word of
    /// `wordToCut` (split at spaces and commas) that does, else the last word's score.
    static float CheckWordPerWords(const std::string& txt2, const std::string& wordToCut, float pourcentAccepted);
    /// Edit distance with unit cost for insertion, deletion and substitution.
    static int LevenshteinDistance(const std::string& a, const std::string& b);
};

}  // namespace game
