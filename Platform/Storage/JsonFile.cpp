#include "Platform/Storage/JsonFile.h"

#include <nlohmann/json.hpp>

namespace JsonFile {
FileResult Parse(const std::string& text, const std::string& fileName,
                 nlohmann::ordered_json& out) {
    try {
        out = nlohmann::ordered_json::parse(text);
    } catch (const nlohmann::json::parse_error& e) {
        // Turn the byte offset into a line and column a person can find.
        size_t line = 1, column = 1;
        for (size_t i = 0; i + 1 < e.byte && i < text.size(); ++i) {
            if (text[i] == '\n') {
                ++line;
                column = 1;
            } else {
                ++column;
            }
        }
        return FileResult::Fail(fileName + ": line " + std::to_string(line) + ", column " +
                                std::to_string(column) + ": not valid JSON");
    }
    return FileResult::Ok();
}

FileResult Read(const std::string& path, nlohmann::ordered_json& out) {
    std::string text;
    FileResult r = Files::ReadText(path, text);
    if (!r) return r;
    return Parse(text, path, out);
}

FileResult Write(const std::string& path, const nlohmann::ordered_json& value, int indent) {
    return Files::WriteTextAtomic(path, value.dump(indent) + "\n");
}
}  // namespace JsonFile
