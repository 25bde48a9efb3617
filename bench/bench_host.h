// The host of the bench commands: no windows, no event loop. Message boxes are printed (on
// standard error by default; the rewrite commands print them on standard output, since they say
// what a command changed or refused), error-log lines go to standard error. The load's recovery
// and every command work on the system's files.
#pragma once

#include <iostream>
#include <string>

#include "engine/fileops.h"
#include "engine/host.h"
#include "engine/loader.h"
#include "engine/project.h"
#include "engine/undo.h"
#include "platform/text.h"

namespace bench {

class BenchHost : public engine::QuietHost, public engine::ChangeRecovery {
public:
    BenchHost() = default;
    // With `messagesOnStdout`, message boxes as "message     <text>" lines on standard output.
    explicit BenchHost(bool messagesOnStdout) : messagesOnStdout_(messagesOnStdout) {}

    int MyMsgBox(const std::string& text, int, const std::string&, int) override {
        std::string shown = platform::DecodeOwnText(text);
        if (!messagesOnStdout_) {
            std::cerr << shown << "\n";
            return engine::msgbox::kOK;
        }
        for (std::size_t p = 0; (p = shown.find("\r\n", p)) != std::string::npos; p += 2) shown.replace(p, 2, "\n  ");
        std::cout << "message     " << shown << "\n";
        return engine::msgbox::kOK;
    }
    void WriteErrorLog(const std::string& text) override { std::cerr << platform::DecodeOwnText(text) << "\n"; }
    void FinishInterruptedChange(const std::string& projectPath, const std::string& dataFolder) override {
        engine::RecoverInterruptedChange(projectPath, dataFolder, *this, Files());
    }
    bool ChangeCanBeUndone(const engine::LoadedProject& project, const std::string& dataFolder) override {
        return engine::ChangeCanBeUndone(project, dataFolder, Files());
    }
    engine::FileOps& Files() { return engine::SystemFileOps(); }

private:
    bool messagesOnStdout_ = false;
};

}  // namespace bench
