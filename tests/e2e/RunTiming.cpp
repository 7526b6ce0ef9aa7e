// zantiro-run-timing LOG [--max-median-ms X] [--max-p99-ms Y] [--min-items N] [--all-reached]
//                        [--mixer-lead-ms L --mixer-tolerance-ms T]
// Reads the event lines of an autoplay run and works out, from its item_reached lines alone,
// how far from its onset the vehicle reached each item (|music - onset|, crashes and items past
// the song's end left out). Prints the figures; exit 1 when a limit is broken, or, with
// --all-reached, when a placed item was reached other than exactly once. --mixer-lead-ms checks
// the median of (mixer - onset), how far the mixer's own clock ran ahead of what was heard.
#include <CLI/CLI.hpp>
#include <algorithm>
#include <cmath>
#include <fstream>
#include <iostream>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    CLI::App app{"Arrival timing of an autoplay run"};
    std::string file;
    double maxMedianMs = -1, maxP99Ms = -1;
    int minItems = 1;
    bool allReached = false;
    double mixerLeadMs = 0, mixerToleranceMs = -1;
    app.add_option("log", file, "file with the run's standard output")->required()->check(CLI::ExistingFile);
    app.add_option("--max-median-ms", maxMedianMs, "median arrival error limit");
    app.add_option("--max-p99-ms", maxP99Ms, "99th percentile arrival error limit");
    app.add_option("--min-items", minItems, "items that must have been reached");
    app.add_flag("--all-reached", allReached, "every placed item is reached once (a run to its finish)");
    auto* lead = app.add_option("--mixer-lead-ms", mixerLeadMs, "expected median of mixer - onset");
    app.add_option("--mixer-tolerance-ms", mixerToleranceMs, "allowed distance from that median")->needs(lead);
    CLI11_PARSE(app, argc, argv);

    std::vector<double> errors, mixerLeads;
    // Placed and reached items by (lap, entry): an endless level lays its entries again.
    std::map<std::pair<int, int>, int> placed, reached;
    int lapPlaced = 0, lapReached = 0;
    std::ifstream in(file);
    for (std::string text; std::getline(in, text);) {
        nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
        if (j.is_discarded() || !j.is_object()) continue;
        const std::string event = j.value("event", "");
        if (event == "item_placed") {
            const int entry = j.value("entry", -1);
            if (placed.count({lapPlaced, entry})) ++lapPlaced;
            ++placed[{lapPlaced, entry}];
        } else if (event == "item_reached") {
            const int entry = j.value("entry", -1);
            if (reached.count({lapReached, entry})) ++lapReached;
            ++reached[{lapReached, entry}];
            if (j.value("result", "") == "crash" || !j.value("in_song", true)) continue;
            errors.push_back(std::fabs(j.value("music", 0.0) - j.value("onset", 0.0)) * 1000.0);
            if (j.contains("mixer")) mixerLeads.push_back((j["mixer"].get<double>() - j.value("onset", 0.0)) * 1000.0);
        }
    }
    int failures = 0;
    auto fail = [&](const std::string& why) {
        std::cerr << "run timing: " << why << "\n";
        ++failures;
    };
    std::sort(errors.begin(), errors.end());
    auto rank = [&](double q) {
        if (errors.empty()) return 0.0;
        size_t i = static_cast<size_t>(std::ceil(q * static_cast<double>(errors.size())));
        return errors[std::min(errors.size() - 1, i == 0 ? 0 : i - 1)];
    };
    const double median = rank(0.5), p99 = rank(0.99), worst = errors.empty() ? 0 : errors.back();
    std::cout << "items reached: " << errors.size() << "\narrival median: " << median << " ms\narrival p99: " << p99
              << " ms\narrival max: " << worst << " ms\n";
    if (static_cast<int>(errors.size()) < minItems) fail("only " + std::to_string(errors.size()) + " items reached");
    if (maxMedianMs >= 0 && median > maxMedianMs) fail("median " + std::to_string(median) + " ms");
    if (maxP99Ms >= 0 && p99 > maxP99Ms) fail("99th percentile " + std::to_string(p99) + " ms");
    if (mixerToleranceMs >= 0) {
        std::sort(mixerLeads.begin(), mixerLeads.end());
        if (mixerLeads.empty()) {
            fail("no item_reached line has a mixer position");
        } else {
            const size_t n = mixerLeads.size();
            const double m = n % 2 ? mixerLeads[n / 2] : (mixerLeads[n / 2 - 1] + mixerLeads[n / 2]) / 2;
            std::cout << "mixer lead median: " << m << " ms\n";
            if (std::fabs(m - mixerLeadMs) > mixerToleranceMs)
                fail("mixer lead median " + std::to_string(m) + " ms, expected " + std::to_string(mixerLeadMs));
        }
    }
    if (allReached) {
        for (const auto& [key, n] : placed)
            if (reached[key] != 1)
                fail("entry " + std::to_string(key.second) + " of lap " + std::to_string(key.first) + " reached " +
                     std::to_string(reached[key]) + " times");
        for (const auto& [key, n] : reached)
            if (!placed.count(key)) fail("entry " + std::to_string(key.second) + " reached but never placed");
    }
    return failures ? 1 : 0;
}
