// Reading a stored file: its bytes as they are, nothing (and no complaint) where nothing is
// stored, and a clear refusal of what is too large or not a file, never a wait on a pipe.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "StorageTestSupport.h"
#include "engine/storage/AtomicFile.h"

namespace {

using engine::AtomicFile;
using storage_test::TempDir;

std::vector<std::uint8_t> Pattern(size_t n) {
    std::vector<std::uint8_t> bytes(n);
    for (size_t i = 0; i < n; ++i) bytes[i] = std::uint8_t((i * 131 + 7) ^ (i >> 8));
    return bytes;
}

TEST(AtomicFileRead, ReadsWhatWasWrittenUpToTheLimit) {
    TempDir dir;
    struct Case {
        const char* what;
        size_t size;
        std::uintmax_t limit;
        bool read;
    };
    const Case cases[] = {
        {"empty", 0, 16, true},
        {"small", 37, 1000, true},
        {"exactly the limit", 4096, 4096, true},
        {"one byte over", 4097, 4096, false},
        {"larger than one read buffer", 3 << 20, 4 << 20, true},
        {"no limit", 5000, std::numeric_limits<std::uintmax_t>::max(), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto path = dir.path / "file";
        const auto bytes = Pattern(c.size);
        std::string error;
        // A scratch write (no waits for the disk) leaves the same file, and no temporary one.
        const auto durability = c.size % 2 ? engine::Durability::Scratch : engine::Durability::Flushed;
        ASSERT_TRUE(AtomicFile::Write(path, bytes, error, durability)) << error;
        EXPECT_FALSE(std::filesystem::exists(path.string() + ".tmp"));
        error.clear();
        const auto got = AtomicFile::Read(path, c.limit, error);
        if (c.read) {
            ASSERT_TRUE(got.has_value()) << error;
            EXPECT_EQ(*got, bytes);
            EXPECT_TRUE(error.empty());
        } else {
            EXPECT_FALSE(got.has_value());
            EXPECT_NE(error.find("larger than"), std::string::npos) << error;
        }
    }
}

TEST(AtomicFileRead, NothingStoredIsNoErrorAndNoFileIsRefusedAtOnce) {
    TempDir dir;
    std::filesystem::create_directories(dir.path / "folder");
    ASSERT_EQ(::mkfifo((dir.path / "pipe").c_str(), 0600), 0);
    for (const char* name : {"missing", "missing/below", "folder", "pipe"}) {
        SCOPED_TRACE(name);
        std::string error;
        EXPECT_FALSE(AtomicFile::Read(dir.path / name, 1 << 20, error).has_value());
        EXPECT_TRUE(error.empty()) << error;
    }
}

}  // namespace
