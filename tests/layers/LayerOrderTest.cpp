// The libraries of src/ sit in layers, and a lower layer never includes a
// higher one. This reads every source file's includes and names each one
// that points up, so the order holds without anybody having to remember it.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Each folder of src/ with its layer, lowest first; folders of one layer may
// include each other's headers. A folder inside another takes its own layer
// when it is listed, else the nearest listed folder's around it.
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
        {"ui/design", 5},
        // The live cat, below every window that shows one.
        {"ui/livecat", 6},
        {"ui", 7},
        {"app", 8},
    };
    return table;
}

// The layer of a path below src/ (a folder, or a file in one).
std::optional<int> layerOf(const std::string& path)
{
    for (std::string folder = path;;) {
        if (const auto found = layers().find(folder); found != layers().end()) {
            return found->second;
        }
        const std::size_t slash = folder.rfind('/');
        if (slash == std::string::npos) {
            return std::nullopt;
        }
        folder.resize(slash);
    }
}

std::string firstPart(const std::string& path)
{
    return path.substr(0, path.find('/'));
}

// The path a line includes ("#include <path>" or "#include \"path\"", blanks
// allowed around the '#'), or none. Read by hand: a regular expression per
// line made this the slowest test of a sanitizer build.
std::optional<std::string> includedPath(std::string_view line)
{
    const auto skipBlanks = [&line] {
        line.remove_prefix(std::min(line.find_first_not_of(" \t"), line.size()));
    };
    const auto take = [&line](std::string_view word) {
        if (!line.starts_with(word)) {
            return false;
        }
        line.remove_prefix(word.size());
        return true;
    };
    skipBlanks();
    if (!take("#")) {
        return std::nullopt;
    }
    skipBlanks();
    if (!take("include")) {
        return std::nullopt;
    }
    skipBlanks();
    if (!take("\"") && !take("<")) {
        return std::nullopt;
    }
    const std::size_t end = line.find_first_of("\">");
    if (end == 0 || end == std::string_view::npos) {
        return std::nullopt;
    }
    return std::string(line.substr(0, end));
}

// The includes of one file of `folder` that point to a higher layer, as
// "line: path".
std::vector<std::string> upwardIncludes(const std::string& folder, std::istream& text)
{
    std::vector<std::string> found;
    const int own = layerOf(folder).value_or(0);
    std::string line;
    for (int number = 1; std::getline(text, line); ++number) {
        const std::optional<std::string> included = includedPath(line);
        if (!included) {
            continue;
        }
        const std::string& target = *included;
        const std::optional<int> layer = layerOf(target);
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
    EXPECT_TRUE(upwardIncludes("ui/chat/ChatBarView.cpp", "#include \"ui/livecat/LiveCat.h\"\n#include \"ui/design/NemiText.h\"\n")
                    .empty());
    EXPECT_EQ(upwardIncludes("ui/livecat/LiveCat.cpp", "#include \"ui/design/NemiText.h\"\n#include \"ui/home/Home.h\"\n"),
        std::vector<std::string>{"2: ui/home/Home.h"})
        << "a folder listed inside another has its own layer";
    EXPECT_EQ(upwardIncludes("ui/design", "#include \"ui/livecat/LiveCat.h\"\n"), std::vector<std::string>{"1: ui/livecat/LiveCat.h"});
    EXPECT_EQ(upwardIncludes("core", "#\tinclude\t\"app/A.h\"\n#include_next <app/B.h>\n#include \"\"\n"),
        std::vector<std::string>{"1: app/A.h"})
        << "tabs; another directive; an empty path";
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
        if (!layerOf(relative)) {
            faults.push_back("src/" + relative + ": src/" + firstPart(relative) + " has no layer; give it one in this test");
            continue;
        }
        std::ifstream text(entry.path());
        for (const std::string& include : upwardIncludes(relative, text)) {
            faults.push_back("src/" + relative + ":" + include + " is in a higher layer than its folder");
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

// The program picks the system's pieces in one place: the Linux code of
// platform/ (and of any other folder named linux) is included by the start-up
// in app/, and elsewhere only by the files listed here, which did so before
// the rule. The list only shrinks: a file that needs the system is handed
// the piece by the start-up, through an interface of platform/.

// Whether an included path is Linux code: a header of a folder named linux,
// or the X server's own.
bool isLinuxCode(const std::string& included)
{
    return included.starts_with("X11/") || included.starts_with("xcb/") || included.starts_with("linux/")
        || included.find("/linux/") != std::string::npos;
}

// The files outside platform/ and app/ that still include Linux code.
const std::set<std::string>& includersOfLinuxCode()
{
    static const std::set<std::string> files{
        "cats/decoding/MovieCodecModule.cpp",
        "overlay/OverlayWindow.cpp",
        "render/ClipDecodeQueue.cpp",
        "tools/ActionLogFiles.cpp",
        "tools/SafeTools.h",
        "ui/approval/ApprovalPanel.cpp",
        "ui/cats/create/PhotoIntake.cpp",
        "ui/chat/ChatBarPanel.cpp",
        "ui/computer/AgentHUDController.cpp",
        "ui/computer/PointerMarkController.cpp",
        "ui/design/NemiKeyPanel.cpp",
        "ui/design/NemiToastPresenter.cpp",
        "ui/livecat/LiveCatEnvironment.cpp",
    };
    return files;
}

// Whether a file below src/ may include Linux code.
bool mayIncludeLinuxCode(const std::string& file)
{
    const std::string folder = firstPart(file);
    return folder == "platform" || folder == "app" || file.find("/linux/") != std::string::npos
        || includersOfLinuxCode().contains(file);
}

// The includes of Linux code in a file's text, as "line: path".
std::vector<std::string> linuxIncludesIn(std::istream& text)
{
    std::vector<std::string> found;
    std::string line;
    for (int number = 1; std::getline(text, line); ++number) {
        if (const std::optional<std::string> included = includedPath(line); included && isLinuxCode(*included)) {
            found.push_back(std::to_string(number) + ": " + *included);
        }
    }
    return found;
}

// The includes of Linux code in one file below src/ that may include none.
std::vector<std::string> linuxIncludes(const std::string& file, const std::string& text)
{
    std::istringstream stream(text);
    return mayIncludeLinuxCode(file) ? std::vector<std::string>{} : linuxIncludesIn(stream);
}

TEST(LayerOrder, OnlyTheStartUpAndTheListedFilesIncludeLinuxCode)
{
    const std::string x11 = "#include \"platform/linux/X11Input.h\"\n";
    struct Case {
        const char* label;
        std::string file;
        std::string text;
        std::vector<std::string> found;
    };
    const std::vector<Case> cases{
        {"a new file of ui", "ui/chat/ChatBarView.cpp", "#include \"core/Result.h\"\n" + x11, {"2: platform/linux/X11Input.h"}},
        {"a header of computer", "computer/Screen.h", "#include \"overlay/linux/X11WindowScan.h\"\n",
            {"1: overlay/linux/X11WindowScan.h"}},
        {"the X server's own headers", "tools/Router.cpp", "#include <X11/Xlib.h>\n#include <xcb/xcb.h>\n",
            {"1: X11/Xlib.h", "2: xcb/xcb.h"}},
        {"an interface of platform", "ui/chat/ChatBarView.cpp", "#include \"platform/Announcer.h\"\n", {}},
        {"a name with linux in it", "ui/chat/ChatBarView.cpp", "#include \"platform/LinuxLike.h\"\n", {}},
        {"the start-up", "app/LiveApp.cpp", x11, {}},
        {"platform's own", "platform/linux/X11Gravity.cpp", x11, {}},
        {"a folder named linux", "overlay/linux/X11PointerMotion.cpp", x11, {}},
        {"a listed file", "ui/chat/ChatBarPanel.cpp", x11, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(linuxIncludes(c.file, c.text), c.found) << c.label;
    }
}

TEST(LayerOrder, NoSourceFileOutsideTheListIncludesLinuxCode)
{
    const fs::path source(NEMI_SOURCE_DIR);
    ASSERT_TRUE(fs::is_directory(source)) << source;
    std::string report;
    std::set<std::string> listedAndSeen;
    for (const auto& entry : fs::recursive_directory_iterator(source)) {
        const std::string extension = entry.path().extension().string();
        if (!entry.is_regular_file() || (extension != ".h" && extension != ".cpp")) {
            continue;
        }
        const std::string relative = fs::relative(entry.path(), source).generic_string();
        std::ifstream text(entry.path());
        const std::vector<std::string> includes = linuxIncludesIn(text);
        if (includersOfLinuxCode().contains(relative)) {
            listedAndSeen.insert(relative);
            if (includes.empty()) {
                report += "src/" + relative + " includes no Linux code any more; take it off the list\n";
            }
        } else if (!mayIncludeLinuxCode(relative)) {
            for (const std::string& include : includes) {
                report += "src/" + relative + ":" + include + ": Linux code; let the start-up hand this file the piece\n";
            }
        }
    }
    for (const std::string& listed : includersOfLinuxCode()) {
        if (!listedAndSeen.contains(listed)) {
            report += "src/" + listed + " is listed but gone; take it off the list\n";
        }
    }
    EXPECT_TRUE(report.empty()) << report;
}

// The folders of core/ sit side by side in one layer, so the order above
// says nothing about them; they may include each other, but never around a
// circle, or no folder of the circle could be understood (or split off)
// without the others.

// Which folders of core/ each folder of core/ includes; the files directly in
// core/ are the folder ".".
using FolderIncludes = std::map<std::string, std::set<std::string>>;

// The folder of core/ that a path below core/ is in.
std::string coreFolder(const std::string& belowCore)
{
    const std::size_t slash = belowCore.find('/');
    return slash == std::string::npos ? "." : belowCore.substr(0, slash);
}

// The path an include line names below core/; none for any other line.
std::optional<std::string> includedCorePath(const std::string& line)
{
    std::size_t at = line.find_first_not_of(" \t");
    if (at == std::string::npos || line[at] != '#') {
        return std::nullopt;
    }
    at = line.find_first_not_of(" \t", at + 1);
    const std::string include = "include";
    if (at == std::string::npos || line.compare(at, include.size(), include) != 0) {
        return std::nullopt;
    }
    at = line.find_first_not_of(" \t", at + include.size());
    const std::string core = "core/";
    if (at == std::string::npos || (line[at] != '"' && line[at] != '<')
        || line.compare(at + 1, core.size(), core) != 0) {
        return std::nullopt;
    }
    const std::size_t start = at + 1 + core.size();
    const std::size_t end = line.find_first_of("\">", start);
    return end == std::string::npos ? std::nullopt : std::optional(line.substr(start, end - start));
}

// A circle of folders, written "a -> b -> a", or empty when there is none.
std::string circleIn(const FolderIncludes& includes)
{
    enum class Mark { open, done };
    std::map<std::string, Mark> marks;
    std::vector<std::string> path;
    std::string found;
    const auto visit = [&](const auto& self, const std::string& folder) -> void {
        marks[folder] = Mark::open;
        path.push_back(folder);
        const auto next = includes.find(folder);
        for (const std::string& target : next == includes.end() ? std::set<std::string>{} : next->second) {
            if (!found.empty()) {
                break;
            }
            const auto mark = marks.find(target);
            if (mark == marks.end()) {
                self(self, target);
            } else if (mark->second == Mark::open) {
                for (auto from = std::find(path.begin(), path.end(), target); from != path.end(); ++from) {
                    found += *from + " -> ";
                }
                found += target;
            }
        }
        path.pop_back();
        marks[folder] = Mark::done;
    };
    for (const auto& [folder, targets] : includes) {
        if (found.empty() && !marks.contains(folder)) {
            visit(visit, folder);
        }
    }
    return found;
}

TEST(LayerOrder, ACircleOfFoldersIsFoundAndNamed)
{
    EXPECT_EQ(includedCorePath(" #  include <core/text/Wording.h>"), "text/Wording.h");
    EXPECT_EQ(includedCorePath("#include \"core/Result.h\" // why"), "Result.h");
    EXPECT_EQ(includedCorePath("#include \"platform/Timers.h\""), std::nullopt);
    EXPECT_EQ(includedCorePath("// #include \"core/Result.h\""), std::nullopt);
    EXPECT_EQ(coreFolder("text/Wording.h"), "text");
    EXPECT_EQ(coreFolder("Result.h"), ".");

    EXPECT_EQ(circleIn({{"a", {"b"}}, {"b", {"c", "."}}, {"c", {"a"}}}), "a -> b -> c -> a");
    EXPECT_EQ(circleIn({{"chat", {"tools", "agent"}}, {"agent", {"tools"}}, {"tools", {"."}}}), "");
    EXPECT_EQ(circleIn({{"x", {"y"}}, {"y", {"z"}}, {"z", {"y"}}}), "y -> z -> y");
}

TEST(LayerOrder, NoFoldersOfCoreIncludeEachOtherInACircle)
{
    const fs::path core = fs::path(NEMI_SOURCE_DIR) / "core";
    ASSERT_TRUE(fs::is_directory(core)) << core;
    FolderIncludes includes;
    for (const auto& entry : fs::recursive_directory_iterator(core)) {
        const std::string extension = entry.path().extension().string();
        if (!entry.is_regular_file() || (extension != ".h" && extension != ".cpp")) {
            continue;
        }
        const std::string folder = coreFolder(fs::relative(entry.path(), core).generic_string());
        std::set<std::string>& targets = includes[folder];
        std::ifstream text(entry.path());
        for (std::string line; std::getline(text, line);) {
            if (const std::optional<std::string> path = includedCorePath(line)) {
                if (const std::string target = coreFolder(*path); target != folder) {
                    targets.insert(target);
                }
            }
        }
    }
    EXPECT_GT(includes.size(), 1U);
    EXPECT_EQ(circleIn(includes), "");
}

} // namespace
