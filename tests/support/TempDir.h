#pragma once
// A fresh folder under the system's temporary folder, removed with its contents afterwards.
//
// Every folder of one test process sits under one root folder, which that process removes at its
// exit. Child processes (death tests, forked or started again) inherit the root through the
// environment and put their folders there too, so what a child that dies leaves behind goes
// with its parent's root.
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace testing_support {

class TempRoot {
public:
    static constexpr const char* Variable = "PETALPAINT_TEST_TMP";

    static const std::filesystem::path& Path() {
        static TempRoot root;
        return root.path_;
    }

    TempRoot(const TempRoot&) = delete;
    TempRoot& operator=(const TempRoot&) = delete;

private:
    TempRoot() : owner_(::getpid()) {
        const char* inherited = std::getenv(Variable);
        if (inherited != nullptr && *inherited != '\0') {
            path_ = inherited;
            owner_ = 0;
        } else {
            path_ = std::filesystem::temp_directory_path() / ("petalpaint-test-" + std::to_string(owner_));
            std::filesystem::remove_all(path_);
            ::setenv(Variable, path_.c_str(), 1);
        }
        std::filesystem::create_directories(path_);
    }
    ~TempRoot() {
        // A forked child runs this too; only the process that made the root removes it.
        if (owner_ == 0 || owner_ != ::getpid()) return;
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }

    std::filesystem::path path_;
    pid_t owner_ = 0;
};

class TempDir {
public:
    TempDir() {
        static std::atomic<int> counter{0};
        path_ = TempRoot::Path() / (std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
};

}  // namespace testing_support
