// The libraries of src/ sit in layers, and a lower layer never includes a
// higher one. This reads every source file's includes and names each one
// that points up, so the order holds without anybody having to remember it.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Each folder of src/ with its layer, lowest first; folders of one layer may
// include each other's headers.
const std::map<std::string, int>& layers()
{
    static const std::map<std::string, int> table{
        {"core", 0},
        {"platform", 1},
        {"cats", 2},
        {"decoder", 2},
        {"service", 2},
        {"tools", 2},
        {"system", 2},
        {"agent", 2},
        {"chat", 2},
        {"model", 2},
        {"computer", 2},
        {"overlay", 3},
        {"render", 4},
        {"ui", 5},
        {"app", 6},
    };
    return table;
}

std::optional<int> layerOf(const std::string& folder)
{
    const auto found = layers().find(folder);
    return found == layers().end() ? std::nullopt : std::optional<int>(found->second);
}

std::string firstPart(const std::string& path)
{
    return path.substr(0, path.find('/'));
}

// The includes of one file of `folder` that point to a higher layer, as
// "line: path".
std::vector<std::string> upwardIncludes(const std::string& folder, std::istream& text)
{
    static const std::regex include(R"(^\s*#\s*include\s*["<]([^">]+)[">])");
    std::vector<std::string> found;
    const int own = layerOf(folder).value_or(0);
    std::string line;
    for (int number = 1; std::getline(text, line); ++number) {
        std::smatch match;
        if (!std::regex_search(line, match, include)) {
            continue;
        }
        const std::string target = match[1].str();
        const std::optional<int> layer = layerOf(firstPart(target));
        if (layer && *layer > own) {
            found.push_back(std::to_string(number) + ": " + target);
        }
    }
    return found;
}

std::vector<std::string> upwardIncludes(const std::string& folder, const std::string& text)
{
    std::istringstream stream(text);
    return upwardIncludes(folder, stream);
}

TEST(LayerOrder, AnIncludeMayPointDownOrSidewaysButNeverUp)
{
    EXPECT_TRUE(upwardIncludes("render", "#include \"overlay/CatRendering.h\"\n#include \"cats/CatStore.h\"\n"
                                         "#include \"render/CatView.h\"\n#include <QWidget>\n")
                    .empty());
    EXPECT_TRUE(upwardIncludes("cats", "#include \"service/NemiAPI.h\"\n").empty()) << "one layer";
    EXPECT_EQ(upwardIncludes("overlay", "// the overlay\n#include \"core/Result.h\"\n  #  include <render/CatView.h>\n"),
        std::vector<std::string>{"3: render/CatView.h"});
    EXPECT_EQ(upwardIncludes("core", "#include \"platform/Timers.h\"\n"), std::vector<std::string>{"1: platform/Timers.h"});
    EXPECT_TRUE(upwardIncludes("core", "// #include \"app/main.h\"\n").empty()) << "a line comment";
}

TEST(LayerOrder, NoSourceFileIncludesAHigherLayer)
{
    const fs::path source(NEMI_SOURCE_DIR);
    ASSERT_TRUE(fs::is_directory(source)) << source;
    std::vector<std::string> faults;
    int files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(source)) {
        const std::string extension = entry.path().extension().string();
        if (!entry.is_regular_file() || (extension != ".h" && extension != ".cpp")) {
            continue;
        }
        const std::string relative = fs::relative(entry.path(), source).generic_string();
        const std::string folder = firstPart(relative);
        if (!layerOf(folder)) {
            faults.push_back("src/" + relative + ": src/" + folder + " has no layer; give it one in this test");
            continue;
        }
        std::ifstream text(entry.path());
        for (const std::string& include : upwardIncludes(folder, text)) {
            faults.push_back("src/" + relative + ":" + include + " is in a higher layer than " + folder);
        }
        ++files;
    }
    EXPECT_GT(files, 0);
    std::string report;
    for (const std::string& fault : faults) {
        report += fault + "\n";
    }
    EXPECT_TRUE(faults.empty()) << report;
}

} // namespace
