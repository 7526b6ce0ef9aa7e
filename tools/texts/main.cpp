// zantiro-texts: prints the built-in translation table as one JSON object,
//   {"languages":[{"no":1,"name":"العربية","code":"ar","texts":{"sound":"صوت",...}},...]}
// keys in table order. Exit 1 if the table does not parse.
#include <iostream>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "localisation/TextTable.h"

// Builds the whole JSON document in memory from the built-in table, then prints it; any argument
// is refused with exit 2, which keeps misuse distinct from a failure's exit 1.
int main(int argc, char**) {
    if (argc > 1) {
        std::cerr << "usage: zantiro-texts\n  prints the translation table as JSON\n";
        return 2;
    }
    using nlohmann::ordered_json;
    try {
        const zantiro::TextTable& table = zantiro::TextTable::builtIn();
        // ordered_json keeps insertion order; plain nlohmann::json would sort the keys
        // alphabetically.
        ordered_json out;
        out["languages"] = ordered_json::array();
        for (const zantiro::LanguageInfo& l : table.languages()) {
            ordered_json lang;
            lang["no"] = l.no;
            lang["name"] = l.name;
            lang["code"] = l.code;
            // Starts as an object so that an empty key list gives {} and not null.
            ordered_json texts = ordered_json::object();
            for (const std::string& key : table.keys()) texts[key] = table.text(l.no, key);
            lang["texts"] = std::move(texts);
            out["languages"].push_back(std::move(lang));
        }
        // dump() throws on invalid UTF-8 before anything is written, so stdout stays empty on that
        // error too.
        std::cout << out.dump() << "\n";
    } catch (const std::exception& e) {
        std::cerr << "zantiro-texts: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
