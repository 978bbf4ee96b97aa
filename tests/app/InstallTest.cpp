// Installing into a temporary prefix and starting the installed game, as a player would after
// `scripts/install`.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/render/Texture.h"
#include "support/RunBinary.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;
using testsupport::RunProgram;

namespace {

// The build folder holds the game binary at its top.
fs::path BuildDir() { return fs::path(RIDGELINE_BINARY).parent_path(); }

class InstalledGame : public ::testing::Test {
protected:
    void SetUp() override {
        auto r = RunProgram({"/usr/bin/env", "cmake", "--install", BuildDir().string(), "--prefix", prefix()});
        ASSERT_EQ(r.exitCode, 0) << r.output;
    }
    std::string prefix() const { return (tmp.path / "prefix").string(); }
    fs::path at(const std::string& rel) const { return tmp.path / "prefix" / rel; }
    // Runs the installed game from an unrelated folder, with its own config and data folders.
    testsupport::RunResult Run(std::vector<std::string> args) const {
        std::vector<std::string> command{"/bin/sh", "-c", "cd \"$0\" && exec \"$@\"", tmp.path.string(),
                                         at("bin/ridgeline").string()};
        command.insert(command.end(), args.begin(), args.end());
        return RunProgram(command,
                          {"XDG_CONFIG_HOME=" + (tmp.path / "config").string(),
                           "XDG_DATA_HOME=" + (tmp.path / "data").string(), "RIDGELINE_CONTENT="});
    }
    testsupport::TempDir tmp;
};

}  // namespace

TEST_F(InstalledGame, PutsEveryFileInItsUsualPlace) {
    for (const char* rel : {"bin/ridgeline", "share/ridgeline/content/levels/Level1.json",
                            "share/ridgeline/content/levels/Level30.json", "share/ridgeline/content/cars/Car9.json",
                            "share/applications/ridgeline.desktop", "share/man/man6/ridgeline.6"})
        EXPECT_TRUE(fs::is_regular_file(at(rel))) << rel;
    for (int n : {16, 32, 48, 64, 128, 256}) {
        std::string s = std::to_string(n);
        fs::path icon = at("share/icons/hicolor/" + s + "x" + s + "/apps/ridgeline.png");
        engine::Texture t = engine::Texture::FromFile(icon.string());
        ASSERT_FALSE(t.empty()) << icon;
        EXPECT_EQ(t.width(), n);
        EXPECT_EQ(t.height(), n);
        EXPECT_GT(t.GetPixel(n / 2, n / 2).a, 0.9f);  // a picture, not a blank square
    }
    std::ifstream desktop(at("share/applications/ridgeline.desktop"));
    std::string text((std::istreambuf_iterator<char>(desktop)), {});
    EXPECT_NE(text.find("Exec=ridgeline"), std::string::npos);
    EXPECT_NE(text.find("Icon=ridgeline"), std::string::npos);
}

TEST_F(InstalledGame, StartsHeadlessAndReadsItsInstalledContent) {
    std::string shot = (tmp.path / "shot.png").string();
    auto r = Run({"--headless", "--seconds", "4", "--screenshot", shot});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_TRUE(fs::is_regular_file(shot));
    ASSERT_EQ(Run({"--check-content"}).exitCode, 0);

    // The installed copy is the one read: damaging it (not the source tree's) fails the check.
    std::ofstream(at("share/ridgeline/content/levels/Level3.json"), std::ios::trunc) << "{ not json";
    auto bad = Run({"--check-content"});
    EXPECT_EQ(bad.exitCode, 1) << bad.output;
    EXPECT_NE(bad.output.find(at("share/ridgeline/content/levels/Level3.json").string()), std::string::npos) << bad.output;
}
