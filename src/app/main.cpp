/*
 * Runs the game from parsed options; a failed parse or a help request returns its own code, an
 * escaping std::exception 1.
 */
#include <iostream>

#include "app/App.h"
#include "app/Options.h"

int main(int argc, char** argv) {
    int code = 0;
    auto options = zantiro::parseOptions(argc, argv, code);
    if (!options) return code;
    try {
        zantiro::App app(*options);
        return app.run();
    } catch (const std::exception& e) {
        std::cerr << "zantiro: " << e.what() << "\n";
        return 1;
    }
}
