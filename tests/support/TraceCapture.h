#pragma once
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/Trace.h"
#include "support/TempDir.h"

namespace enginetest {

/// Opens the trace into a temporary file and reads its lines back.
class TraceCapture {
public:
    TraceCapture() { engine::Trace::Open((dir_.path() / "trace.jsonl").string()); }
    ~TraceCapture() { engine::Trace::Close(); }
    /// Every line so far whose "type" is `type` (all lines when empty).
    std::vector<nlohmann::json> Lines(const std::string& type = "") {
        engine::Trace::Close();  // flush
        std::vector<nlohmann::json> out;
        std::ifstream in(dir_.path() / "trace.jsonl");
        std::string line;
        while (std::getline(in, line)) {
            auto j = nlohmann::json::parse(line, nullptr, false);
            if (!j.is_discarded() && (type.empty() || j.value("type", "") == type)) out.push_back(j);
        }
        all_.insert(all_.end(), out.begin(), out.end());
        engine::Trace::Open((dir_.path() / "trace.jsonl").string());
        return out;
    }

private:
    TempDir dir_;
    std::vector<nlohmann::json> all_;
};

}  // namespace enginetest
