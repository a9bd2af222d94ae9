// The layers of src/: every folder includes only itself and the folders
// below it. The table is the one place that says which way the includes
// run; a new folder must be entered here before it can include anything.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/temp_dir.h"

namespace folix {
namespace {

namespace fs = std::filesystem;

// Folder -> the folders its files may include (besides its own).
const std::map<std::string, std::set<std::string>>& LayerTable() {
  static const std::map<std::string, std::set<std::string>> table = [] {
    const std::set<std::string> kit = {"screen", "platform", "base"};
    const std::set<std::string> store = {"store", "engine", "platform", "base"};
    std::map<std::string, std::set<std::string>> t;
    t["base"] = {};
    t["platform"] = {"base"};
    t["screen"] = {"platform", "base"};
    t["engine"] = {"platform", "base"};
    t["store"] = {"engine", "platform", "base"};
    t["exchange"] = store;
    t["lists"] = store;
    t["input"] = kit;
    t["listing"] = kit;
    t["listing"].insert({"input", "lists"});
    t["listing"].insert(store.begin(), store.end());
    t["records"] = t["listing"];
    t["records"].insert("listing");
    t["utility"] = t["records"];
    t["utility"].insert("records");
    t["shell"] = t["utility"];
    t["shell"].insert("utility");
    t["install"] = t["shell"];
    t["folixdb"] = store;
    t["folixdb"].insert({"exchange", "lists"});
    for (auto& [folder, below] : t) below.erase(folder);
    return t;
  }();
  return table;
}

// The folder a quoted include names ("store/client_record.h" -> "store"),
// or "" for a name without a folder (one beside the including file).
std::string FolderOf(const std::string& include) {
  const size_t slash = include.find('/');
  return slash == std::string::npos ? "" : include.substr(0, slash);
}

// Every quoted include under `src_root` that its folder may not make, as
// "folder/file: include", and every folder missing from the table.
std::vector<std::string> WrongIncludes(const fs::path& src_root) {
  std::vector<std::string> wrong;
  const auto& table = LayerTable();
  for (const fs::directory_entry& dir : fs::directory_iterator(src_root)) {
    if (!dir.is_directory()) continue;
    const std::string folder = dir.path().filename().string();
    const auto layer = table.find(folder);
    if (layer == table.end()) {
      wrong.push_back(folder + ": a folder the layer table does not know");
      continue;
    }
    for (const fs::directory_entry& file : fs::recursive_directory_iterator(dir.path())) {
      if (!file.is_regular_file()) continue;
      std::ifstream in(file.path());
      std::string line;
      while (std::getline(in, line)) {
        const std::string mark = "#include \"";
        if (line.rfind(mark, 0) != 0) continue;
        const size_t end = line.find('"', mark.size());
        if (end == std::string::npos) continue;
        const std::string include = line.substr(mark.size(), end - mark.size());
        const std::string target = FolderOf(include);
        if (target.empty() || target == folder || layer->second.count(target) != 0) continue;
        wrong.push_back(folder + "/" + file.path().filename().string() + ": " + include);
      }
    }
  }
  std::sort(wrong.begin(), wrong.end());
  return wrong;
}

// Writes `text` into `root`/`name`, creating its folder.
void WriteSource(const fs::path& root, const std::string& name, const std::string& text) {
  fs::create_directories((root / name).parent_path());
  std::ofstream(root / name) << text;
}

TEST(IncludeDirection, EveryIncludeOfTheSourcesRunsDownward) {
  const std::vector<std::string> wrong = WrongIncludes(fs::path(FOLIX_SOURCE_DIR) / "src");
  std::string list;
  for (const std::string& w : wrong) list += "\n  " + w;
  EXPECT_TRUE(wrong.empty()) << "includes that run the wrong way:" << list;
}

TEST(IncludeDirection, TheEngineAndTheStoreSeeNoScreen) {
  for (const char* low : {"engine", "store", "exchange", "lists"}) {
    for (const char* high : {"screen", "input", "records", "listing", "utility", "shell"}) {
      EXPECT_EQ(LayerTable().at(low).count(high), 0u) << low << " may include " << high;
    }
  }
  EXPECT_EQ(LayerTable().at("folixdb").count("shell"), 0u);
}

// The store holds only the client store: the exchange formats and the list
// core sit above it, side by side, and neither sees the other.
TEST(IncludeDirection, TheStoreSeesNeitherTheExchangeNorTheLists) {
  for (const char* upper : {"exchange", "lists"}) {
    EXPECT_EQ(LayerTable().at("store").count(upper), 0u) << "store may include " << upper;
  }
  EXPECT_EQ(LayerTable().at("exchange").count("lists"), 0u);
  EXPECT_EQ(LayerTable().at("lists").count("exchange"), 0u);
}

TEST(IncludeDirection, AnUpwardIncludeAndAnUnknownFolderAreReported) {
  testing::ScopedTempDir dir;
  const fs::path root = fs::path(dir.path()) / "src";
  WriteSource(root, "engine/data_file.cpp",
              "#include \"engine/data_file.h\"\n#include \"platform/dos_file.h\"\n"
              "#include \"screen/video.h\"\n#include \"helper.h\"\n");
  WriteSource(root, "store/client_store.h", "// #include \"shell/database.h\" in a comment\n"
                                            "#include <shell/nothing.h>\n");
  WriteSource(root, "records/scan_screen.cpp", "#include \"shell/database.h\"\n");
  WriteSource(root, "shell/main_menu.cpp", "#include \"records/scan_screen.h\"\n");
  WriteSource(root, "gadgets/gadget.cpp", "#include \"base/strings.h\"\n");
  const std::vector<std::string> expected = {
      "engine/data_file.cpp: screen/video.h",
      "gadgets: a folder the layer table does not know",
      "records/scan_screen.cpp: shell/database.h",
  };
  EXPECT_EQ(WrongIncludes(root), expected);
}

}  // namespace
}  // namespace folix
