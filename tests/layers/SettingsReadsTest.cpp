// Every settings read and write of the program goes to its one settings file
// through QtSettingsStore, whose QSettings has its fallbacks off. A QSettings
// made anywhere else would read a key the file lacks from a file beside it
// (the organisation's "Nemi.conf") or a system-wide one, which another
// program can write: "Do things on its own" would be switched on that way.
// This names each line of src/ and tools/ outside the store that uses one.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The store's own files, below src/.
bool isTheStore(const std::string& file)
{
    return file == "platform/linux/QtSettingsStore.h" || file == "platform/linux/QtSettingsStore.cpp";
}

// The lines of a text that use QSettings, as their numbers; a line comment
// that names it uses none.
std::vector<int> settingsLines(std::istream& text)
{
    std::vector<int> found;
    std::string line;
    for (int number = 1; std::getline(text, line); ++number) {
        const std::string_view code = std::string_view(line).substr(0, line.find("//"));
        if (code.find("QSettings") != std::string_view::npos) {
            found.push_back(number);
        }
    }
    return found;
}

std::vector<int> settingsLines(const std::string& text)
{
    std::istringstream stream(text);
    return settingsLines(stream);
}

TEST(SettingsReads, AUseOfQSettingsIsFoundOutsideComments)
{
    EXPECT_EQ(settingsLines("#include <QSettings>\nint a;\n  return QSettings().value(key); // the file\n"),
        (std::vector<int>{1, 3}));
    EXPECT_TRUE(settingsLines("// Where QSettings looks for a key\nint a; // QSettings\n").empty());
    EXPECT_TRUE(settingsLines("QtSettingsStore store(file);\n").empty()) << "the store itself is the way";
}

TEST(SettingsReads, EveryReadGoesThroughTheOneStore)
{
    const fs::path source(NEMI_SOURCE_DIR);
    ASSERT_TRUE(fs::is_directory(source)) << source;
    std::string report;
    int files = 0;
    for (const fs::path& root : {source, source.parent_path() / "tools"}) {
        ASSERT_TRUE(fs::is_directory(root)) << root;
        for (const auto& entry : fs::recursive_directory_iterator(root)) {
            const std::string extension = entry.path().extension().string();
            if (!entry.is_regular_file() || (extension != ".h" && extension != ".cpp")) {
                continue;
            }
            const std::string relative = fs::relative(entry.path(), root).generic_string();
            ++files;
            if (root == source && isTheStore(relative)) {
                continue;
            }
            std::ifstream text(entry.path());
            for (const int line : settingsLines(text)) {
                report += root.filename().string() + "/" + relative + ":" + std::to_string(line)
                    + ": settings read past QtSettingsStore, whose file alone is the program's\n";
            }
        }
    }
    EXPECT_GT(files, 0);
    EXPECT_TRUE(report.empty()) << report;
}

} // namespace
