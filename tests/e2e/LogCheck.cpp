// zantiro-log-check LOG [--expect RULE]... [--forbid RULE]... [--sequence RULE]...
// Checks the event lines of `zantiro --log-json` (one JSON object per line; other lines are
// ignored). A RULE is comma-separated conditions on one line's fields:
//   event=progress,text=18%     equal (strings as written, other values as JSON: level=3, ok=true)
//   url^=http://127.0.0.1:      starts with        url$=/song03.mp3   ends with
// --expect: some line matches. --forbid: no line matches. --sequence: lines match these rules in
// the given order (others may come between). Prints every failed check; exit 1 on any.
#include <CLI/CLI.hpp>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace {

struct Condition {
    std::string key, op, value;
};

std::vector<Condition> parseRule(const std::string& rule) {
    std::vector<Condition> out;
    size_t start = 0;
    while (start <= rule.size()) {
        size_t end = rule.find(',', start);
        if (end == std::string::npos) end = rule.size();
        const std::string part = rule.substr(start, end - start);
        const size_t eq = part.find('=');
        if (eq == std::string::npos || eq == 0) throw std::runtime_error("bad condition \"" + part + "\" in " + rule);
        Condition c{part.substr(0, eq), "=", part.substr(eq + 1)};
        if (c.key.back() == '^' || c.key.back() == '$') {
            c.op = std::string(1, c.key.back()) + "=";
            c.key.pop_back();
        }
        out.push_back(c);
        start = end + 1;
    }
    return out;
}

bool matches(const nlohmann::json& line, const std::vector<Condition>& rule) {
    for (const Condition& c : rule) {
        auto it = line.find(c.key);
        if (it == line.end()) return false;
        const std::string v = it->is_string() ? it->get<std::string>() : it->dump();
        if (c.op == "=" && v != c.value) return false;
        if (c.op == "^=" && v.rfind(c.value, 0) != 0) return false;
        if (c.op == "$=" && (v.size() < c.value.size() || v.compare(v.size() - c.value.size(), c.value.size(), c.value) != 0))
            return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Checks the event lines of a --log-json run"};
    std::string file;
    std::vector<std::string> expect, forbid, sequence;
    app.add_option("log", file, "file with the run's standard output")->required()->check(CLI::ExistingFile);
    app.add_option("--expect", expect, "some line matches");
    app.add_option("--forbid", forbid, "no line matches");
    app.add_option("--sequence", sequence, "lines match these, in order");
    CLI11_PARSE(app, argc, argv);

    std::vector<nlohmann::json> lines;
    std::ifstream in(file);
    for (std::string text; std::getline(in, text);) {
        nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
        if (!j.is_discarded() && j.is_object()) lines.push_back(std::move(j));
    }

    int failures = 0;
    auto fail = [&](const std::string& why) {
        std::cerr << "log check: " << why << "\n";
        ++failures;
    };
    try {
        for (const std::string& s : expect) {
            auto rule = parseRule(s);
            bool found = false;
            for (const auto& l : lines) found = found || matches(l, rule);
            if (!found) fail("no line matches " + s);
        }
        for (const std::string& s : forbid) {
            auto rule = parseRule(s);
            for (const auto& l : lines)
                if (matches(l, rule)) fail("forbidden line " + l.dump() + " matches " + s);
        }
        size_t at = 0;
        for (const std::string& s : sequence) {
            auto rule = parseRule(s);
            while (at < lines.size() && !matches(lines[at], rule)) ++at;
            if (at == lines.size()) {
                fail("sequence broken: nothing matches " + s + " after the earlier steps");
                break;
            }
            ++at;
        }
    } catch (const std::exception& e) {
        std::cerr << "log check: " << e.what() << "\n";
        return 2;
    }
    if (failures) std::cerr << "log check: " << lines.size() << " event lines in " << file << "\n";
    return failures ? 1 : 0;
}
