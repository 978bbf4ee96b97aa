/*
 * Chooses the folder an application keeps its data in and turns plain names into paths inside it.
 * Resolve takes the first usable source: the override, XDG_DATA_HOME, HOME, the user database,
 * then a hidden folder under the working folder. It only computes a path; creating the folder is
 * left to EnsureExists.
 */
#include "engine/storage/DataFolder.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <system_error>
#include <vector>

#include "engine/core/Log.h"

namespace engine {
namespace {

std::optional<std::string> RealEnvironment(const char* name) {
    if (const char* v = std::getenv(name)) return std::string(v);
    return std::nullopt;
}

// The home folder from the user database, for when HOME is unset.
std::optional<std::filesystem::path> HomeFromPasswd() {
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf gives -1 when the system names no limit, and a fixed size is used then.
    std::vector<char> buffer(size > 0 ? std::size_t(size) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    // A user without an entry is reported as success with found left null, so both are checked.
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found || !found->pw_dir ||
        found->pw_dir[0] != '/')
        return std::nullopt;
    // The entry's strings lie in buffer, so the folder is copied into a path before the buffer
    // goes.
    return std::filesystem::path(found->pw_dir);
}

}  // namespace

DataFolder::DataFolder(std::filesystem::path path) : path(std::move(path)) {}

DataFolder DataFolder::Resolve(std::string_view name, const std::optional<std::filesystem::path>& overridePath) {
    return Resolve(name, overridePath, RealEnvironment);
}

DataFolder DataFolder::Resolve(std::string_view name, const std::optional<std::filesystem::path>& overridePath,
                               const Environment& environment) {
    if (overridePath && !overridePath->empty()) {
        std::error_code ec;
        // Made absolute so that a later change of the working folder does not move the data. If
        // that fails, the path is used as given.
        auto absolute = std::filesystem::absolute(*overridePath, ec);
        return DataFolder(ec ? *overridePath : absolute);
    }
    // The XDG rules ignore relative values: they would depend on the working folder.
    if (auto xdg = environment("XDG_DATA_HOME"); xdg && !xdg->empty() && (*xdg)[0] == '/')
        return DataFolder(std::filesystem::path(*xdg) / name);
    std::optional<std::filesystem::path> home;
    if (auto h = environment("HOME"); h && !h->empty() && (*h)[0] == '/') home = std::filesystem::path(*h);
    if (!home) home = HomeFromPasswd();
    if (home) return DataFolder(*home / ".local" / "share" / name);
    std::error_code ec;
    auto here = std::filesystem::current_path(ec);
    // The name "demo" with the working folder /work gives /work/.demo.
    auto fallback = (ec ? std::filesystem::path(".") : here) / ("." + std::string(name));
    Log::Warning("no home folder known; data goes to ", fallback.string());
    return DataFolder(fallback);
}

bool DataFolder::EnsureExists() const {
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) return true;
    std::filesystem::create_directories(path, ec);
    if (ec || !std::filesystem::is_directory(path)) {
        Log::Warning("cannot create the data folder ", path.string(), ": ",
                     ec ? ec.message() : std::string("not a folder"));
        return false;
    }
    return true;
}

bool DataFolder::IsPlainFileName(std::string_view name) {
    if (name.empty() || name == "." || name == ".." || name.size() > 255) return false;
    // The length 3 is spelled out because the set contains a NUL, at which a plain string literal
    // would end.
    return name.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos;
}

std::optional<std::filesystem::path> DataFolder::File(std::string_view name) const {
    if (!IsPlainFileName(name)) return std::nullopt;
    return path / std::filesystem::path(std::string(name));
}

}  // namespace engine
