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
        engine::Trace::Close();  // flush; reopening starts a new file, so keep what was read
        std::ifstream in(dir_.path() / "trace.jsonl");
        std::string line;
        while (std::getline(in, line)) {
            auto j = nlohmann::json::parse(line, nullptr, false);
            if (!j.is_discarded()) all_.push_back(j);
        }
        engine::Trace::Open((dir_.path() / "trace.jsonl").string());
        std::vector<nlohmann::json> out;
        for (auto& j : all_)
            if (type.empty() || j.value("type", "") == type) out.push_back(j);
        return out;
    }

private:
    TempDir dir_;
    std::vector<nlohmann::json> all_;
};

}  // namespace enginetest
