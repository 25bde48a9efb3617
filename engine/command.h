// What a command of the write side (Add Code, line numbering and its removal, Undo) is given and
// what it gives back. A command works on the loaded project and the files, tells the user what
// happens while it runs through the host, and returns its outcome; it never calls its caller back.
// The caller (the tool window; the tests and the bench play its part) then does what the outcome
// asks, in this order: for a command that ran, the tool project is saved (Add Code), the project is
// loaded again where its files changed under the model (`reload`) and ChangeCanBeUndone is asked
// again (undo.h); then ShowOutcome sounds the bell where asked and shows the closing message.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/host.h"

namespace engine {

// How line numbers are counted: on through the whole project, from the increment again in each
// module, form and class, or in each Sub, Function and Property (the values are the indexes the
// tool project and the menus keep).
enum class NumberingScope : int { Project = 0, File = 1, Procedure = 2 };

// The user's choices that a rewrite reads.
struct RewriteOptions {
    // The per-user data folder (native, ending in "/"): the snippet folders "PreCode/" and
    // "PostCode/", and "Changes/" with the proofs of our journals and markers. Without it a rewrite
    // commits nothing.
    std::string dataFolder;
    // Add Code: the chosen snippets' names, in list order.
    std::vector<std::string> preCode, postCode;
    // Add Code: the library's Reference= line written into the user's project file; while it is
    // empty, DllReferenceLineFor(kDefaultWindowsSystemFolder) (addcode.h).
    std::string referenceLine;
    // Line numbering: the step between two numbers (10, 20, 30, 40, 50 or 100) and the scope.
    std::int64_t increment = 10;
    NumberingScope scope = NumberingScope::Project;
};

// Time of each phase of a rewrite and what it did (the bench prints these).
struct RewriteStats {
    double rewriteSeconds = 0;  // reading, rewriting, writing and checking the pending copies
    double commitSeconds = 0;   // CreateBackups and RenameFiles (undo: restoring the files)
    double reloadSeconds = 0;   // the caller's reload after the commit (Add Code, undo)
    std::size_t filesRead = 0;
    std::size_t linesRead = 0;
    std::size_t pendingWritten = 0;  // pending copies written and checked
    std::size_t filesReplaced = 0;   // files the commit replaced (or undo restored)
};

// What a command did, and what its caller does after it.
struct CommandOutcome {
    // The command went past its checks: the caller asks ChangeCanBeUndone again (and, for Add
    // Code, saves the tool project). A command refused before it began changed nothing, and
    // leaves nothing to do but its message.
    bool ran = false;
    // The project's files changed under the model (Add Code, also cancelled; an Undo that read a
    // journal): the caller loads the project again before the closing message.
    bool reload = false;
    std::size_t filesChanged = 0;         // files the commit replaced (Undo: restored)
    std::vector<std::string> problems;    // the lines of the closing message below its first
    std::string message;                  // the closing message, whole
    int style = msgbox::kOKOnly;          // its message box style
    bool titled = false;                  // its box carries the program's title (Add Code)
    bool beep = false;                    // the bell sounds before it (Undo)
    RewriteStats stats;
};

// The end of every command, after the caller's steps: the bell where asked, then the closing
// message (centred; `title` when the outcome is titled).
inline void ShowOutcome(Host& host, const CommandOutcome& outcome, const std::string& title) {
    if (outcome.beep) host.Beep();
    host.MyMsgBox(outcome.message, outcome.style, outcome.titled ? title : std::string(), align::kCenter);
}

}  // namespace engine
