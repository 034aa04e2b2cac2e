/*
 * Collects helpers for seeded random numbers, number ranges and formatting, clearing a transform's
 * children, and fuzzy word comparison. Seed feeds two generators, of which Random draws from R.
 * The word helpers build on each other: CheckWordPerWords scores whole texts and then parts
 * through PourcentageWordSame, which normalises both sides and turns their edit distance into a
 * percentage.
 */
#include "game/util/ExtensionMethods.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdio>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"

namespace game {

using engine::Vector3;

void ExtensionMethods::Seed(std::uint64_t seed) {
    rng.Seed(seed);
    R.Seed(seed ^ 0x9e3779b97f4a7c15ull);  // a different stream from rng
}

// Clamps to the source range and then rescales, so from1 must be below to1. The target range may
// run backwards: 12 from 10..20 to 1..0 gives 0.8.
float ExtensionMethods::Remap(float value, float from1, float to1, float from2, float to2) {
    if (value < from1)
        value = from1;
    else if (value > to1)
        value = to1;
    return (value - from1) / (to1 - from1) * (to2 - from2) + from2;
}

Vector3 ExtensionMethods::Round(Vector3 vector3, int decimalPlaces) {
    // nearbyint in the default rounding mode rounds halves to even.
    const float factor = std::pow(10.0f, static_cast<float>(decimalPlaces));
    // For one decimal place, 2.25 becomes 22.5, rounds to the even 22 and returns as 2.2.
    auto round = [factor](float v) { return std::nearbyint(v * factor) / factor; };
    return {round(vector3.x), round(vector3.y), round(vector3.z)};
}

Vector3 ExtensionMethods::Random(Vector3, float rangeMin, float rangeMax, float forceX, float forceY, float forceZ) {
    const float r1 = R.Range(rangeMin, rangeMax);
    const float r2 = R.Range(rangeMin, rangeMax);
    const float r3 = R.Range(rangeMin, rangeMax);
    // A zero force pins its axis to 0, but the draw is still made, so the sequence of R does not
    // depend on the forces.
    return {r1 * forceX, r2 * forceY, r3 * forceZ};
}

std::string ExtensionMethods::ConvertFloat(float Score) {
    static const std::array<std::string, 57> suffixes = [] {
        std::array<std::string, 57> s{"", "k", "M", "B", "T"};
        // Five fixed suffixes and two runs of 26 letters fill the 57 entries exactly; changing
        // either means changing the array size.
        std::size_t i = 5;
        for (char a : {'a', 'b'})
            for (char b = 'a'; b <= 'z'; ++b) s[i++] = std::string{a, b};
        return s;
    }();
    std::size_t i = 0;
    // The last suffix is as far as it goes; a float never gets there anyway.
    while (i + 1 < suffixes.size() && Score >= 900) {
        ++i;
        // Divides by 1000 while cutting to one decimal, never rounding up: 1999 gives floor(19.99)
        // / 10 = 1.9, shown as "1.9k". The limit of 900 means 950 already reads "0.9k". Negative
        // scores never enter the loop and keep their full digits.
        Score = std::floor(Score / 100) / 10;
    }
    char text[64];
    if (Score != std::floor(Score)) {
        // One decimal, halves away from zero; the float times ten is exact in double.
        std::snprintf(text, sizeof text, "%.1f", std::round(static_cast<double>(Score) * 10) / 10);
    } else {
        std::snprintf(text, sizeof text, "%.0f", static_cast<double>(Score));
    }
    return text + suffixes[i];
}

void ExtensionMethods::DestroyChildren(engine::Transform& transform) {
    // Copied first: the list must not change under the loop, whatever Destroy does.
    const std::vector<engine::Transform*> children = transform.children();
    engine::Scene& scene = transform.object().scene();
    for (engine::Transform* child : children) scene.Destroy(&child->object());
}

void ExtensionMethods::DestroyChildren(engine::SceneObject& go) { DestroyChildren(go.transform()); }

namespace {

void RemoveAll(std::string& text, const std::string& what) {
    // The search resumes at the erased position because the text behind it has moved there;
    // stepping past it would miss the second dash of "--".
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at)) text.erase(at, what.size());
}

std::string ScoreText(float score) {
    char text[32];
    // Whole numbers avoid %g, which would print 1000000 as 1e+06.
    if (score == std::floor(score))
        std::snprintf(text, sizeof text, "%.0f", static_cast<double>(score));
    else
        std::snprintf(text, sizeof text, "%g", static_cast<double>(score));
    return text;
}

}  // namespace

// Reduces a text to a form for comparison: "The Rock-Star" becomes "rockstar". "the" is also cut
// inside words, so "other" becomes "or".
std::string ExtensionMethods::SetWordNormal(std::string text) {
    // tolower is undefined for negative values other than EOF, which a plain char may hold, hence
    // the unsigned cast.
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    RemoveAll(text, "the");
    RemoveAll(text, "-");
    RemoveAll(text, "&");
    // Must come before the spaces are removed, since quotes become spaces here.
    std::replace(text.begin(), text.end(), '"', ' ');
    RemoveAll(text, " ");
    return text;
}

float ExtensionMethods::PourcentageWordSame(std::string txt1, std::string txt2) {
    txt1 = SetWordNormal(std::move(txt1));
    txt2 = SetWordNormal(std::move(txt2));
    engine::Log::Error("text 1 : " + txt1 + " // text 2 : " + txt2);
    if (txt1.empty() || txt2.empty()) return 0;
    const int d = LevenshteinDistance(txt1, txt2);
    // The distance is measured against the length of txt2, so swapping the arguments can change
    // the score. One edit against 3 letters gives 100 - 33 = 67; more edits than letters give a
    // negative score.
    return static_cast<float>(100 - d * 100 / static_cast<int>(txt2.size()));
}

// Tries the whole phrase first, then its parts in order, and returns the first score that is high
// enough, not the best one. With "star", "rock star" and 80, the whole scores 50, "rock" 0 and
// "star" 100. If none passes, the last part's score is returned.
float ExtensionMethods::CheckWordPerWords(const std::string& txt2, const std::string& wordToCut,
                                          float pourcentAccepted) {
    const float whole = PourcentageWordSame(txt2, wordToCut);
    engine::Log::Error("Same : " + ScoreText(whole));
    if (whole >= pourcentAccepted) return whole;

    // Split at every space and comma, keeping empty parts (they score 0).
    std::vector<std::string> parts(1);
    for (char c : wordToCut) {
        if (c == ' ' || c == ',')
            parts.emplace_back();
        else
            parts.back() += c;
    }
    float score = 0;
    for (const std::string& part : parts) {
        score = PourcentageWordSame(txt2, part);
        if (score >= pourcentAccepted) return score;
    }
    return score;
}

int ExtensionMethods::LevenshteinDistance(const std::string& a, const std::string& b) {
    // Two rows of the classic table are enough.
    std::vector<int> previous(b.size() + 1), current(b.size() + 1);
    // Turning an empty prefix of `a` into j letters of `b` takes j insertions.
    for (std::size_t j = 0; j <= b.size(); ++j) previous[j] = static_cast<int>(j);
    for (std::size_t i = 1; i <= a.size(); ++i) {
        current[0] = static_cast<int>(i);
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const int substitute = previous[j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1);
            // Takes the cheapest of deleting from `a`, inserting from `b`, and substituting, which
            // is free when the letters match: "cat" to "cart" costs 1.
            current[j] = std::min({previous[j] + 1, current[j - 1] + 1, substitute});
        }
        std::swap(previous, current);
    }
    // The swap leaves the last finished row in `previous`; with an empty `a` that is still the
    // initial row, giving the length of `b`.
    return previous[b.size()];
}

}  // namespace game
